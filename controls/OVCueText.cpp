/*
 * Lays a hint over an area as a child widget the area's size, pinned to its left, right and top
 * edges, painted white with the hint in grey.
 */
#include "controls/OVCueText.h"

#include "platform/EdgeLocks.h"

#include <QFontMetrics>
#include <QPainter>

OVCueText::OVCueText(const QString& text, QWidget& area) : QWidget(&area), myText(text)
{
    setFont(area.font());
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, area.width(), area.height());
    // It follows the area's width, not its height.
    platform::EdgeLocks::of(area).setLocks(*this, platform::EdgeLocks::Left | platform::EdgeLocks::Right |
                                                      platform::EdgeLocks::Top);
    show();
}

void OVCueText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(textColor());
    painter.setFont(font());
    // Placing the baseline at the font's ascent puts the top of the text at the widget's top edge.
    painter.drawText(0, QFontMetrics(font()).ascent(), myText);
}
