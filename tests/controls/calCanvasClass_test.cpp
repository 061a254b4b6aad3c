/*
 * Checks calCanvasClass, a month calendar drawn as a grid of numbered square cells. The tests
 * cover its geometry, the month and weekday names it builds from the locale, and how the month's
 * first weekday and length place days in the grid. They also cover how clicks on the buttons, days
 * and other cells change theDate, highlighting during a drag, the tooltip and the month button
 * pictures. The fixture parents one calendar in the shared host at 155 by 175 and records each
 * cellClick, dateChanged and open callback as a line in events. Painted results are read back as
 * pixel colours from grab().
 */
#include "ControlsTestSupport.h"
#include "controls/calCanvasClass.h"

#include <QLocale>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

using controlstest::ControlsFixture;

namespace {

// Pins the default locale for one test and puts the previous one back.
class LocaleScope {
public:
    // Setting the default changes it for the whole process, hence the restore in the destructor.
    explicit LocaleScope(const char* name) { QLocale::setDefault(QLocale(QString::fromLatin1(name))); }
    ~LocaleScope() { QLocale::setDefault(m_previous); }

private:
    // Default-constructed before the constructor body runs, so it holds the default locale in
    // force before the change.
    QLocale m_previous;
};

class CalendarTest : public ::testing::Test, public ControlsFixture {
protected:
    CalendarTest()
    {
        // Parented to host; the destructor calls clearHost.
        calendar = new calCanvasClass(&host);
        calendar->setGeometry(0, 0, 155, 175);
        calendar->handlers.cellClick = [this](int cell, const QDateTime& date) {
            events << QStringLiteral("cellClick %1 %2")
                          .arg(cell)
                          .arg(date.toString(QStringLiteral("yyyy-MM-dd")));
        };
        calendar->handlers.dateChanged = [this](const QDateTime& date) {
            events << QStringLiteral("dateChanged %1").arg(date.toString(QStringLiteral("yyyy-MM-dd")));
        };
        calendar->handlers.open = [this] { events << QStringLiteral("open"); };
    }
    ~CalendarTest() override { clearHost(); }

    void openOn(const QDate& date)
    {
        calendar->theDate = QDateTime(date, QTime(10, 0));
        showHost();
        // Clearing after showing drops the open and dateChanged calls made while opening, so tests
        // see only their own steps.
        events.clear();
    }

    QPoint centre(int cell) const
    {
        // With a cellSize of 19 the offset is 9 pixels each way from the cell's origin.
        const int half = calendar->cellSize() / 2;
        return calendar->cellOrigin(cell) + QPoint(half, half);
    }

    void clickCell(int cell) { QTest::mouseClick(calendar, Qt::LeftButton, {}, centre(cell)); }

