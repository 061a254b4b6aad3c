/*
 * Draws and drives a one-month calendar grid of 7 columns by 8 rows. Every size comes from the
 * widget's width: gutter and cellSize are derived from it, cellOrigin turns a cell number into a
 * corner, and withinCell maps a point back to a cell. computeMonth refreshes firstDay and lastDay
 * from theDate before each paint and each release, so both always describe the shown month.
 * showEvent builds the names once and raises open and dateChanged. Moves with a button held set
 * theHighlight, and a release passes the cell under the pointer to release, which changes theDate
 * and raises the hooks.
 */
#include "controls/calCanvasClass.h"

#include "platform/DateText.h"
#include "platform/LocalDay.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// The fallback month names, joined with a trailing blank so they match the format of monthList.
const QStringList kEnglishMonths{"Jan",  "Feb", "March", "April", "May", "June",
                                 "July", "Aug", "Sept",  "Oct",   "Nov", "Dec"};
// One initial per weekday, Sunday first, matching the grid's first column.
const QString kEnglishWeek = QStringLiteral("SMTWTFS");

// Whether a field of a date text is a number ("1.", "2009", "14,"), as the names are told
// apart from the day and the year.
bool readsAsNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    // "14," and "-3" count as numbers, while a lone "+" does not, because a sign needs a digit
    // after it.
    return !trimmed.isEmpty() && (trimmed.at(0).isDigit() ||
                                  (trimmed.size() > 1 && (trimmed.at(0) == u'-' || trimmed.at(0) == u'+') &&
                                   trimmed.at(1).isDigit()));
}

// Fields are separated by single blanks, and an index past the last field gives an empty string.
QString field(const QString& text, int index)
{
    return text.section(QLatin1Char(' '), index, index);
}

QString titleCase(const QString& text)
{
    // Lowercases everything, then capitalises the first letter of each word, so "MARCH" becomes
    // "March".
    QString result = text.toLower();
    bool wordStart = true;
    for (QChar& c : result) {
        if (wordStart && c.isLetter())
            c = c.toUpper();
        // Only a blank starts a new word, so in "(may" the letter stays lowercase.
        wordStart = c.isSpace();
    }
    return result;
}

// The day at the time of day, where the day shows that time; else the day's first moment, as
// where the clocks skip its midnight, or the day whole.
QDateTime onDay(const QDate& day, const QTime& time)
{
    const QDateTime moment =
        platform::DateText::resolveOne(day, time, platform::DateText::Resolution::relativeToBefore());
    return moment.date() == day ? moment : platform::LocalDay::first(day);
}

QDateTime monthStart(const QDateTime& date)
{
    // The first moment of the first day of theDate's month, which is what dayOfWeek is asked
    // about.
    return platform::LocalDay::first(QDate(date.date().year(), date.date().month(), 1));
}

// Clears a picture to transparent outside the shape, as a mask that shows only the shape.
void applyMask(QImage& picture, const QPainterPath& shape)
{
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // DestinationIn keeps the picture only where the mask is opaque: black inside the shape,
    // transparent outside, and partly transparent along the antialiased edge.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    QImage mask(picture.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the mask is drawn, so the mask is finished by
        // then.
        QPainter maskPainter(&mask);
        maskPainter.setRenderHint(QPainter::Antialiasing);
        maskPainter.fillPath(shape, Qt::black);
    }
    painter.drawImage(0, 0, mask);
}

} // namespace

