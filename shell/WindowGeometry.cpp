#include "shell/WindowGeometry.h"

#include "platform/Screens.h"
#include "platform/Window.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"

#include <QStringList>

namespace WindowGeometry {

QString bounds(const platform::Window& window)
{
    const QRect r = window.geometry();
    return QStringList{QString::number(r.left()), QString::number(r.top()), QString::number(r.width()),
                       QString::number(r.height())}
        .join(QLatin1Char(','));
}

void setPosition(platform::Window& window)
{
    const QString stored = OVModelGlobals::displayPrefsModel()->OVValue(window.title()).toString();
    if (stored.isEmpty() || stored.startsWith(QLatin1String("0,0,")))
        return;
    const QStringList parts = stored.split(QLatin1Char(','));
    if (parts.size() < 2)
        return;
    bool leftOk = false;
    bool topOk = false;
    const QPoint at(parts[0].toInt(&leftOk), parts[1].toInt(&topOk));
    if (!leftOk || !topOk)
        return;
    for (const platform::ScreenArea& screen : platform::Screens::all()) {
        if (screen.bounds.contains(at)) {
            window.setGeometry(QRect(at, window.geometry().size()));
            return;
        }
    }
}

void savePosition(const platform::Window& window)
{
    OVModelGlobals::displayPrefsModel()->setOVValue(window.title(), bounds(window));
}

} // namespace WindowGeometry
