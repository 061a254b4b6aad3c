#pragma once

#include "editors/OVModelEditorInterface.h"

#include <QSlider>
#include <functional>

namespace platform {
class ControlLifecycle;
}

// The bound slider: its thumb position is a Double in the model, or with reverseValues the
// distance of the thumb from the slider's maximum.
class OVSlider final : public QSlider, public OVModelEditorInterface {
public:
    explicit OVSlider(QWidget* parent = nullptr);
    ~OVSlider() override;

    std::function<void()> onOpen;
    std::function<void()> onClose;
    // Every move of the thumb, by the user or by code; after the commit.
    std::function<void()> onValueChanged;

    bool reverseValues = false;

    QVariant OVValue() override;
    void setOVValue(const QVariant& value) override;
    QWidget* editorWidget() const override { return const_cast<OVSlider*>(this); }
    platform::ControlLifecycle& lifecycle() { return *m_life; }

private:
    platform::ControlLifecycle* m_life = nullptr;
};