calCanvasClass::calCanvasClass(QWidget* parent) : QWidget(parent)
{
    // Tracking sends moves without a button too, which is how the tooltip is kept current.
    setMouseTracking(true);
    // Opaque is declared because paintEvent fills the whole rectangle with the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// ---- the grid ----

int calCanvasClass::gutter() const
{
    // The gap is 1.5% of the width: a width of 200 gives 200 / 10 * 0.15 = 3.
    return static_cast<int>(width() / 10.0 * 0.15);
}

int calCanvasClass::cellSize() const
{
    // The width less ten gaps, shared by seven columns: (200 - 30) / 7 = 24.28, which truncates to
    // 24.
    return static_cast<int>((width() - 10.0 * gutter()) / 7.0);
}

QPoint calCanvasClass::cellOrigin(int cell) const
{
    // Cells run row by row from 1. With a gap of 3 and a size of 24, cell 9 is column 1, row 1, so
    // its corner is at (30, 30).
    const int column = (cell - 1) % 7;
    const int row = (cell - 1) / 7;
    const int g = gutter();
    const int n = cellSize();
    return {g * (column + 1) + n * column, g * (row + 1) + n * row};
}

int calCanvasClass::withinCell(int x, int y) const
{
    const int n = cellSize();
    // A scan of all 56 cells with edges included; a point in a gap or below the grid gives 0.
    for (int cell = 1; cell <= 56; ++cell) {
        const QPoint origin = cellOrigin(cell);
        if (origin.x() <= x && x <= origin.x() + n && origin.y() <= y && y <= origin.y() + n)
            return cell;
    }
    return 0;
}

int calCanvasClass::returnMonthLength(int month, int year) const
{
    return QDate(year, month, 1).daysInMonth();
}

void calCanvasClass::computeMonth()
{
    if (!theDate.isValid())
        theDate = platform::DateText::now();
    // Day cells start at 15, the third row. A month whose first day has dayOfWeek 1 starts at cell
    // 15, and one with 7 starts at cell 21.
    firstDay = 14 + platform::DateText::dayOfWeek(monthStart(theDate));
    // lastDay is the month's length, not a cell number.
    lastDay = returnMonthLength(theDate.date().month(), theDate.date().year());
}

// ---- names ----

void calCanvasClass::init()
{
    // The names are read from long dates of the current year.
    const int year = platform::DateText::now().date().year();
    monthList.clear();
    for (int month = 1; month <= 12; ++month) {
        const QString text = platform::DateText::longDate(platform::LocalDay::first(QDate(year, month, 1)));
        // The name is the second blank-separated field. When that field is numeric or shorter than
        // three characters, the third is used instead.
        QString name = field(text, 1);
        if (readsAsNumber(name) || name.size() < 3)
            name = field(text, 2);
        // A number in place of a name means the format has no usable month name. The whole list
        // then becomes English, and names already collected are dropped.
        if (readsAsNumber(name)) {
            monthList = kEnglishMonths.join(QLatin1Char(' ')) + QLatin1Char(' ');
            break;
        }
        // Long names are cut to three letters, so "September" becomes "Sep" while "March" is kept.
        if (name.size() > 6)
            name = name.left(3);
        monthList += name + QLatin1Char(' ');
    }

    weekList.clear();
    QDate day(year, 1, 1);
    // Starts from the day after 1 January, so when 1 January is a Sunday the week begins on 8
    // January.
    do {
        day = day.addDays(1);
    } while (day.dayOfWeek() != Qt::Sunday);
    for (int i = 0; i < 7; ++i, day = day.addDays(1)) {
        // The weekday is taken as the first field of each day's long date, and only its first
        // character is kept.
        const QString name = field(platform::DateText::longDate(platform::LocalDay::first(day)), 0);
        if (readsAsNumber(name) || name.isEmpty()) {
            weekList = kEnglishWeek;
            break;
        }
        weekList += name.at(0);
    }
    monthList = titleCase(monthList);
    weekList = weekList.toUpper();
}

void calCanvasClass::useEnglish()
{
    monthList = kEnglishMonths.join(QLatin1Char(' ')) + QLatin1Char(' ');
    weekList = kEnglishWeek;
}

// ---- pictures ----

QImage calCanvasClass::button(int size, int type, bool highlighted) const
{
    // A size below 1 gives a null image.
    if (size < 1)
        return {};
    QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(highlighted ? buttonHighlightColor() : buttonColor());
    // Type 1 points up and type 3 points down. For a size of 20, type 1's corners are (5,12),
    // (10,5) and (15,12). Any other type gets a plain disc.
    if (type == 1 || type == 3) {
        const auto at = [](double v) { return static_cast<int>(v); };
        const double s = size;
        const QPolygon triangle =
            type == 1 ? QPolygon({QPoint(at(s / 4), at(s / 5 * 3)), QPoint(at(s / 2), at(s / 4)),
                                  QPoint(at(s / 4 * 3), at(s / 5 * 3))})
                      : QPolygon({QPoint(at(s / 4), at(s / 5 * 2)), QPoint(at(s / 2), at(s / 4 * 3)),
                                  QPoint(at(s / 4 * 3), at(s / 5 * 2))});
        QPainter painter(&picture);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawPolygon(triangle);
    }
    QPainterPath disc;
    disc.addEllipse(QRectF(0, 0, size, size));
    applyMask(picture, disc);
    return picture;
}

// A flat bar of the day colour; paintEvent paints the days onto it and then rounds it.
QImage calCanvasClass::rowBar(int barWidth, int cell, int textSize) const
{
    Q_UNUSED(textSize);
    QImage bar(barWidth, cell, QImage::Format_ARGB32_Premultiplied);
    bar.fill(dayColor());
    return bar;
}

void calCanvasClass::drawCell(QPainter& g, int cell, int x, int y, int w, int h, bool fill, bool highlighted,
                              const QString& text) const
{
    Q_UNUSED(cell);
    if (fill)
        g.fillRect(QRect(x, y, w, h), highlighted ? highlightColor() : dayColor());
    g.setPen(Qt::black);
    const QFontMetrics metrics(g.font());
    const int textWidth = metrics.horizontalAdvance(text);
    const int textHeight = metrics.height();
    // The text is centred across the width. The baseline sits at the bottom minus half the spare
    // height, less another 15% of the height: with h = 24 and a text height of 14, that is 24 - 5
    // - 3.6, which truncates to 15.
    const int left = x + static_cast<int>((w - textWidth) / 2.0);
    const int margin = static_cast<int>((h - textHeight) / 2.0);
    const int baseline = static_cast<int>((y + h - margin) - h * 0.15);
    g.drawText(left, baseline, text);
}

// ---- painting ----

int calCanvasClass::fittedTextSize(int cell, int gap) const
{
    // Steps the pixel size down from the cell size until "30" fits within the cell less two gaps.
    // After 51 tries it gives 6.
    QFont font(textFont);
    int size = cell;
    for (int steps = 0;; ++steps) {
        if (steps == 51)
            return 6;
        font.setPixelSize(std::max(size, 1));
        if (cell - 2 * gap >= QFontMetrics(font).horizontalAdvance(QStringLiteral("30")))
            return size;
        --size;
    }
}

void calCanvasClass::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    computeMonth();
    // The cell of the month's last day.
    const int lastDayCell = firstDay + lastDay - 1;
    // A highlight outside the month's days and the two buttons, such as 0 after a release or -1 at
    // open, snaps back to theDate's day.
    if ((theHighlight < firstDay || theHighlight > lastDayCell) && theHighlight != 1 && theHighlight != 7)
        theHighlight = firstDay + theDate.date().day() - 1;

    QPainter g(this);
    g.fillRect(rect(), backgroundColor());
    g.setRenderHint(QPainter::Antialiasing);
    const int n = cellSize();
    const int gap = gutter();
    // Narrower than seven pixels there is no cell to draw.
    if (n < 1)
        return;
    const int textSize = fittedTextSize(n, gap);
    QFont font(textFont);
    font.setPixelSize(std::max(textSize, 1));

    // The title, centred across the whole width.
    QFont bold = font;
    bold.setBold(true);
    g.setFont(bold);
    g.setPen(Qt::black);
    // The month name is picked from monthList by the month's index and followed by the year.
    const QString title =
        monthList.section(QLatin1Char(' '), theDate.date().month() - 1, theDate.date().month() - 1) +
        QLatin1Char(' ') + QString::number(theDate.date().year());
    const QFontMetrics titleMetrics(bold);
    g.drawText(static_cast<int>((width() - titleMetrics.horizontalAdvance(title)) / 2.0),
               static_cast<int>((n + gap) - (n - titleMetrics.height()) / 2.0), title);

    // Three quarters of the cell, rounded up to an even number: 24 gives 18, and 26 gives 19,
    // which becomes 20. Half of what is left centres the button in its cell.
    int buttonSize = static_cast<int>(n * 0.75);
    buttonSize += buttonSize % 2;
    const int spare = n - buttonSize;
    // Seven cells and ten gaps: 168 + 30 = 198 for a width of 200.
    const int barWidth = 7 * n + 10 * gap;
    // Day numbers use the application's font at the size fitted for textFont.
    QFont dayFont = QApplication::font();
    dayFont.setPixelSize(std::max(textSize, 1));

    // The rounded outline of every row of days.
    QPainterPath barShape;
    // A rectangle between the centres of two end circles; winding fill makes the three shapes one
    // filled outline.
    barShape.addRect(QRectF(n / 2, 0, barWidth - n, n));
    barShape.addEllipse(QRectF(0, 0, n, n));
    barShape.addEllipse(QRectF(barWidth - n, 0, n, n));
    barShape.setFillRule(Qt::WindingFill);

    int cell = 0;
    // day counts from firstDay on, so it always equals cell - firstDay + 1.
    int day = 0;
    for (int row = 0; row < 8; ++row) {
        QImage bar = rowBar(barWidth, n, textSize);
        QPainter barPainter(&bar);
        barPainter.setFont(dayFont);
        for (int column = 0; column < 7; ++column) {
            ++cell;
            if (cell >= firstDay)
                ++day;
            const QPoint origin = cellOrigin(cell);
            if (cell == 1) {
                // The buttons are drawn straight onto the widget, not onto the row's bar.
                g.drawImage(gap + spare / 2, gap + spare / 2, button(buttonSize, 1, theHighlight == 1));
            } else if (cell == 7) {
                // This x matches cellOrigin for column 6, plus the centring offset.
                g.drawImage(7 * gap + 6 * n + spare / 2, gap + spare / 2,
                            button(buttonSize, 3, theHighlight == 7));
            } else if (cell >= 8 && cell <= 14) {
                g.setFont(bold);
                drawCell(g, cell, origin.x(), origin.y(), n, n, false, false, weekList.mid(cell - 8, 1));
            } else if (cell >= 15 && cell >= firstDay && day >= 1 && day <= lastDay) {
                int x = origin.x();
                int w = n;
                // The first and last day columns stretch to the bar's ends, so a highlighted end
                // day fills the rounded cap.
                if (column == 0) {
                    x = 0;
                    w = gap + n;
                } else if (column == 6) {
                    w = width() - origin.x();
                }
                drawCell(barPainter, cell, x, 0, w, n, true, cell == theHighlight, QString::number(day));
            }
        }
        barPainter.end();
        // Rows 0 and 1 hold the buttons, title and initials and get no bar. Rows 2 to 6 always get
        // one, even when empty, and row 7 only when the last day reaches cell 50.
        const bool rowHoldsDays = row >= 2 && (row < 7 || lastDayCell >= 50);
        if (!rowHoldsDays)
            continue;
        applyMask(bar, barShape);
        // The bar is placed at the top of the row's first cell.
        g.drawImage(0, cellOrigin(row * 7 + 1).y(), bar);
    }
}

