#pragma once

#include <QString>

class QFontMetricsF;

namespace platform {

// How much of a text a place on the screen or the page can show. Laying a text out costs in
// proportion to its length, and far more for a long run without a break, while a note may
// be megabytes long and a row shows two lines of it. Cutting the text first keeps the cost to
// what is shown. The cut is found by counting, not by laying out: the lines the place shows
// wrap and elide as they would with the whole text.
namespace ShownText {

// The start of the text that is enough to fill the given number of lines of the width in the
// font, wrapped at the width and at every line break, with room to spare: what the text holds
// after it cannot reach those lines. The whole text when it is no longer than that.
QString cut(const QString& text, const QFontMetricsF& metrics, double width, int lines);

// As cut, for one line elided or clipped at the width, where a line break in the text ends
// nothing and takes no room.
QString cutLine(const QString& text, const QFontMetricsF& metrics, double width);

// How many lines of the font may show in the height, a line shown in part included; 0 when
// the height is not positive.
int linesIn(const QFontMetricsF& metrics, double height);

} // namespace ShownText

} // namespace platform
