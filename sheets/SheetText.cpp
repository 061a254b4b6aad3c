/*
 * Shows plain wrapped text and, when asked, fits the control's height to it, calling growWindow
 * before the resize and resized after it.
 */
#include "sheets/SheetText.h"

#include <QFontMetrics>
#include <QMouseEvent>

SheetText::SheetText(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void SheetText::setValue(const QString& text)
{
    setText(text);
    if (resizeMe || resizeWindow)
        fit();
}

int SheetText::wrappedHeight(const QString& text) const
{
    const QFontMetrics metrics(font());
    // A width of at least 1 keeps an unlaid control measurable, and the very tall rectangle lets
    // only the width limit the wrap.
    return metrics
        .boundingRect(QRect(0, 0, std::max(1, width()), 1 << 24), Qt::TextWordWrap | Qt::AlignLeft, text)
        .height();
}

void SheetText::fit()
{
    if (text().isEmpty())
        return;
    const int measured = wrappedHeight(text());
    if (measured <= 0)
        return;
    // For example, text measuring 48 in a control 32 tall gives 16; shorter text gives a negative
    // delta and shrinks.
    const int delta = measured - height();
    if (resizeWindow && growWindow)
        growWindow(delta);
    resize(width(), measured);
    if (resized)
        resized(delta);
}

void SheetText::mousePressEvent(QMouseEvent* event)
{
    if (mouseDown && mouseDown(event)) {
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}
