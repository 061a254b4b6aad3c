/*
 * Maps the layouts' font names onto the application font. "SmallSystem" shrinks it by two in
 * whichever unit it is sized, "System" or an empty name keeps it, and any other name sets the
 * family. A positive size then replaces the size in points.
 */
#include "platform/FontNames.h"

#include <QApplication>
#include <algorithm>

namespace platform::FontNames {

QFont font(const QString& name, int size)
{
    QFont result = QApplication::font();
    if (name.compare(QLatin1String("SmallSystem"), Qt::CaseInsensitive) == 0) {
        // A font sized in pixels has no positive point size, so the shrink falls to pixels.
        // Neither size goes below 1.
        if (result.pointSizeF() > 0)
            result.setPointSizeF(std::max<qreal>(1, result.pointSizeF() - 2));
        else if (result.pixelSize() > 0)
            result.setPixelSize(std::max(1, result.pixelSize() - 2));
    } else if (!name.isEmpty() && name.compare(QLatin1String("System"), Qt::CaseInsensitive) != 0) {
        result.setFamily(name);
    }
    if (size > 0)
        result.setPointSize(size);
    return result;
}

} // namespace platform::FontNames
