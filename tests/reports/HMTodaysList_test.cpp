#include "ReportListsFixture.h"
#include "controls/HMImages.h"
#include "controls/ListButtonCanvas.h"
#include "core/OVEvent.h"
#include "platform/Graphics.h"
#include "records/OVRecordIO.h"
#include "reports/HMTodaysList.h"
#include "support/PaintedText.h"
#include "tagboard/ovUserAction.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <functional>

using reportstest::ReportListsTest;

namespace {

class HMTodaysListTest : public ReportListsTest {
protected:
    // Today's list in the host, its rows area 296 high.
    HMTodaysList* makeList()
    {
        auto* list = new HMTodaysList(host.get());
        list->setObjectName(QStringLiteral("TimeList"));
        list->resize(250, 296 + 2 * list->frameWidth());
        showHost();
        return list;
    }
    static QStringList ids(const HMTodaysList& list)
    {
        QStringList result;
        for (int row = 0; row < list.listCount(); ++row)
            result << QString::number(list.IDofRow(row));
        return result;
    }
    static OVEvent changed(const std::shared_ptr<HMTimeSliceRecord>& slice)
    {
        OVEvent event(HMSession::kActiveSliceChanged);
        event.addNamedParameter(QStringLiteral("value"), OVRecordIO::toVariant(slice));
        return event;
    }
    void SetUp() override
    {
        ReportListsTest::SetUp();
        design = tag(QStringLiteral("Design"));
        client = tag(QStringLiteral("Client A"));
    }
    std::shared_ptr<HMTag> design, client;
};

TEST_F(HMTodaysListTest, OpensWithTodaysSlicesAndNoSelection)
{
    const auto yesterday = slice(at(2026, 12, 12, 9), at(2026, 12, 12, 10), {design});
    const auto morning = slice(at(2026, 12, 13, 9, 15), at(2026, 12, 13, 10, 47), {design});
    const auto untagged = slice(at(2026, 12, 13, 11), at(2026, 12, 13, 12));
    Models::Session()->setTagStatus(client, true);
    const int running = Models::Session()->ActiveSlice()->id();
    HMTodaysList* list = makeList();
    ASSERT_NE(list->Report(), nullptr);
    EXPECT_EQ(list->Report()->name(), QStringLiteral("Today"));
    EXPECT_EQ(list->Report()->id(), -1);
    EXPECT_EQ(ids(*list), (QStringList{QString::number(morning->id()), QString::number(untagged->id()),
                                       QString::number(running)}));
    EXPECT_EQ(list->listIndex(), -1);
    EXPECT_EQ(list->ElapsedTime(0), QStringLiteral("1:32"));
}

// A slice without a tag is one of the day's slices, with a note or without.
TEST_F(HMTodaysListTest, OpensWithTodaysSlicesWithoutATag)
{
    const auto noted = slice(at(2026, 12, 13, 9), at(2026, 12, 13, 9, 30), {}, QStringLiteral("Invoice"));
    const auto bare = slice(at(2026, 12, 13, 10), at(2026, 12, 13, 10, 15));
    HMTodaysList* list = makeList();
    EXPECT_EQ(ids(*list), (QStringList{QString::number(noted->id()), QString::number(bare->id())}));
    EXPECT_EQ(list->ElapsedTime(0), QStringLiteral("0:30"));
    EXPECT_EQ(list->ElapsedTime(1), QStringLiteral("0:15"));
}

// Rows another program stored in another form are today's where their start's moment is: in New
// York, 19:00 at UTC-12 on the 12th is 02:00 on the 13th, and 01:00 at UTC+14 on the 13th is
// 06:00 on the 12th.
TEST_F(HMTodaysListTest, OpensWithTheSlicesStartedTodayWhateverTheFormTheirTimesAreStoredIn)
{
    Models::TimeSlicesModel();
    const auto stored = [this](const char* start, const char* stop) {
        fileExecute(QStringLiteral("insert into time_slices (start_time, stop_time, elapsed_time) values "
                                   "('%1', '%2', '3600')")
                        .arg(QLatin1String(start), QLatin1String(stop)));
        return fileColumn(QStringLiteral("select max(id) from time_slices")).value(0);
    };
    const QString dayBeforeAtItsOffset = stored("2026-12-12T19:00:00-12:00", "2026-12-12T20:00:00-12:00");
    stored("2026-12-13T01:00:00+14:00", "2026-12-13T02:00:00+14:00");
    const QString wall = stored("2026-12-13T08:00:00", "2026-12-13T09:00:00");
    const QString utc = stored("2026-12-13T14:00:00.5Z", "2026-12-13T15:00:00.5Z");
    stored("2026-12-12T23:30:00", "2026-12-13T00:30:00");
    const auto mine = slice(at(2026, 12, 13, 9), at(2026, 12, 13, 9, 30), {design});

    HMTodaysList* list = makeList();

    EXPECT_EQ(ids(*list), (QStringList{dayBeforeAtItsOffset, wall, utc, QString::number(mine->id())}));
    EXPECT_EQ(list->ElapsedTime(0), QStringLiteral("1:00"));
}

// The road of tag switches as the list sees it, one row of the table per switch.
TEST_F(HMTodaysListTest, FollowsTheSessionsEvents)
{
    const auto old = slice(at(2026, 12, 1, 9), at(2026, 12, 1, 10), {design});
    HMTodaysList* list = makeList();
    const auto session = Models::Session();
    session->setTagStatus(design, true); // a new slice: its row, selected
    const int first = session->ActiveSlice()->id();
    EXPECT_EQ(ids(*list), QStringList{QString::number(first)});
    EXPECT_EQ(list->listIndex(), 0);
    list->grab();
    EXPECT_EQ(list->cell(0, 4), QStringLiteral("Design"));

    // Still editable: the same slice, its description read again at the next paint.
    session->setTagStatus(client, true);
    EXPECT_EQ(list->listCount(), 1);
    EXPECT_EQ(list->cell(0, 4), QString());
    list->grab();
    EXPECT_EQ(list->cell(0, 4), QStringLiteral("Design \u00b7 Client A"));

    // Past the editable window: the slice stops and a new one gets the next row.
    clock->advance(31000);
    session->setTagStatus(client, false);
    const int second = session->ActiveSlice()->id();
    EXPECT_EQ(ids(*list), (QStringList{QString::number(first), QString::number(second)}));
    EXPECT_EQ(list->listIndex(), 1);
    EXPECT_FALSE(list->StopTime(0).isEmpty());
    EXPECT_EQ(list->cell(0, 4), QStringLiteral("Design \u00b7 Client A")); // its cache stays
    EXPECT_EQ(list->cell(1, 4), QString());

    // A stop announces no slice: the stopped row stays selected.
    session->StopActiveSlice();
    EXPECT_EQ(list->listIndex(), 1);
    EXPECT_FALSE(list->StopTime(1).isEmpty());

    // A slice without a row (another day's) deselects and selects nothing.
    list->handleOVEvent(changed(old), nullptr);
    EXPECT_EQ(list->listIndex(), -1);
    EXPECT_EQ(list->listCount(), 2);
}

// A tag relabelled or deleted elsewhere (the board, the Tag Summary) shows in every row that
// shows it at once, as a list opened afresh on the same file shows it.
TEST_F(HMTodaysListTest, ARelabelledOrDeletedTagShowsInTheRowsAtOnce)
{
    slice(at(2026, 12, 13, 9), at(2026, 12, 13, 9, 30), {design, client}, QStringLiteral("call"));
    slice(at(2026, 12, 13, 10), at(2026, 12, 13, 10, 30), {design});
    HMTodaysList* list = makeList();
    list->grab();
    ASSERT_EQ(list->cell(0, 4), QStringLiteral("Design \u00b7 Client A : call"));

    design->setLabel(QStringLiteral("Drawing"));
    design->save();
    list->grab();
    EXPECT_EQ(list->cell(0, 4), QStringLiteral("Drawing \u00b7 Client A : call"));
    EXPECT_EQ(list->cell(1, 4), QStringLiteral("Drawing"));

    client->deleteRecord();
    list->grab();
    EXPECT_EQ(list->cell(0, 4), QStringLiteral("Drawing : call"));
}

// A slice brought back by Undo takes its row where the day's order puts it: the list reads as
// a list opened afresh on the same file does.
TEST_F(HMTodaysListTest, ASliceBroughtBackByUndoTakesItsPlaceInTheDay)
{
    slice(at(2026, 12, 13, 9), at(2026, 12, 13, 9, 30), {design});
    const int middle = slice(at(2026, 12, 13, 10), at(2026, 12, 13, 10, 30), {client})->id();
    slice(at(2026, 12, 13, 11), at(2026, 12, 13, 11, 30), {design});
    HMTodaysList* list = makeList();
    std::shared_ptr<ovUserAction> handed;
    list->reportHandlers.PerformUserAction = [&handed](const std::shared_ptr<ovUserAction>& action) {
        action->Perform();
        handed = action;
        return true;
    };
    const auto shown = [](const HMTodaysList& each) {
        QStringList rows;
        for (int row = 0; row < each.listCount(); ++row)
            rows << QString::number(each.IDofRow(row)) + QLatin1Char(' ') + each.StartTime(row);
        return rows;
    };
    const QStringList before = shown(*list);

    list->setListIndex(list->rowOfID(middle));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Backspace);
    ASSERT_TRUE(handed);
    ASSERT_EQ(list->rowOfID(middle), -1);
    handed->Undo();