// ---- events ----

void calCanvasClass::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show builds the names and raises the hooks; later shows only repaint.
    if (m_opened)
        return;
    m_opened = true;
    if (!theDate.isValid())
        theDate = platform::DateText::now();
    // -1 makes the first paint highlight theDate's day.
    theHighlight = -1;
    init();
    open();
    dateChanged(theDate);
}

void calCanvasClass::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press keeps it from the parent, so this widget gets the moves and the release
    // that follow.
    event->accept();
}

void calCanvasClass::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() != Qt::NoButton) {
        const QPoint point = event->position().toPoint();
        // While a button is held, the highlight follows the cell under the pointer, or 0 outside
        // every cell.
        theHighlight = withinCell(point.x(), point.y());
        update();
        return;
    }
    setToolTip(platform::DateText::longDate(theDate));
}

void calCanvasClass::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    release(withinCell(point.x(), point.y()));
    // 0 makes the next paint highlight theDate's day again.
    theHighlight = 0;
    update();
}

void calCanvasClass::release(int cell)
{
    // Recomputed because theDate may have changed since the last paint.
    computeMonth();
    if (cell >= firstDay && cell <= firstDay + lastDay - 1) {
        const QDate date = theDate.date();
        // The cell gives the day of the month, and the time of day is kept: with firstDay 17, cell
        // 20 is the 4th.
        theDate = onDay(QDate(date.year(), date.month(), cell - firstDay + 1), theDate.time());
        cellClick(cell, theDate);
        dateChanged(theDate);
    } else if (cell >= 2 && cell <= 6) {
        theDate = platform::DateText::now();
        dateChanged(theDate);
    } else if (cell == 1 || cell == 7) {
        // A step from a day the new month lacks (the 31st into April) lands on its last day,
        // so the shown month changes by exactly one.
        theDate = onDay(theDate.date().addMonths(cell == 1 ? -1 : 1), theDate.time());
        dateChanged(theDate);
    }
}

// ---- default hooks: the owner's handlers ----

void calCanvasClass::cellClick(int cell, const QDateTime& date)
{
    // Each hook can be overridden; by default it calls the owner's handler when one is set and
    // otherwise does nothing.
    if (handlers.cellClick)
        handlers.cellClick(cell, date);
}

void calCanvasClass::dateChanged(const QDateTime& date)
{
    if (handlers.dateChanged)
        handlers.dateChanged(date);
}

void calCanvasClass::open()
{
    if (handlers.open)
        handlers.open();
}
