#pragma once

#include <QLabel>
#include <functional>

// A static text of a sheet or alert window whose value is set from code. With resizeMe or
// resizeWindow on, a new non-empty value fits the control's height to the text wrapped at
// its width; with resizeWindow on, the window grows or shrinks by the same amount first.
// The texts are shown as they are, never as markup.
class SheetText final : public QLabel {
public:
    explicit SheetText(QWidget* parent);

    void setValue(const QString& text);
    // The height of the text wrapped at the control's width, in its font.
    int wrappedHeight(const QString& text) const;

    bool resizeMe = false;
    bool resizeWindow = false;
    // Asked to change the window's height by delta (resizeWindow).
    std::function<void(int delta)> growWindow;
    // Told the change of the control's height after a fit.
    std::function<void(int delta)> resized;
    // Told of a mouse press on the text; true takes it.
    std::function<bool(QMouseEvent*)> mouseDown;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void fit();
};
