#include "platform/Graphics.h"

#include "platform/RuntimeException.h"
#include "platform/ShownText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Lays the text out in lines of the width: at word boundaries where it can, inside a word
// that is wider than a line, and at every line end the text holds. Answers the total height.
double layOut(QTextLayout& layout, double wrapWidth)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    double height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1.0, wrapWidth));
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

QString withLineSeparators(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

// Where a position of the text withLineSeparators made lies in the text it was made from: each
// CR LF there is one character here.
qsizetype originalPosition(QStringView original, qsizetype laidOut)
{
    qsizetype at = 0;
    for (qsizetype seen = 0; seen < laidOut && at < original.size(); ++seen) {
        const bool crLf = original[at] == QLatin1Char('\r') && at + 1 < original.size() &&
                          original[at + 1] == QLatin1Char('\n');
        at += crLf ? 2 : 1;
    }
    return at;
}

} // namespace

Graphics::Graphics(QPainter& painter, int width, int height, std::function<bool()> newPage)
    : m_painter(painter), m_width(width), m_height(height), m_newPage(std::move(newPage))
{
    applyFont();
}

Graphics::~Graphics() = default;

void Graphics::applyFont()
{
    // A pixel size counts in the painter's own units, so a printer painter scaled to points
    // gets text of that many points; a point size would be scaled twice.
    QFont font = m_painter.font();
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(m_textSize))));
    font.setBold(m_bold);
    m_painter.setFont(font);
}

double Graphics::textSize() const
{
    return m_textSize;
}

void Graphics::setTextSize(double size)
{
    m_textSize = size;
    applyFont();
}

bool Graphics::bold() const
{
    return m_bold;
}

void Graphics::setBold(bool bold)
{
    m_bold = bold;
    applyFont();
}

double Graphics::stringWidth(const QString& text) const
{
    return QFontMetricsF(m_painter.font(), m_painter.device()).horizontalAdvance(text);
}

double Graphics::stringHeight(const QString& text, double wrapWidth) const
{
    const QFontMetricsF metrics(m_painter.font(), m_painter.device());
    const QString measured =
        ShownText::cut(text, metrics, std::max(1.0, wrapWidth), ShownText::linesIn(metrics, m_height));
    QTextLayout layout(withLineSeparators(measured), m_painter.font(), m_painter.device());
    const double height = layOut(layout, wrapWidth);
    return std::max(height, metrics.height());
}

double Graphics::textAscent() const
{
    return QFontMetricsF(m_painter.font(), m_painter.device()).ascent();
}

void Graphics::drawString(const QString& text, double x, double y)
{
    m_painter.drawText(QPointF(x, y), text);
}

void Graphics::drawString(const QString& text, double x, double y, double wrapWidth)
{
    const QFontMetricsF metrics(m_painter.font(), m_painter.device());
    const double top = y - metrics.ascent();
    const QString shown =
        ShownText::cut(text, metrics, std::max(1.0, wrapWidth), ShownText::linesIn(metrics, m_height - top));
    QTextLayout layout(withLineSeparators(shown), m_painter.font(), m_painter.device());
    layOut(layout, wrapWidth);
    layout.draw(&m_painter, QPointF(x, top));
}

Graphics::DrawnLines Graphics::drawLines(const QString& text, qsizetype from, double x, double y,
                                         double wrapWidth)
{
    from = std::clamp<qsizetype>(from, 0, text.size());
    const QFontMetricsF metrics(m_painter.font(), m_painter.device());
    const double top = y - metrics.ascent();
    const double room = m_height - top;
    // The rest of the text, not copied: a note of megabytes goes on over hundreds of pages.
    const QString rest = QString::fromRawData(text.constData() + from, text.size() - from);
    const QString shown =
        ShownText::cut(rest, metrics, std::max(1.0, wrapWidth), ShownText::linesIn(metrics, room));
    const bool whole = shown.size() == rest.size();
    QTextLayout layout(withLineSeparators(shown), m_painter.font(), m_painter.device());
    layOut(layout, wrapWidth);

    int drawn = 0;
    double height = 0;
    for (; drawn < layout.lineCount(); ++drawn) {
        const QTextLine line = layout.lineAt(drawn);
        const bool mustDraw = drawn == 0 && top <= 0;
        // The last line of a text cut short may break where the whole text would not: it is
        // left for the next page, which lays it out with what follows.
        if (!whole && drawn == layout.lineCount() - 1 && !mustDraw)
            break;
        const double bottom = line.y() + line.height();
        if (bottom > room && !mustDraw)
            break;
        line.draw(&m_painter, QPointF(x, top));
        height = bottom;
    }
    const qsizetype next =
        drawn < layout.lineCount() ? originalPosition(shown, layout.lineAt(drawn).textStart()) : shown.size();
    return {from + next, height};
}

void Graphics::setPenWidth(double width)
{
    QPen pen = m_painter.pen();
    pen.setWidthF(width);
    m_painter.setPen(pen);
}

void Graphics::setForeColor(const QColor& color)
{
    QPen pen = m_painter.pen();
    pen.setColor(color);
    m_painter.setPen(pen);
}

void Graphics::drawLine(double x1, double y1, double x2, double y2)
{
    m_painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void Graphics::nextPage()
{
    if (!m_newPage)
        throw IOException(QStringLiteral("this drawing surface has no pages"));
    if (!m_newPage())
        throw IOException(QStringLiteral("the printer could not start a new page"));
}

} // namespace platform
