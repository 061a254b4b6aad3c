#include "platform/StaticText.h"

#include "platform/ShownText.h"
#include "platform/TextCuts.h"
#include "platform/WindowPlacement.h"

#include <QFontMetricsF>
#include <QMimeData>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// How far a caption is measured when the widget lies on no screen yet.
constexpr int kMostMeasuredWithoutScreen = 4096;

// The paragraphs the text edit makes of a text: it starts a new one at every line feed,
// carriage return, pair of the two, and paragraph separator.
QStringList paragraphsOf(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text.split(QLatin1Char('\n'));
}

} // namespace

StaticText::StaticText(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A label: no frame, no margin, the window's own background and text colour.
    setFrameShape(QFrame::NoFrame);
    document()->setDocumentMargin(0);
    viewport()->setAutoFillBackground(false);
    QPalette colours = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colours.setBrush(group, QPalette::Text, colours.brush(group, QPalette::WindowText));
    setPalette(colours);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Taken by a click, so that the keys select and copy; Tab goes on to the next control, as
    // it does from a label.
    setFocusPolicy(Qt::ClickFocus);
    setTabChangesFocus(true);
}

void StaticText::setText(const QString& text)
{
    m_text = text;
    QString shown = firstCharacters(text, kMostShown);
    if (shown.size() < text.size())
        shown += QChar(0x2026);
    setPlainText(shown);
    followTextHeight();
}

Qt::Alignment StaticText::alignment() const
{
    return document()->defaultTextOption().alignment();
}

void StaticText::setAlignment(Qt::Alignment alignment)
{
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(alignment);
    document()->setDefaultTextOption(option);
}

int StaticText::textHeight(int width) const
{
    const QSize room = WindowPlacement::roomFor(*window());
    const int most = room.isValid() ? room.height() : kMostMeasuredWithoutScreen;
    const QFontMetricsF metrics(font());
    const double lineWidth = std::max(1.0, double(width) - 2 * document()->documentMargin());
    const QString shown =
        ShownText::cut(document()->toPlainText(), metrics, lineWidth, ShownText::linesIn(metrics, most));
    // Laid out as the text edit lays out its paragraphs, leading included.
    double height = 0;
    for (const QString& paragraph : paragraphsOf(shown)) {
        QTextLayout layout(paragraph, font());
        layout.setTextOption(document()->defaultTextOption());
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(lineWidth);
            height += line.height();
            if (line.leading() < 0)
                height += std::ceil(line.leading());
        }
        layout.endLayout();
        if (height > most)
            break;
    }
    // The text edit counts a text as shown whole only with a pixel to spare below its last line.
    return int(std::ceil(height + 2 * document()->documentMargin())) + 1;
}

void StaticText::followTextHeight()
{
    // Decided by the text's height at the whole width: left to itself, the text edit keeps a
    // scroll bar it once needed, the text laid out in the narrower room beside it.
    const Qt::ScrollBarPolicy wanted =
        textHeight(width()) <= height() ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn;
    if (verticalScrollBarPolicy() == wanted)
        return;
    setVerticalScrollBarPolicy(wanted);
    // The text edit lays its text out again when its own width changes, not when the room
    // beside the scroll bar does.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

void StaticText::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    followTextHeight();
}

void StaticText::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        followTextHeight();
}

void StaticText::mouseMoveEvent(QMouseEvent* event)
{
    // A drag of the selection begins while the mouse moves.
    m_dragging = true;
    QPlainTextEdit::mouseMoveEvent(event);
    m_dragging = false;
}

QMimeData* StaticText::createMimeDataFromSelection() const
{
    if (!m_dragging || !dragText)
        return QPlainTextEdit::createMimeDataFromSelection();
    auto* data = new QMimeData;
    data->setText(dragText());
    return data;
}

} // namespace platform
