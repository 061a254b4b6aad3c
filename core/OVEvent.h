#pragma once

#include "platform/TextDictionary.h"

#include <QString>
#include <QVariant>

// One notice on the event bus: a name, positional values and named values whose keys
// compare without regard to case.
class OVEvent {
public:
    // The name of an event made without one.
    static constexpr QLatin1String kUntitledEvent{"UntitledEvent"};

    OVEvent();
    explicit OVEvent(const QString& name);
    virtual ~OVEvent();
    OVEvent(const OVEvent&) = default;
    OVEvent& operator=(const OVEvent&) = default;

    void addParameter(const QVariant& value);
    void addNamedParameter(const QString& key, const QVariant& value);
    // Nil when nothing is stored under the key.
    QVariant getNamedParameter(const QString& key) const;
    bool hasNamedParameter(const QString& key) const;
    // Whether the event bears the name, the one way listeners tell events apart. Names, like
    // every text the program compares, ignore letter case. A bare literal does not compile:
    // the broadcaster's constant for the name goes in.
    bool is(QLatin1String eventName) const;
    // The named values themselves, not a copy.
    platform::TextDictionary& dictionary() { return namedParameters; }
    const platform::TextDictionary& dictionary() const { return namedParameters; }

    QString name;
    QVariantList parameters;

protected:
    platform::TextDictionary namedParameters;
};
