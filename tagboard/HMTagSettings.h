#pragma once

#include <QColor>
#include <QVariant>

// The application settings that tag pills, the snap grid and the label editor read at every
// use: "TagTextSize", "TagColorOn" and "TagColorOff".
namespace HMTagSettings {

// The largest text size taken from the setting; anything above reads as this, anything
// below 0 as 0. A hand-edited settings file must not make a pill or a grid cell of millions
// of pixels.
constexpr double kMaxTextSize = 999;

// Text read as a number the way the framework's Val does: leading blanks, a sign, digits,
// a fraction and an exponent, or "&h" and hexadecimal digits; 0 when the text does not start
// with a number.
double Val(const QString& text);
// A colour value: a colour, a number (0xRRGGBB; bits above 24 are dropped), or text that
// is either "#RRGGBB" or a number as Val reads it. Anything else is black.
QColor colour(const QVariant& value);

// The setting "TagTextSize" as a number, within 0 to kMaxTextSize.
double TagTextSizeValue();
// The same without its fraction.
int TagTextSize();
QColor TagColorOn();
QColor TagColorOff();

} // namespace HMTagSettings
