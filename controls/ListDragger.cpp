/*
 * Runs the pane width grip's opening, painting and dragging. At open the control lifecycle calls
 * openDragger, which lets the window bind its followers, measures the drag zone from the grip
 * picture, restores the stored width and then runs the Open hook. Every width change goes through
 * setWidth, which clamps the value, resizes the bar and shifts the bound controls by the same
 * difference. A left-button press inside the drag zone records an offset that move events use
 * until the release, which stores the width.
 */
#include "controls/ListDragger.h"

#include "controls/ListButtonImages.h"
#include "controls/StoredNumber.h"
#include "platform/ControlLifecycle.h"

#include <QMouseEvent>
#include <QPainter>

using platform::PicturePtr;

namespace {

PicturePtr piece(const char* name)
{
    return ListButtonImages::image(QString::fromLatin1(name), true);
}

} // namespace

ListDragger::ListDragger(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    m_life = new platform::ControlLifecycle(*this, [this] { openDragger(); });
}

ListDragger::~ListDragger() = default;

QString ListDragger::widthKey() const
{
    return objectName() + QStringLiteral("-width");
}

void ListDragger::Bind()
{
    if (handlers.Bind)
        handlers.Bind();
}

void ListDragger::Open()
{
    if (handlers.Open)
        handlers.Open();
}

void ListDragger::bindTo(QWidget* control)
{
    if (control)
        myControls.append(control);
}

bool ListDragger::isOpen() const
{
    return m_life->hasOpened();
}

void ListDragger::openDragger()
{
    Bind();
    // The drag zone must be known before setWidth and any mouse handling; a grip picture 10 pixels
    // wide gives a zone of 15.
    myDragArea = piece("dragger.tif")->width() + 5;
    setWidth(StoredNumber::read(widthKey()));
    Open();
}

int ListDragger::leftInWindow(const QWidget& widget) const
{
    QWidget* top = window();
    return widget.mapTo(top, QPoint(0, 0)).x();
}

void ListDragger::setWidth(int value)
{
    if (value < minimumLeft)
        value = minimumLeft;
    else if (value > maximumLeft)
        value = maximumLeft;
    const int delta = value - width();
    resize(value, height());
    // No change means the followers stay put; e.g. asking for 350 when the bar is already 300 wide
    // with a maximum of 300.
    if (delta == 0)
        return;
    const int left = leftInWindow(*this);
    for (const QPointer<QWidget>& control : std::as_const(myControls)) {
        // A control closed meanwhile is simply no longer there to follow.
        if (!control)
            continue;
        QRect geometry = control->geometry();
        // Lefts are compared in window coordinates because the grip and its followers may sit
        // under different parents.
        if (left < leftInWindow(*control)) {
            geometry.setLeft(geometry.left() + delta);
        } else {
            geometry.setWidth(geometry.width() + delta);
        }
        control->setGeometry(geometry);
    }
}

void ListDragger::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    const PicturePtr left = piece("left.tif");
    const PicturePtr middle = piece("middle.tif");
    const PicturePtr dragger = piece("dragger.tif");
    // The middle picture is stamped at every column from 1 to end, then the grip picture covers
    // the last columns.
    const int end = width() - dragger->width();
    left->drawOn(g, 0, 0);
    for (int x = 1; x <= end; ++x)
        middle->drawOn(g, x, 0);
    dragger->drawOn(g, end, 0);
}

void ListDragger::mousePressEvent(QMouseEvent* event)
{
    const int x = int(event->position().x());
    if (event->button() != Qt::LeftButton || !isOpen() || !inDragZone(x)) {
        event->ignore();
        return;
    }
    // Keeping the distance to the right edge stops the edge jumping to the pointer: pressing at x
    // 195 of a 200-wide bar gives 5, so moving to 220 asks for 225.
    myOffset = width() - x;
    event->accept();
}

void ListDragger::mouseMoveEvent(QMouseEvent* event)
{
    const int x = int(event->position().x());
    if (event->buttons() & Qt::LeftButton) {
        // The offset stays -1 unless a press in the drag zone set it, so other drags do not resize
        // the bar.
        if (myOffset >= 0)
            setWidth(x + myOffset);
        return;
    }
    if (isOpen() && inDragZone(x))
        setCursor(Qt::SplitHCursor);
    else
        unsetCursor();
}

void ListDragger::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || myOffset < 0)
        return;
    myOffset = -1;
    // Only the width at the end of a drag is stored, not every step.
    StoredNumber::write(widthKey(), width());
}

void ListDragger::leaveEvent(QEvent* event)
{
    unsetCursor();
    QWidget::leaveEvent(event);
}
