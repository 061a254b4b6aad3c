/*
 * Centres a window on the screen under the frontmost other visible window, using the screen list
 * and the front-to-back window list.
 */
#include "appwindows/WindowPlacement.h"

#include "platform/Screens.h"
#include "platform/Window.h"
#include "platform/WindowList.h"

#include <QWidget>

namespace WindowPlacement {

void centerOnParentScreen(QWidget& window)
{
    const QList<platform::ScreenArea> screens = platform::Screens::all();
    if (screens.isEmpty())
        return;
    QRect area = screens.first().available;
    // Only the first visible window other than this one counts. If its centre lies on no screen,
    // the first screen stays.
    for (const platform::Window* front : platform::WindowList::frontToBack()) {
        if (front == &window || !front->isVisible())
            continue;
        const QPoint middle = front->frameGeometry().center();
        for (const platform::ScreenArea& screen : screens) {
            if (screen.bounds.contains(middle))
                area = screen.available;
        }
        break;
    }
    // For an available area 1920 by 1080 from 0,0 (centre 959,539) and a 320 by 256 window, the
    // window moves to 799,411.
    window.move(area.center() - QPoint(window.width() / 2, window.height() / 2));
}

} // namespace WindowPlacement
