#pragma once

#include <QWidget>

// The grey hint laid over an empty text area: drawn by itself, on white, so the area's own
// text stays empty while it shows. It takes no focus and lets clicks through to the area.
class OVCueText final : public QWidget {
public:
    // Embeds itself in the area at its top-left corner, as wide and high as the area.
    OVCueText(const QString& text, QWidget& area);

    QString text() const { return myText; }
    static QColor textColor() { return QColor(0x97, 0x97, 0x97); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString myText;
};
