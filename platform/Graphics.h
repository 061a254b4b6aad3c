#pragma once

#include <QColor>
#include <QString>
#include <functional>

class QPainter;

namespace platform {

// A drawing surface as the program's printing and painting code sees it: a width and a
// height, a text size and style, text measured and drawn line by line or wrapped at a
// width, lines of a pen width, and new pages where the surface has pages. Lengths are in
// the painter's units; a printer's painter is scaled so that they are points.
//
// The operations are virtual so that a test can measure and record what is drawn.
class Graphics {
public:
    // Draws with the painter, which must outlive the surface. newPage, when given, starts
    // the next page and answers whether it could.
    Graphics(QPainter& painter, int width, int height, std::function<bool()> newPage = {});
    virtual ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }

    // The text size in the surface's units (12 at first).
    virtual double textSize() const;
    virtual void setTextSize(double size);
    virtual bool bold() const;
    virtual void setBold(bool bold);

    // The width of the text on one line.
    virtual double stringWidth(const QString& text) const;
    // The height of the text wrapped at the width; never less than one line. A text taller than
    // the surface is measured only as far as the surface is high, and answers more than that.
    virtual double stringHeight(const QString& text, double wrapWidth) const;
    // The distance from the top of a line to its baseline.
    virtual double textAscent() const;

    // The text on one line, its baseline at y.
    virtual void drawString(const QString& text, double x, double y);
    // The text wrapped at the width, its first baseline at y. Only what can show above the
    // surface's bottom is laid out.
    virtual void drawString(const QString& text, double x, double y, double wrapWidth);

    // What drawLines drew: where the part of the text it left starts (the text's length when it
    // left none), and the height of the lines it drew.
    struct DrawnLines {
        qsizetype next = 0;
        double height = 0;
    };
    // The text from the position on, wrapped at the width, its first baseline at y: as many whole
    // lines as end above the surface's bottom, none cut off there. A line that starts at the
    // surface's top is drawn in any case, so that a page always takes some of the text. Only what
    // is drawn, and little more, is laid out.
    virtual DrawnLines drawLines(const QString& text, qsizetype from, double x, double y, double wrapWidth);

    virtual void setPenWidth(double width);
    // The colour of text and lines drawn from now on.
    virtual void setForeColor(const QColor& color);
    virtual void drawLine(double x1, double y1, double x2, double y2);

    // Starts the next page. Raises IOException on a surface without pages or when the
    // device refuses.
    virtual void nextPage();

protected:
    QPainter& painter() const { return m_painter; }

private:
    void applyFont();

    QPainter& m_painter;
    int m_width;
    int m_height;
    std::function<bool()> m_newPage;
    double m_textSize = 12;
    bool m_bold = false;
};

} // namespace platform
