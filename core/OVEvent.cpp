/*
 * An event is a name, defaulting to kUntitledEvent, plus positional parameters kept in the order
 * added and named parameters kept by key.
 */
#include "core/OVEvent.h"

OVEvent::OVEvent() : OVEvent(kUntitledEvent)
{
}

OVEvent::OVEvent(const QString& name) : name(name)
{
}

OVEvent::~OVEvent() = default;

void OVEvent::addParameter(const QVariant& value)
{
    parameters.append(value);
}

void OVEvent::addNamedParameter(const QString& key, const QVariant& value)
{
    namedParameters.setValue(key, value);
}

QVariant OVEvent::getNamedParameter(const QString& key) const
{
    return namedParameters.lookup(key);
}

bool OVEvent::hasNamedParameter(const QString& key) const
{
    return namedParameters.hasKey(key);
}

// The match ignores case, so any spelling of the name in upper or lower case counts as the same
// event.
bool OVEvent::is(QLatin1String eventName) const
{
    return name.compare(eventName, Qt::CaseInsensitive) == 0;
}
