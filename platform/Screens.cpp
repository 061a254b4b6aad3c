/*
 * Lists the screens with the primary one first, or returns the list a test set instead. all()
 * builds the list again on every call, so count() and at() each query the framework afresh.
 */
#include "platform/Screens.h"

#include "platform/RuntimeException.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform::Screens {

namespace {
QList<ScreenArea>& testScreens()
{
    static QList<ScreenArea> screens;
    return screens;
}
} // namespace

QList<ScreenArea> all()
{
    if (!testScreens().isEmpty())
        return testScreens();
    QList<ScreenArea> screens;
    // The primary screen comes first, as the original system listed the menu-bar screen.
    if (QScreen* primary = QGuiApplication::primaryScreen())
        screens.append({primary->geometry(), primary->availableGeometry()});
    for (QScreen* screen : QGuiApplication::screens()) {
        // The primary screen was added above, so it is skipped here. When there is no primary
        // screen, every listed screen is added by this loop.
        if (screen != QGuiApplication::primaryScreen())
            screens.append({screen->geometry(), screen->availableGeometry()});
    }
    return screens;
}

int count()
{
    return static_cast<int>(all().size());
}

ScreenArea at(int index)
{
    const QList<ScreenArea> screens = all();
    // The index is checked against the same fresh list it then reads from.
    if (index < 0 || index >= screens.size())
        throw OutOfBoundsException(QStringLiteral("screen index %1 out of bounds").arg(index));
    return screens[index];
}

void setForTesting(const QList<ScreenArea>& screens)
{
    testScreens() = screens;
}

} // namespace platform::Screens