    EXPECT_EQ(shown(*list), before);
    EXPECT_EQ(list->rowOfID(middle), 1);
    HMTodaysList* fresh = makeList();
    fresh->show(); // the host shows already
    QApplication::processEvents();
    EXPECT_EQ(shown(*list), shown(*fresh));
}

// Counts what a control is told: changes of its enabling, and paints.
class EventCount final : public QObject {
public:
    explicit EventCount(QWidget& watched) { watched.installEventFilter(this); }
    int enablings = 0;
    int paints = 0;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        enablings += event->type() == QEvent::EnabledChange ? 1 : 0;
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// The selection goes from the old slice's row to the new one's in one step: the list's
// buttons stay enabled all along, and paint with the window's next paint, not during the
// switch.
TEST_F(HMTodaysListTest, ANewSliceMovesTheSelectionInOneStep)
{
    const auto old = slice(at(2026, 12, 1, 9), at(2026, 12, 1, 10), {design});
    HMTodaysList* list = makeList();
    auto* remove = new ListButtonCanvas(host.get());
    remove->action = QStringLiteral("remove");
    remove->setGeometry(10, 320, 32, 32);
    remove->show();
    list->bindTo(*remove);
    const auto session = Models::Session();
    session->setTagStatus(design, true);
    ASSERT_EQ(list->listIndex(), 0);
    ASSERT_TRUE(remove->isEnabled());
    QApplication::processEvents();

    const EventCount seen(*remove);
    clock->advance(31000);
    session->setTagStatus(client, true); // a new slice
    EXPECT_EQ(list->listIndex(), 1);
    EXPECT_EQ(list->selCount(), 1);
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_EQ(seen.enablings, 0);
    EXPECT_EQ(seen.paints, 0);

    // A slice without a row clears the selection, and the buttons show it at the next paint.
    session->StopActiveSlice();
    list->handleOVEvent(changed(old), nullptr);
    EXPECT_EQ(list->listIndex(), -1);
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_EQ(seen.paints, 0);
    QApplication::processEvents();
    EXPECT_GE(seen.paints, 1);
}

TEST_F(HMTodaysListTest, TheActiveRowIsScrolledIntoViewOnlyWhenBelowTheList)
{
    QList<std::shared_ptr<HMTimeSliceRecord>> slices;
    for (int hour = 0; hour < 12; ++hour)
        slices << slice(at(2026, 12, 13, hour), at(2026, 12, 13, hour, 30), {design});
    HMTodaysList* list = makeList();
    ASSERT_EQ(list->listCount(), 12);
    ASSERT_EQ(list->viewport()->height(), 296);
    struct Case {
        int row;
        int scroll;
    };
    for (const Case& each : {Case{5, 0}, Case{6, 1}, Case{10, 5}, Case{0, 5}}) {
        list->handleOVEvent(changed(slices.at(each.row)), nullptr);
        EXPECT_EQ(list->listIndex(), each.row);
        EXPECT_EQ(list->scrollPosition(), each.scroll) << each.row;
        if (each.row == 6)
            list->setScrollPosition(0);
    }
}

TEST_F(HMTodaysListTest, RowsArePaintedInTheirColoursOverTheRowPictures)
{
    slice(at(2026, 12, 13, 9, 15), at(2026, 12, 13, 10, 47), {design}, QStringLiteral("Kick-off"));
    slice(at(2026, 12, 13, 11), at(2026, 12, 13, 12), {client});
    HMTodaysList* list = makeList();
    list->setListIndex(1);
    const QImage picture = list->viewport()->grab().toImage();
    if (!qEnvironmentVariableIsEmpty("HM_TODAY_SHOT"))
        picture.save(qEnvironmentVariable("HM_TODAY_SHOT"));
    auto count = [&picture](int top, int bottom, const QColor& colour) {
        int found = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < picture.width(); ++x)
                found += QColor(picture.pixel(x, y)) == colour ? 1 : 0;
        }
        return found;
    };
    auto near = [&picture](int top, int bottom, const std::function<bool(const QColor&)>& test) {
        int found = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < picture.width(); ++x)
                found += test(QColor(picture.pixel(x, y))) ? 1 : 0;
        }
        return found;
    };
    const QColor black(0, 0, 0), grey(99, 99, 99);
    // Row 0: the first line in black, the second in grey; glyph edges blend into the picture,
    // so only whole pixels of each colour count.
    EXPECT_GT(count(0, 22, black), 10);
    EXPECT_LT(count(0, 22, grey), count(0, 22, black) / 5);
    EXPECT_GT(count(24, 48, grey), 3);
    EXPECT_EQ(count(24, 48, black), 0);
    // Row 1, selected: both lines white on the selected picture.
    EXPECT_GT(
        near(48, 72, [](const QColor& c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; }), 10);
    EXPECT_GT(
        near(72, 96, [](const QColor& c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; }), 10);
    EXPECT_EQ(count(48, 96, black), 0);
    EXPECT_EQ(count(48, 96, grey), 0);
    // Below the rows: flat E5E5E5.
    EXPECT_EQ(QColor(picture.pixel(10, 200)), QColor(0xE5, 0xE5, 0xE5));
    // The row pictures lie under the rows, stretched over each (sampled right of the texts).
    for (const bool selected : {false, true}) {
        QImage expected(picture.width(), 48, QImage::Format_RGB32);
        QPainter painter(&expected);
        HMImages::drawListBackground(painter, expected.rect(), selected, true);
        painter.end();
        const QColor want(expected.pixel(picture.width() - 3, 30));
        const QColor got(picture.pixel(picture.width() - 3, (selected ? 48 : 0) + 30));
        EXPECT_NEAR(got.red(), want.red(), 8);
        EXPECT_NEAR(got.green(), want.green(), 8);
        EXPECT_NEAR(got.blue(), want.blue(), 8);
        EXPECT_NE(want, QColor(0xE5, 0xE5, 0xE5));
    }
}

