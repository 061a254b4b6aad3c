#pragma once

#include <QPlainTextEdit>
#include <functional>

namespace platform {

// The framework's static text, the caption a window shows as a label does: plain text in the
// window's colours, without a frame, never edited. Unlike a bare label it can always be read to
// its end and taken away: it wraps at its width, inside a word or path too long for a line
// too, scrolls what its height does not show, and can be selected and copied. Every message
// the program shows reads through it.
class StaticText : public QPlainTextEdit {
public:
    // A caption is shown as far as this many characters, an ellipsis marking the cut: more than
    // any message holds, and few enough to lay out at once.
    static constexpr qsizetype kMostShown = 65536;

    explicit StaticText(QWidget* parent = nullptr);

    // The caption as it was given, also beyond what is shown.
    QString text() const { return m_text; }
    void setText(const QString& text);
    Qt::Alignment alignment() const;
    void setAlignment(Qt::Alignment alignment);

    // The height the caption takes wrapped at the width, without a scroll bar: what the text
    // needs to show whole. A caption taller than the screen is measured only as far as the
    // screen is high, and answers more than that.
    int textHeight(int width) const;

    // The text a drag of the selection carries; unset, the selection itself. Copying always
    // copies the selection.
    std::function<QString()> dragText;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    // Offers the scroll bar while the text is taller than its place, and takes it away
    // otherwise.
    void followTextHeight();

    QString m_text;
    bool m_dragging = false;
};

} // namespace platform
