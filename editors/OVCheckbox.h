#pragma once

#include "editors/OVModelEditorInterface.h"

#include <QCheckBox>
#include <functional>

namespace platform {
class ControlLifecycle;
}

// The bound editor of a Boolean key: on when the model's value is true.
class OVCheckbox final : public QCheckBox, public OVModelEditorInterface {
public:
    explicit OVCheckbox(QWidget* parent = nullptr);
    ~OVCheckbox() override;

    std::function<void()> onOpen;
    std::function<void()> onClose;
    // Every change of the state, by the user or by code; after the commit.
    std::function<void()> onAction;
    std::function<void(const OVEvent&, OVBroadcasterInterface*)> onReceivedEvent;

    QVariant OVValue() override { return isChecked(); }
    void setOVValue(const QVariant& value) override;
    QWidget* editorWidget() const override { return const_cast<OVCheckbox*>(this); }
    platform::ControlLifecycle& lifecycle() { return *m_life; }

protected:
    void receivedEvent(const OVEvent& event, OVBroadcasterInterface* broadcaster) override;

private:
    platform::ControlLifecycle* m_life = nullptr;
};