// Today's slices as another program or a damaged file left them: each row shows the times that
// read and no elapsed time of its own, every row paints, and the user is told once.
TEST_F(HMTodaysListTest, SlicesWhoseTimesCannotBeReadShowNoTimeAndAreTold)
{
    const auto good = slice(at(2026, 12, 13, 8), at(2026, 12, 13, 9), {design});
    QList<std::pair<std::shared_ptr<HMTimeSliceRecord>, const char*>> damaged;
    for (const char* change : {"elapsed_time = 'abc'", "elapsed_time = NULL", "elapsed_time = 1.0e19",
                               "elapsed_time = -60", "stop_time = 'garbage'"}) {
        const int hour = 9 + int(damaged.size());
        damaged.append({slice(at(2026, 12, 13, hour), at(2026, 12, 13, hour, 30), {design}), change});
        fileExecute(QStringLiteral("update time_slices set %1 where id = %2")
                        .arg(QLatin1String(change))
                        .arg(damaged.last().first->id()));
    }
    trackingtest::LogRecorder log;
    HMTodaysList* list = makeList();
    list->resize(250, 48 * 7 + 2 * list->frameWidth());
    ASSERT_EQ(list->listCount(), 6);
    EXPECT_EQ(list->ElapsedTime(list->rowOfID(good->id())), QStringLiteral("1:00"));
    for (const auto& [slice, change] : damaged) {
        const int row = list->rowOfID(slice->id());
        EXPECT_EQ(list->ElapsedTime(row), QString()) << change;
        EXPECT_EQ(list->StopTime(row).isEmpty(), QLatin1String(change).startsWith(QLatin1String("stop")))
            << change;
    }
    testsupport::PaintedText painted(list->viewport()->size());
    list->viewport()->render(&painted);
    // Each row's first line, its elapsed time right after it when it has one, then its tags.
    QStringList elapsed;
    static const QRegularExpression after(QStringLiteral("[AP]M(-?[0-9]+:-?[0-9]+)Design"));
    for (auto found = after.globalMatch(painted.text()); found.hasNext();)
        elapsed << found.next().captured(1);
    EXPECT_EQ(painted.text().count(QStringLiteral("Design")), 6) << painted.text().toStdString();
    EXPECT_EQ(elapsed, QStringList{QStringLiteral("1:00")}) << painted.text().toStdString();
    EXPECT_EQ(log.messages.count(QStringLiteral(
                  "Time slices of the report \"Today\" that show no time and count nothing in its total: 5 "
                  "(stored times that cannot be read: 4; a negative elapsed time: 1). Correct or remove "
                  "them to count them.")),
              1)
        << log.messages.join(QLatin1Char('\n')).toStdString();
}

