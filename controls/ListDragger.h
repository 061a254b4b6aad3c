#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace platform {
class ControlLifecycle;
}

// The pane width grip: a thin bar at the foot of a window's left-hand list pane with a grip
// picture at its right end. Its right edge is where the pane ends: dragging the grip end
// makes the bar wider or narrower between minimumLeft and maximumLeft, and every change of
// width is passed on to the bound controls, so that the list and the content beside it keep
// meeting at the grip's right edge. The width is kept in the display preferences under the
// control's object name followed by "-width" and restored when the grip opens.
class ListDragger : public QWidget {
    Q_OBJECT
public:
    struct Handlers {
        // At open, first: the window binds the controls that follow the grip.
        std::function<void()> Bind;
        // At open, last, after the stored width was applied.
        std::function<void()> Open;
    };

    explicit ListDragger(QWidget* parent = nullptr);
    ~ListDragger() override;

    Handlers handlers;
    int maximumLeft = 300;
    int minimumLeft = 100;

    // A control that follows the grip; nil is ignored, a control bound twice moves twice.
    // A control that starts right of the grip's left edge moves and narrows as the grip
    // widens; one that starts at or left of it widens with the grip.
    void bindTo(QWidget* control);
    // Applies the width rule: the value is held between the limits, the grip takes it and
    // the bound controls follow by the change it made.
    void setWidth(int value);
    // The width of the drag zone at the right end: the grip picture's width plus 5; -1 until
    // the grip opens.
    int dragArea() const { return myDragArea; }
    bool isOpen() const;
    // The display-preferences key of the width.
    QString widthKey() const;

protected:
    virtual void Bind();
    virtual void Open();

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void openDragger();
    bool inDragZone(int x) const { return x > width() - myDragArea; }
    int leftInWindow(const QWidget& widget) const;

    QList<QPointer<QWidget>> myControls;
    int myDragArea = -1;
    // During a drag, the distance from the pointer to the right edge at the press.
    int myOffset = -1;
    platform::ControlLifecycle* m_life = nullptr;
};