    void send(QEvent::Type type, const QPoint& at, Qt::MouseButtons held)
    {
        // A move carries no changing button, only what is held; a press or release names the left
        // button. Sending directly lets a press and its release fall on different cells.
        QMouseEvent event(type, at, calendar->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(calendar, &event);
    }

    QString shown() const { return calendar->theDate.toString(QStringLiteral("yyyy-MM-dd")); }

    // Grabs the whole widget on each call, so the colour reflects the latest paint.
    QColor pixel(const QPoint& at) const { return QColor(calendar->grab().toImage().pixel(at)); }
    // A point inside a day cell above its number.
    QPoint dayFill(int cell) const
    {
        // One pixel below the cell's top edge, centred across it.
        return calendar->cellOrigin(cell) + QPoint(calendar->cellSize() / 2, 1);
    }

    calCanvasClass* calendar = nullptr;
    QStringList events;
};

TEST_F(CalendarTest, GridOfThePopUpsWidth)
{
    // Cells are 19 pixels plus a gutter of 2, a stride of 21. Cell 1 spans 2 to 21 inclusive, and
    // x 22 falls in the gap, giving 0 for no cell. Cell 56, the last of 8 rows of 7, starts at 2 +
    // 6 × 21 = 128 across and 2 + 7 × 21 = 149 down.
    EXPECT_EQ(calendar->gutter(), 2);
    EXPECT_EQ(calendar->cellSize(), 19);
    EXPECT_EQ(calendar->withinCell(2, 2), 1);
    EXPECT_EQ(calendar->withinCell(21, 21), 1);
    EXPECT_EQ(calendar->withinCell(22, 10), 0);
    EXPECT_EQ(calendar->withinCell(128, 149), 56);
    EXPECT_EQ(calendar->withinCell(147, 168), 56);
    EXPECT_EQ(calendar->withinCell(148, 168), 0);

    // Shrinking to 60 by 80 takes the gutter to 0, so neighbouring cells share edges.
    calendar->resize(60, 80);
    EXPECT_EQ(calendar->gutter(), 0);
    EXPECT_EQ(calendar->withinCell(8, 3), 1) << "a shared edge goes to the earlier cell";

    // Too small to show anything: it paints without failing.
    showHost();
    for (const QSize size : {QSize(6, 6), QSize(1, 1)}) {
        calendar->resize(size);
        // A non-null grab shows painting went through at sizes too small to hold a cell.
        EXPECT_FALSE(calendar->grab().isNull());
    }
}

TEST_F(CalendarTest, OpeningBuildsTheNamesThenReportsTheDate)
{
    LocaleScope locale("en_US");
    openOn(QDate(2009, 1, 15));
    // Clears the date and closes the first calendar, so the fresh one below starts with no date.
    calendar->theDate = QDateTime();
    calendar->close();
    auto* fresh = new calCanvasClass(&host);
    QStringList heard;
    fresh->handlers.open = [&] { heard << QStringLiteral("open"); };
    fresh->handlers.dateChanged = [&](const QDateTime& date) {
        heard << date.toString(QStringLiteral("yyyy-MM-dd"));
    };
    fresh->show();
    // With no date set, showing reports open first, then dateChanged with the fixture clock's
    // current date.
    EXPECT_EQ(heard, (QStringList{"open", clock->now().toString(QStringLiteral("yyyy-MM-dd"))}))
        << "no date set: the current one";
    // Each name ends in a space, the last one included, so section(' ', n, n) picks the month at
    // zero-based index n.
    EXPECT_EQ(fresh->monthList, QStringLiteral("Jan Feb March April May June July August Sep Oct Nov Dec "));
    EXPECT_EQ(fresh->weekList, QStringLiteral("SMTWTFS"));
}

TEST_F(CalendarTest, NamesFollowTheSystemsLongDate)
{
    LocaleScope locale("de_DE");
    openOn(QDate(2009, 1, 15));
    EXPECT_EQ(calendar->monthList,
              QStringLiteral("Januar Feb März April Mai Juni Juli August Sep Okt Nov Dez "));
    // Seven initials, one per weekday, Sunday first.
    EXPECT_EQ(calendar->weekList, QStringLiteral("SMDMDFS"));
    // Switches the names to English whatever the locale.
    calendar->useEnglish();
    EXPECT_EQ(calendar->monthList.section(' ', 0, 0), QStringLiteral("Jan"));
    EXPECT_EQ(calendar->monthList.section(' ', 11, 11), QStringLiteral("Dec"));
}

TEST_F(CalendarTest, MonthsTheirFirstCellsAndLastRows)
{
    openOn(QDate(2008, 3, 10));
    // March 2008 begins on a Saturday, the last column of the first day row, cell 21; day 31 is
    // then cell 21 + 30 = 51.
    EXPECT_EQ(calendar->firstDayCell(), 21);
    EXPECT_EQ(calendar->monthLength(), 31);
    EXPECT_EQ(pixel(dayFill(51)), calCanvasClass::dayColor()) << "day 31 sits in row 7, which is drawn";

    calendar->theDate = QDateTime(QDate(2009, 2, 10), QTime(10, 0));
    calendar->repaint();
    // February 2009 begins on a Sunday, cell 15, so its 28 days end at cell 42. The next row,
    // holding cell 44, is drawn empty, and the row holding cell 51 is not drawn.
    EXPECT_EQ(calendar->firstDayCell(), 15);
    EXPECT_EQ(calendar->monthLength(), 28);
    EXPECT_EQ(pixel(dayFill(44)), calCanvasClass::dayColor()) << "row 6 shows an empty bar";
    EXPECT_EQ(pixel(dayFill(51)), calCanvasClass::backgroundColor()) << "row 7 is not drawn";

    calendar->theDate = QDateTime(QDate(2008, 2, 10), QTime(10, 0));
    calendar->repaint();
    // 2008 is a leap year.
    EXPECT_EQ(calendar->monthLength(), 29);
}

TEST_F(CalendarTest, ButtonsStepOneMonth)
{
    openOn(QDate(2009, 1, 31));
    // Cell 1 steps back a month and cell 7 forward, keeping the day number where it fits. Jan 31
    // goes to Dec 31, then Jan 31, then Feb 28, and from there Mar 28, not 31. Each of the five
    // clicks reports one dateChanged.
    clickCell(1);
    EXPECT_EQ(shown(), QStringLiteral("2008-12-31"));
    clickCell(7);
    clickCell(7);
    EXPECT_EQ(shown(), QStringLiteral("2009-02-28")) << "the 31st lands on the new month's last day";
    clickCell(7);
    EXPECT_EQ(shown(), QStringLiteral("2009-03-28"));
    calendar->theDate = QDateTime(QDate(2009, 12, 5), QTime(10, 0));
    clickCell(7);
    EXPECT_EQ(shown(), QStringLiteral("2010-01-05"));
    EXPECT_EQ(events.size(), 5);
    EXPECT_TRUE(events.first().startsWith(QStringLiteral("dateChanged")));
}

TEST_F(CalendarTest, ReleasesPickADayOrToday)
{
    openOn(QDate(2009, 2, 10));
    // Press on the 3rd, release on the 20th: the release counts.
    send(QEvent::MouseButtonPress, centre(17), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, centre(34), Qt::NoButton);
    // Cell 34 is 15 + 19, the 20th. The cell click is reported before the date change.
    EXPECT_EQ(events, (QStringList{"cellClick 34 2009-02-20", "dateChanged 2009-02-20"}));

    events.clear();
    // Cell 10 lies in the weekday row and cell 50 past the 28th, so neither reports anything.
    clickCell(10);
    clickCell(50);
    EXPECT_TRUE(events.isEmpty()) << "weekday initials and empty cells change nothing";
    EXPECT_EQ(pixel(dayFill(34)), calCanvasClass::highlightColor())
        << "the selected day is highlighted again";
    EXPECT_EQ(pixel(dayFill(33)), calCanvasClass::dayColor());

    // Cell 4 sets theDate to the clock's now and reports only dateChanged, with no cellClick.
    clickCell(4);
    EXPECT_EQ(calendar->theDate, clock->now());
    EXPECT_EQ(events, (QStringList{QStringLiteral("dateChanged ") +
                                   clock->now().toString(QStringLiteral("yyyy-MM-dd"))}));
}

TEST_F(CalendarTest, DraggingHighlightsWhatLiesUnderThePointer)
{
    openOn(QDate(2009, 2, 10));
    // A point 4 pixels below the centre of cell 1, read for the previous button's fill colour.
    const QPoint button =
        calendar->cellOrigin(1) + QPoint(calendar->cellSize() / 2, calendar->cellSize() / 2 + 4);
    send(QEvent::MouseButtonPress, centre(20), Qt::LeftButton);
    // Held after pressing on a day, a move over cell 1 makes it the highlighted cell and paints
    // the button in its highlight colour.
    send(QEvent::MouseMove, centre(1), Qt::LeftButton);
    calendar->repaint();
    EXPECT_EQ(calendar->highlightedCell(), 1);
    EXPECT_EQ(pixel(button), calCanvasClass::buttonHighlightColor());

    send(QEvent::MouseMove, centre(50), Qt::LeftButton);
    calendar->repaint();
    // Cell 24 is 15 + 9, the selected 10th, which takes the highlight back while the pointer is
    // over an empty cell.
    EXPECT_EQ(pixel(dayFill(24)), calCanvasClass::highlightColor()) << "over an empty cell the selected day";
    send(QEvent::MouseButtonRelease, centre(50), Qt::NoButton);
    calendar->repaint();
    // After the release the button goes back to its resting colour.
    EXPECT_EQ(pixel(button), calCanvasClass::buttonColor());
}

TEST_F(CalendarTest, TheHelpTagShowsTheSelectedDate)
{
    LocaleScope locale("en_US");
    openOn(QDate(2009, 2, 10));
    send(QEvent::MouseMove, centre(40), Qt::NoButton);
    // The pointer is over cell 40, the 26th, yet the tooltip gives the selected 10th in the
    // locale's long date form.
    EXPECT_EQ(calendar->toolTip(), QStringLiteral("Tuesday, February 10, 2009"));
}

TEST_F(CalendarTest, MonthButtonPictures)
{
    // A 14 by 14 picture with transparent corners outside the disc, white near its centre and the
    // button colour lower down; the last argument swaps in the highlight colour.
    const QImage previous = calendar->button(14, 1, false);
    EXPECT_EQ(previous.size(), QSize(14, 14));
    EXPECT_EQ(qAlpha(previous.pixel(0, 0)), 0) << "the corners lie outside the disc";
    EXPECT_EQ(QColor(previous.pixel(7, 6)), QColor(Qt::white));
    EXPECT_EQ(QColor(previous.pixel(7, 11)), calCanvasClass::buttonColor());
    const QImage next = calendar->button(14, 3, true);
    EXPECT_EQ(QColor(next.pixel(7, 7)), QColor(Qt::white));
    EXPECT_EQ(QColor(next.pixel(7, 2)), calCanvasClass::buttonHighlightColor());
}

} // namespace