// A note of a million letters shows as the start of its row's two lines: a paint lays out
// no more of it than the row can show, while the row still holds the whole of it.
TEST_F(HMTodaysListTest, ALongNoteIsLaidOutOnlyAsFarAsItsRowShows)
{
    QString words;
    while (words.size() < 1'000'000)
        words += QStringLiteral("client call about the spring campaign ");
    const QList<std::pair<const char*, QString>> notes{{"words", words},
                                                       {"lines", QStringLiteral("x\n").repeated(500'000)},
                                                       {"no break", QString(1'000'000, QLatin1Char('m'))}};
    for (const auto& [shape, note] : notes) {
        const auto made = slice(at(2026, 12, 13, 9), at(2026, 12, 13, 10), {design}, note);
        HMTodaysList* list = makeList();
        list->show();
        QApplication::processEvents();
        testsupport::PaintedText painted(list->viewport()->size());
        list->viewport()->render(&painted);
        const QString description = QStringLiteral("Design : ") + note;
        EXPECT_TRUE(list->cell(0, 4) == description) << shape;
        // Lines are drawn without the breaks and blanks that end them.
        const auto letters = [](QString text) {
            return text.remove(QLatin1Char(' ')).remove(QLatin1Char('\n')).remove(QChar::LineSeparator);
        };
        const QString shown = letters(painted.text());
        const qsizetype start = shown.indexOf(QStringLiteral("Design:"));
        ASSERT_GE(start, 0) << shape;
        EXPECT_TRUE(letters(description).startsWith(shown.mid(start))) << shape;
        EXPECT_LT(painted.text().size(), 5000) << shape;
        delete list;
        made->deleteRecord();
    }
}

TEST_F(HMTodaysListTest, AtMidnightTheListShowsTheNewDay)
{
    setNow(at(2026, 12, 13, 23, 59, 40));
    slice(at(2026, 12, 13, 9), at(2026, 12, 13, 10), {design});
    Models::Session()->setTagStatus(client, true);
    HMTodaysList* list = makeList();
    EXPECT_EQ(list->listCount(), 2);
    clock->advance(30000);
    ASSERT_EQ(list->listCount(), 1);
    EXPECT_TRUE(list->cell(0, 0).startsWith(QStringLiteral("2026-12-14 00:00:")))
        << list->cell(0, 0).toStdString();
    EXPECT_EQ(list->cell(0, 4), QStringLiteral("Client A"));
}

// After each change of day the list holds the new day's slices alone, beginning with the one
// that continues the running slice from the day's first moment: after a day that lacked its
// last hour, on a day that holds an hour twice, and after a month asleep, which wakes on the
// same day of the month.
TEST_F(HMTodaysListTest, AfterEveryChangeOfDayTheListHoldsTheNewDayAlone)
{
    const struct {
        const char* what;
        const char* zone;
        QDate day;
        QTime evening;
        qint64 asleepDays; // 0: awake across midnight
        const char* firstOfTheDay;
    } cases[] = {
        {"Nuuk, whose day lacks 23:00 to 23:59", "America/Nuuk", QDate(2025, 3, 29), QTime(22, 59, 30), 0,
         "2025-03-30 00:00:00"},
        {"a month asleep", "Europe/Berlin", QDate(2026, 3, 2), QTime(21, 0), 31, "2026-04-02 00:00:00"},
        {"Berlin, whose day holds 02:00 to 02:59 twice", "Europe/Berlin", QDate(2026, 10, 24),
         QTime(23, 59, 30), 0, "2026-10-25 00:00:00"},
    };
    // In the order of time: "Today" has no end, and a later case must not see the slices of an
    // earlier one as written ahead.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const testsupport::LocalZone zone(c.zone);
        setNow(QDateTime(c.day, c.evening));
        clock->advance(7000); // the midnight timer takes the new date in, its second test after the jump
        const auto session = Models::Session();
        session->setTagStatus(client, true);
        const int evening = session->ActiveSlice()->id();
        HMTodaysList* list = makeList();
        ASSERT_EQ(ids(*list), QStringList{QString::number(evening)});

        if (c.asleepDays > 0)
            clock->sleep(c.asleepDays * 24 * 3600 * 1000);
        clock->advance(30000);

        ASSERT_EQ(list->listCount(), 1);
        EXPECT_NE(list->IDofRow(0), evening);
        EXPECT_EQ(list->cell(0, 0), QString::fromLatin1(c.firstOfTheDay));
        EXPECT_EQ(list->cell(0, 4), QStringLiteral("Client A"));
        session->StopActiveSlice();
        delete list;
        host->hide(); // the next list opens when the host shows again
    }
}

// Where the clocks jump from 00:00 to 01:00, today's list holds that day's slices alone,
// when it opens and after the midnight that begins the day at 01:00.
TEST_F(HMTodaysListTest, ADayWithoutMidnightListsOnlyItsOwnSlices)
{
    const testsupport::LocalZone santiago("America/Santiago");
    slice(at(2025, 9, 5, 9), at(2025, 9, 5, 10), {design});
    const auto lastEvening = slice(at(2025, 9, 6, 22), at(2025, 9, 6, 23), {design});
    // Written ahead, as an edit of the slices can: "Today" has no end.
    const auto morning = slice(at(2025, 9, 7, 9), at(2025, 9, 7, 10), {client});
    setNow(at(2025, 9, 6, 23, 59, 40));
    HMTodaysList* list = makeList();
    EXPECT_EQ(ids(*list), (QStringList{QString::number(lastEvening->id()), QString::number(morning->id())}));

    clock->advance(30000);
    ASSERT_EQ(platform::DateText::sqlDateTime(platform::DateText::now()),
              QStringLiteral("2025-09-07 01:00:10"));
    EXPECT_EQ(ids(*list), QStringList{QString::number(morning->id())});
}

} // namespace
