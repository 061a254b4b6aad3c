#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>

class QPainter;

// One month as a grid of 7 columns by 8 rows, drawn by the control itself: the
// previous-month button, the title (a release there goes to today) and the next-month
// button on the first row, the weekday initials on the second, the days on the six others.
// Cells are numbered 1 to 56 row by row. The month and weekday names come from the system's
// long date format, with an English fallback.
class calCanvasClass : public QWidget {
    Q_OBJECT
public:
    struct Handlers {
        // A release over a day of the shown month; theDate already holds that day.
        std::function<void(int cell, const QDateTime& date)> cellClick;
        // At open, and after every change of theDate by a release.
        std::function<void(const QDateTime& date)> dateChanged;
        // At open, after the names are built and before the first dateChanged.
        std::function<void()> open;
    };

    explicit calCanvasClass(QWidget* parent = nullptr);

    Handlers handlers;
    // The twelve month names, January first, each followed by one blank.
    QString monthList;
    // Seven weekday initials, Sunday first.
    QString weekList;
    // The font of the title and of the weekday initials.
    QString textFont = QStringLiteral("Lucida Grande");
    // The selected date; its month is the month shown. Nil until the owner sets it or the
    // control opens (then now).
    QDateTime theDate;

    static QColor backgroundColor() { return QColor(0xFF, 0xFF, 0xFF); }
    static QColor dayColor() { return QColor(0xE6, 0xE6, 0xE6); }
    static QColor highlightColor() { return QColor(0x5E, 0xA2, 0xEC); }
    static QColor buttonColor() { return QColor(0xA6, 0xA6, 0xA6); }
    static QColor buttonHighlightColor() { return QColor(0x67, 0x67, 0x67); }

    // The cell under a point, or 0.
    int withinCell(int x, int y) const;
    int cellSize() const;
    int gutter() const;
    // The left and top edges of a cell (1 to 56), N wide and high.
    QPoint cellOrigin(int cell) const;
    // One month button: type 1 previous, 3 next; a disc of size by size.
    QImage button(int size, int type, bool highlighted) const;
    void useEnglish();

    int firstDayCell() const { return firstDay; }
    int monthLength() const { return lastDay; }
    int highlightedCell() const { return theHighlight; }

protected:
    virtual void cellClick(int cell, const QDateTime& date);
    virtual void dateChanged(const QDateTime& date);
    virtual void open();

    int returnMonthLength(int month, int year) const;
    void drawCell(QPainter& g, int cell, int x, int y, int w, int h, bool fill, bool highlighted,
                  const QString& text) const;
    void init();

    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    int firstDay = 0;
    int lastDay = 0;
    int theHighlight = 0;

private:
    void computeMonth();
    int fittedTextSize(int cell, int gap) const;
    QImage rowBar(int barWidth, int cell, int textSize) const;
    void release(int cell);

    bool m_opened = false;
};
