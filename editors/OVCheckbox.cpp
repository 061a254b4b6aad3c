#include "editors/OVCheckbox.h"

#include "editors/OVModelEditorGlobals.h"
#include "platform/ChangeEvents.h"
#include "platform/ControlLifecycle.h"

OVCheckbox::OVCheckbox(QWidget* parent) : QCheckBox(parent)
{
    m_life = attachLifecycle(*this, onOpen, onClose);
    platform::ChangeEvents::onCheckBox(*this, [this] {
        OVModelEditorGlobals::VisibleValueChanged(*this);
        if (onAction)
            onAction();
    });
}

OVCheckbox::~OVCheckbox()
{
    m_life->closeFromDestructor();
}

void OVCheckbox::setOVValue(const QVariant& value)
{
    // Nil is off; the text a settings file keeps for a Boolean reads back as that Boolean.
    setChecked(value.toBool());
}

void OVCheckbox::receivedEvent(const OVEvent& event, OVBroadcasterInterface* broadcaster)
{
    if (onReceivedEvent)
        onReceivedEvent(event, broadcaster);
}
