#pragma once

#include <QColor>
#include <QVariant>

// The application settings that tag pills, the snap grid and the label editor read at every
// use: "TagTextSize", "TagColorOn" and "TagColorOff".
namespace HMTagSettings {

// The text sizes taken from the setting: what the preferences window's two digits hold. Pills
// and grid cells grow with the size, so a larger one (a hand-edited settings file) reads as
// the largest; one that is no size at all (0, below, not a number, missing) reads as the
// size of a first run.
constexpr double kMinTextSize = 1;
constexpr double kMaxTextSize = 99;

// Text read as a number the way the framework's Val does: leading blanks, a sign, digits,
// a fraction and an exponent, or "&h" and hexadecimal digits; 0 when the text does not start
// with a number.
double Val(const QString& text);
// A colour value: a colour, a number (0xRRGGBB; bits above 24 are dropped), or text that
// is either "#RRGGBB" or a number as Val reads it. Anything else is black.
QColor colour(const QVariant& value);

// The setting "TagTextSize" as a number, within kMinTextSize to kMaxTextSize.
double TagTextSizeValue();
// The same without its fraction.
int TagTextSize();
QColor TagColorOn();
QColor TagColorOff();

} // namespace HMTagSettings
