#pragma once

#include "editors/OVModelEditorInterface.h"
#include "platform/StaticText.h"

#include <functional>

namespace platform {
class ControlLifecycle;
}

// The bound label: its caption is a model key's value, and it can fit its height to the text,
// growing or shrinking its window by the same amount. It never writes to its model. Being the
// framework's static text, it wraps inside a long word too, scrolls a text taller than the
// label whose window could not grow enough, and lets the user select and copy it.
class OVStaticText final : public platform::StaticText, public OVModelEditorInterface {
public:
    explicit OVStaticText(QWidget* parent = nullptr);
    ~OVStaticText() override;

    std::function<void()> onOpen;
    std::function<void()> onClose;
    std::function<void()> onValueChanged;
    // The new height of the label minus its old height, after a fit.
    std::function<void(int delta)> onResized;
    std::function<void(const OVEvent&, OVBroadcasterInterface*)> onReceivedEvent;
    // A mouse press on the label; true takes it, false leaves it to the label as usual.
    std::function<bool(QMouseEvent*)> onMouseDown;

    bool resizeWindow = false;
    bool resizeMe = false;

    QVariant OVValue() override { return text(); }
    void setOVValue(const QVariant& value) override;
    QWidget* editorWidget() const override { return const_cast<OVStaticText*>(this); }
    platform::ControlLifecycle& lifecycle() { return *m_life; }

protected:
    void receivedEvent(const OVEvent& event, OVBroadcasterInterface* broadcaster) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Fits the label's height to its text wrapped at its width.
    void fitToText();

private:
    platform::ControlLifecycle* m_life = nullptr;
};
