#include "controls/OVCueText.h"

#include <QFontMetrics>
#include <QPainter>

OVCueText::OVCueText(const QString& text, QWidget& area) : QWidget(&area), myText(text)
{
    setFont(area.font());
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, area.width(), area.height());
    show();
}

void OVCueText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(textColor());
    painter.setFont(font());
    painter.drawText(0, QFontMetrics(font()).ascent(), myText);
}
