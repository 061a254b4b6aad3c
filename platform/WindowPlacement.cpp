#include "platform/WindowPlacement.h"

#include "platform/Screens.h"
#include "platform/Window.h"
#include "platform/WindowList.h"

#include <QRegion>
#include <QWidget>
#include <QWindow>

namespace platform::WindowPlacement {

namespace {

// The first window of the list, front to back, that the test accepts, leaving out the window
// being placed and the hidden ones.
template <typename Test> Window* frontVisible(const QWidget& window, Test accepts)
{
    for (Window* front : WindowList::frontToBack()) {
        if (front != &window && front->isVisible() && accepts(*front))
            return front;
    }
    return nullptr;
}

// The usable area of the screen that holds the window's middle; the first screen's when
// there is no window or no screen holds it. Empty without screens.
QRect usableAreaUnder(const QWidget* window)
{
    const QList<ScreenArea> screens = Screens::all();
    if (screens.isEmpty())
        return {};
    if (window) {
        const QPoint middle = window->frameGeometry().center();
        for (const ScreenArea& screen : screens) {
            if (screen.bounds.contains(middle))
                return screen.available;
        }
    }
    return screens.first().available;
}

// The corner of a rectangle of that size moved back inside the area where the rectangle would
// stick out; a rectangle larger than the area keeps its top-left corner in it.
QPoint cornerInside(QPoint corner, const QSize& size, const QRect& area)
{
    if (!area.isValid())
        return corner;
    corner.setX(qMax(area.left(), qMin(corner.x(), area.right() + 1 - size.width())));
    corner.setY(qMax(area.top(), qMin(corner.y(), area.bottom() + 1 - size.height())));
    return corner;
}

// Moves the window's frame so that its middle lies at the point, then back inside the area
// where it would stick out; a window larger than the area keeps its top-left corner in it.
void centerAt(QWidget& window, const QPoint& middle, const QRect& area)
{
    const QSize frame = window.frameGeometry().size();
    window.move(cornerInside(middle - QPoint(frame.width() / 2, frame.height() / 2), frame, area));
}

} // namespace

Window* anchorFor(const QWidget& window)
{
    return frontVisible(window, [](const Window& front) { return front.showsMenuBar(); });
}

bool centerOverAnchor(QWidget& window)
{
    const Window* anchor = anchorFor(window);
    if (!anchor)
        return false;
    centerAt(window, anchor->frameGeometry().center(), usableAreaUnder(anchor));
    return true;
}

void centerOverAnchorOrScreen(QWidget& window)
{
    if (centerOverAnchor(window))
        return;
    const Window* front = frontVisible(window, [](const Window&) { return true; });
    const QRect area = usableAreaUnder(front);
    if (area.isValid())
        centerAt(window, area.center(), area);
}

bool centerOverParent(QWidget& window)
{
    const QWidget* parent = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    if (!parent || !parent->isVisible())
        return false;
    centerAt(window, parent->frameGeometry().center(), usableAreaUnder(parent));
    return true;
}

QRect availableAreaFor(const QWidget& window)
{
    return usableAreaUnder(&window);
}

QSize roomFor(const QWidget& window)
{
    const QRect area = availableAreaFor(window);
    return area.isValid() ? area.size() : QSize();
}

void keepInside(QWidget& window)
{
    const QRect own = window.geometry();
    QRegion usable;
    for (const ScreenArea& screen : Screens::all())
        usable += screen.available;
    if (usable.isEmpty() || QRegion(own).subtracted(usable).isEmpty())
        return;
    const QPoint corner = cornerInside(own.topLeft(), own.size(), availableAreaFor(window));
    // A window moves by its frame's corner; its own area lies inside the frame's margins.
    const QMargins frame = window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
    window.move(corner - QPoint(frame.left(), frame.top()));
}

} // namespace platform::WindowPlacement
