#pragma once

#include "editors/OVModelEditorInterface.h"

#include <QWidget>
#include <functional>

class QFrame;
class QPushButton;

namespace platform {
class ControlLifecycle;
}

// The bound editor of a colour: a small button with a swatch. A click opens the colour
// chooser; a confirmed colour becomes the swatch's and is written to the key. It binds itself
// to the application settings when it opens, so a window only names the key.
class OVColorPicker final : public QWidget, public OVModelEditorInterface {
public:
    explicit OVColorPicker(QWidget* parent = nullptr);
    ~OVColorPicker() override;

    std::function<void()> onOpen;
    std::function<void()> onClose;

    // The swatch's colour as the whole number 0xRRGGBB.
    QVariant OVValue() override;
    void setOVValue(const QVariant& value) override;
    QWidget* editorWidget() const override { return const_cast<OVColorPicker*>(this); }
    bool isContainerEditor() const override { return true; }
    platform::ControlLifecycle& lifecycle() { return *m_life; }

    QColor swatchColor() const { return m_color; }
    QPushButton* button() const { return BevelButton1; }
    // The button's action: the chooser, then the commit of a confirmed colour.
    void chooseColor();

private:
    void showColor(const QColor& color);

    platform::ControlLifecycle* m_life = nullptr;
    QPushButton* BevelButton1 = nullptr;
    QFrame* Rectangle1 = nullptr;
    QColor m_color = Qt::white;
};
