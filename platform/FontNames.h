#pragma once

#include <QFont>
#include <QString>

// The font names the program's layouts use, mapped to this desktop's fonts: "System" is the
// application font, "SmallSystem" the application font two points smaller; any other name
// goes through Qt's font matching.
namespace platform::FontNames {

// Size 0 keeps the named font's own size.
QFont font(const QString& name, int size = 0);

} // namespace platform::FontNames
