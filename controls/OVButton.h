#pragma once

#include "platform/Picture.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace platform {
class ControlLifecycle;
}

// A button drawn from pictures: an up picture, a pressed picture (given, or the up picture
// darkened by half), a disabled picture (the up picture under a grey mask) and a shape.
// The pictures are made once, when the button opens, and the button takes their size. It
// tracks the mouse itself: pressed while the pointer is inside, up when it leaves, and
// Action only for a release inside. Inside means 0 < x < width and 0 < y < height.
//
// Each event is a protected virtual hook whose default hands it to the owner's handler in
// `handlers`. Pictures that hooks answer may be shared ones from an image volume's cache:
// the button works on copies and never changes them.
class OVButton : public QWidget {
    Q_OBJECT
public:
    struct Handlers {
        std::function<void()> Action;
        std::function<platform::PicturePtr()> getDownImage;
        std::function<platform::PicturePtr()> getMaskImage;
        std::function<platform::PicturePtr()> getUpImage;
        std::function<void(int x, int y)> MouseDown;
        // True: the handler dealt with the drag and the button does not track it.
        std::function<bool(int x, int y)> MouseDrag;
        std::function<void(int x, int y)> MouseUp;
        std::function<void()> Open;
    };

    explicit OVButton(QWidget* parent = nullptr);
    ~OVButton() override;

    Handlers handlers;

    // The picture for the present state: disabled, else up ("up" and "out") or pressed
    // ("down"); nullptr before the button opened.
    const platform::Picture* presentPicture() const;
    // "" until opened, then "up", "down" or "out".
    const QString& state() const { return myState; }
    // The shape the button takes its size from; nil when the button has none.
    const std::optional<platform::Picture>& maskPicture() const { return myMaskPicture; }
    const std::optional<platform::Picture>& disabledPicture() const { return myDisabledPicture; }

    // The mask grey of the disabled picture and the pressed shade: lets about half through.
    static QColor halfGrey() { return QColor(0x7E, 0x7E, 0x7E); }

protected:
    virtual void Action();
    virtual platform::PicturePtr getDownImage();
    virtual platform::PicturePtr getMaskImage();
    virtual platform::PicturePtr getUpImage();
    virtual void MouseDown(int x, int y);
    virtual bool MouseDrag(int x, int y);
    virtual void MouseUp(int x, int y);
    virtual void Open();

    // Install the up picture (with the disabled picture made from it at the control's
    // present size) and the pressed picture; called while opening, in that order.
    void setUpButton(const platform::PicturePtr& picture);
    void setDownButton(const platform::PicturePtr& picture);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void openButton();
    bool isInside(const QPoint& point) const;
    void setState(const QString& state);

    std::optional<platform::Picture> myUpPicture;
    std::optional<platform::Picture> myDownPicture;
    std::optional<platform::Picture> myDisabledPicture;
    std::optional<platform::Picture> myMaskPicture;
    QString myState;
    platform::ControlLifecycle* m_life = nullptr;
};
