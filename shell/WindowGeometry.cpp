/*
 * Saves and restores window geometry as comma-separated text in the display preferences model,
 * keyed by a given key or by the window title. A stored value passes through storedBounds and
 * usable; field then parses each number for applyBounds or applyPosition, and a value that is not
 * usable centres the window instead. Saving writes only when the text differs, ignoring case. The
 * position functions save the full bounds but restore only the corner.
 */
#include "shell/WindowGeometry.h"

#include "platform/Screens.h"
#include "platform/Window.h"
#include "platform/WindowPlacement.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"

#include <QRegularExpression>
#include <QStringList>
#include <climits>

namespace WindowGeometry {

namespace {

QString storedBounds(const QString& key)
{
    const QVariant stored = OVModelGlobals::displayPrefsModel()->OVValue(key);
    // An absent key gives an empty string, which usable then rejects.
    return stored.isValid() ? stored.toString() : QString();
}

// The stored value is used only when it is on a screen, not empty and not "0,0,...".
bool usable(const QString& stored)
{
    return isOnAScreen(stored) && !stored.isEmpty() && !stored.startsWith(QLatin1String("0,0,"));
}

} // namespace

QString bounds(const QWidget& window)
{
    const QRect r = window.geometry();
    return QStringList{QString::number(r.left()), QString::number(r.top()), QString::number(r.width()),
                       QString::number(r.height())}
        .join(QLatin1Char(','));
}

int field(const QString& bounds, int n)
{
    // The pattern is static, so it is compiled once; it takes an optional sign and the leading
    // digits, so "12px" gives 12 and "abc" gives 0.
    static const QRegularExpression leading(QStringLiteral("^\\s*([-+]?\\d+)"));
    const QStringList fields = bounds.split(QLatin1Char(','));
    // Fields count from 1, so "10,50" with n = 3 gives 0.
    if (n < 1 || n > fields.size())
        return 0;
    const QRegularExpressionMatch match = leading.match(fields.at(n - 1));
    if (!match.hasMatch())
        return 0;
    // Twenty digits are held at the end of the range rather than wrapped around.
    const double number = match.captured(1).toDouble();
    // For example, "99999999999" is held at INT_MAX, 2147483647.
    return int(qBound(double(INT_MIN), number, double(INT_MAX)));
}

void applyPosition(QWidget& window, const QString& bounds)
{
    window.setGeometry(QRect(QPoint(field(bounds, 1), field(bounds, 2)), window.geometry().size()));
}

void applyBounds(QWidget& window, const QString& bounds)
{
    // A missing or empty size keeps the window's own, so a damaged value never shrinks a
    // window to nothing.
    const QRect now = window.geometry();
    const int width = field(bounds, 3);
    const int height = field(bounds, 4);
    // With "10,50" the width and height fields are 0, so the window moves to (10, 50) and keeps
    // its current size.
    window.setGeometry(field(bounds, 1), field(bounds, 2), width > 0 ? width : now.width(),
                       height > 0 ? height : now.height());
}

bool isOnAScreen(const QString& bounds)
{
    const int x = field(bounds, 1);
    const int y = field(bounds, 2);
    for (const platform::ScreenArea& screen : platform::Screens::all()) {
        const QRect& r = screen.bounds;
        // Strict: a corner on a screen's edge is off it.
        if (r.left() < x && x < r.left() + r.width() && r.top() < y && y < r.top() + r.height())
            return true;
    }
    return false;
}

void saveBounds(const platform::Window& window, const QString& key)
{
    const QString now = bounds(window);
    // Comparing with the stored text first avoids writing an unchanged value to the preferences
    // model.
    if (storedBounds(key).compare(now, Qt::CaseInsensitive) != 0)
        OVModelGlobals::displayPrefsModel()->setOVValue(key, now);
}

void saveBounds(const platform::Window& window)
{
    saveBounds(window, window.title());
}

void savePosition(const platform::Window& window, const QString& key)
{
    // The position overload stores the full bounds too, so either restore function can read the
    // key.
    saveBounds(window, key);
}

void savePosition(const platform::Window& window)
{
    saveBounds(window, window.title());
}

bool setBounds(platform::Window& window, const QString& key)
{
    const QString stored = storedBounds(key);
    if (!usable(stored)) {
        platform::WindowPlacement::centerOverAnchorOrScreen(window);
        return false;
    }
    applyBounds(window, stored);
    return true;
}

bool setBounds(platform::Window& window)
{
    return setBounds(window, window.title());
}

void setPosition(platform::Window& window, const QString& key)
{
    const QString stored = storedBounds(key);
    // Only the corner is applied; the window keeps the size it already has.
    if (usable(stored))
        applyPosition(window, stored);
    else
        platform::WindowPlacement::centerOverAnchorOrScreen(window);
}

void setPosition(platform::Window& window)
{
    setPosition(window, window.title());
}

} // namespace WindowGeometry
