/*
 * Saves a window's geometry as "left,top,width,height" text in the display preferences and applies
 * it again. restore tries restoreStored and centres the window through WindowPlacement when that
 * answers false.
 */
#include "sheets/StoredBounds.h"

#include "platform/Screens.h"
#include "platform/WindowPlacement.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"

#include <QStringList>
#include <QWidget>

namespace StoredBounds {

namespace {

bool restoreStored(QWidget& window, const QString& key, bool size)
{
    const QString stored = OVModelGlobals::displayPrefsModel()->OVValue(key).toString();
    if (stored.isEmpty() || stored.startsWith(QLatin1String("0,0,")))
        return false;
    const QStringList parts = stored.split(QLatin1Char(','));
    // Parts beyond the fourth are ignored: "10,20,300,200,x" reads as 10, 20, 300, 200.
    if (parts.size() < 4)
        return false;
    int numbers[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return false;
    }
    const QPoint at(numbers[0], numbers[1]);
    for (const platform::ScreenArea& screen : platform::Screens::all()) {
        // Only the top-left corner is checked, so a window whose corner lies on any screen is
        // placed even if the rest of it does not.
        if (!screen.bounds.contains(at))
            continue;
        window.move(at);
        // A stored size that is not positive keeps the current size; the stored size is clamped
        // between the window's minimum and maximum, so 10x10 with a 64x64 minimum gives 64x64.
        if (size && numbers[2] > 0 && numbers[3] > 0)
            window.resize(QSize(numbers[2], numbers[3])
                              .boundedTo(window.maximumSize())
                              .expandedTo(window.minimumSize()));
        return true;
    }
    return false;
}

} // namespace

void restore(QWidget& window, const QString& key, bool size)
{
    if (!restoreStored(window, key, size))
        platform::WindowPlacement::centerOverAnchorOrScreen(window);
}

void store(const QWidget& window, const QString& key, bool onlyWhenChanged)
{
    const QRect r = window.geometry();
    const QString text = QStringList{QString::number(r.left()), QString::number(r.top()),
                                     QString::number(r.width()), QString::number(r.height())}
                             .join(QLatin1Char(','));
    const auto prefs = OVModelGlobals::displayPrefsModel();
    // Compared as text, so only an identical string skips the write.
    if (onlyWhenChanged && prefs->OVValue(key).toString() == text)
        return;
    prefs->setOVValue(key, text);
}

} // namespace StoredBounds
