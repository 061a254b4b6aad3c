/*
 * Tests the tag list box: its columns, the SQL its finders build and run, how rows sort,
 * type-to-select, following the tags model, deleting a row's tag, and clicking a label to switch a
 * tag. The fixture pins the keyboard modifiers to none for each test and clears them afterwards.
 * openList() builds a list on the fixture's host window. The helpers read cells back as text or
 * click the viewport directly. Key timing comes from the fixture's clock, and type-to-select
 * measures its bursts against that clock.
 */
#include "TagListFixture.h"
#include "platform/Keyboard.h"
#include "tagboard/HMTagListbox.h"
#include "tagboard/HMTagPicture.h"
#include "tagboard/ovUserAction.h"
#include "tracking/HMTagsModel.h"
#include "tracking/HMTimeSliceRecord.h"
#include "tracking/Models.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTest>

namespace {

class HMTagListboxTest : public taglisttest::TagListTest {
protected:
    void SetUp() override
    {
        TagListTest::SetUp();
        // With no modifier pinned, letters count as typed text unless a test pins Control.
        platform::Keyboard::setModifiersForTesting(Qt::NoModifier);
    }
    void TearDown() override
    {
        // The pinned modifiers are cleared before the base fixture is torn down.
        platform::Keyboard::setModifiersForTesting(std::nullopt);
        TagListTest::TearDown();
    }

    HMTagListbox& openList()
    {
        list = new HMTagListbox(&controls.host);
        list->setObjectName(QStringLiteral("tagslist"));
        list->setGeometry(0, 0, 400, 300);
        controls.showHost();
        return *list;
    }

    // Label, Last Used and Total cells of every row, in row order.
    QStringList rows() const
    {
        // The three cells are joined with '|', so an unused tag reads like 'Beta||'.
        QStringList texts;
        for (int row = 0; row < list->listCount(); ++row)
            texts << list->cell(row, 0) + QLatin1Char('|') + list->cell(row, 1) + QLatin1Char('|') +
                         list->cell(row, 2);
        return texts;
    }

    QStringList selectedLabels() const
    {
        QStringList labels;
        for (const auto& tag : list->selectedTags())
            labels << tag->label();
        return labels;
    }

    void type(const QString& keys)
    {
        // Each character is sent as a separate key click, using its Latin-1 code.
        for (const QChar key : keys)
            QTest::keyClick(list, key.toLatin1());
    }

    // A single click on the viewport; QTest would take quick repeats for double clicks.
    void click(QPoint at)
    {
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // The press carries the left button in its buttons state and the release carries none,
            // as a real click would.
            QMouseEvent event(type, QPointF(at), QPointF(list->viewport()->mapToGlobal(at)), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(list->viewport(), &event);
        }
    }

    HMTagListbox* list = nullptr;
};

TEST_F(HMTagListboxTest, FindersRunTheirStatementsAndListTagsOfTheMainViewByLastUse)
{
    const auto alpha = placedTag(QStringLiteral("Alpha"));
    placedTag(QStringLiteral("Beta")); // never used
    const auto gamma = placedTag(QStringLiteral("Gamma"));
    // Elsewhere is placed in view 2, so the view 1 finders never list it.
    const auto elsewhere = placedTag(QStringLiteral("Elsewhere"), 2);
    const auto epsilon = placedTag(QStringLiteral("Epsilon"));
    slice(alpha, QStringLiteral("2026-03-02 09:00:00"), 5399);
    // A slice whose stop_time is 'NULL' is still running; the join skips it, so Gamma shows empty
    // cells.
    slice(gamma, QStringLiteral("NULL"), 0); // only the running slice
    slice(elsewhere, QStringLiteral("2026-01-10 10:00:00"), 60);
    // Epsilon's two slices sum to 3660 seconds, and its last use is the later of the two.
    slice(epsilon, QStringLiteral("2026-02-20 17:00:00"), 3600);
    slice(epsilon, QStringLiteral("2026-02-25 12:30:00"), 60);

    openList();
    EXPECT_EQ(list->listCount(), 0) << "opening runs no statement";
    EXPECT_EQ(list->heading(0), QStringLiteral("Label"));
    EXPECT_EQ(list->heading(1), QStringLiteral("Last Used"));
    EXPECT_EQ(list->heading(2), QStringLiteral("Total"));

    list->FindAll();
    // The whole statement is compared. The slice_times aggregates give the last use, the counted
    // total and the uncounted slices of each tag. Only tags placed in view 1 are listed, and the
    // lines are split by carriage returns.
    EXPECT_EQ(list->LastSQL(),
              QStringLiteral(
                  "select tags.id as id, label, last_use(slice_times(time_slices.id, start_time, stop_time, "
                  "elapsed_time)) as last_used, counted_total(slice_times(time_slices.id, start_time, "
                  "stop_time, elapsed_time)) as total, uncounted_slices(slice_times(time_slices.id, "
                  "start_time, stop_time, elapsed_time)) as uncounted  from tags, view_items\r"
                  "left join time_tags on tags.id = time_tags.tag_id  \r"
                  "left join time_slices on time_tags.time_slice_id = time_slices.id  and stop_time != "
                  "'NULL'\r"
                  "where tags.id = view_items.tag_id and view_items.view_id = 1\r"
                  "group by tags.id"));
    // Rows come in the order the tags were made; Beta, never used, and Gamma, only running, have
    // empty Last Used and Total cells.
    EXPECT_EQ(rows(), (QStringList{"Alpha|2026-03-02 09:00:00|5399", "Beta||", "Gamma||",
                                   "Epsilon|2026-02-25 12:30:00|3660"}));
    EXPECT_EQ(list->IDofRow(0), alpha->id());

    const QDate monday(2026, 3, 2);
    struct Case {
        const char* finder;
        QDate day;
        QStringList labels;
    };
    // Each finder adds a having clause that compares last_used with the day as text. A time on
    // that same day sorts after the bare day, so 'after' Alpha's day still lists Alpha and
    // 'before' it does not. 'before' the day of Epsilon's last use lists nothing. Tags never used
    // have no last_used, so they drop out of both finders.
    const QList<Case> cases = {
        {"after", monday, {"Alpha"}},       {"after", monday.addDays(-5), {"Alpha", "Epsilon"}},
        {"before", monday, {"Epsilon"}},    {"before", monday.addDays(1), {"Alpha", "Epsilon"}},
        {"before", QDate(2026, 2, 25), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.finder) + " " + c.day.toString(Qt::ISODate).toStdString());
        const bool after = QLatin1String(c.finder) == QLatin1String("after");
        if (after)
            list->FindTagsUsedAfter(c.day);
        else
            list->FindTagsUsedBefore(c.day);
        // Only the tail of the statement is checked here, with '>' for after and '<' for before.
        EXPECT_TRUE(list->LastSQL().endsWith(QStringLiteral("\rgroup by tags.id having last_used %1 '%2'")
                                                 .arg(after ? QLatin1Char('>') : QLatin1Char('<'))
                                                 .arg(c.day.toString(Qt::ISODate))));
        QStringList labels;
        for (int row = 0; row < list->listCount(); ++row)
            labels << list->cell(row, 0);
        EXPECT_EQ(labels, c.labels);
    }
}

TEST_F(HMTagListboxTest, TotalAndLastUsedTexts)
{
    // Totals are whole seconds shown as hours:minutes with minutes rounded down: 5399 s is 89
    // minutes, so 1:29, and 59 s is still 0:00. Hours grow past 99, and empty or non-numeric text
    // reads as 0.
    const QList<std::pair<QString, QString>> totals = {
        {"", "0:00"},     {"0", "0:00"},    {"59", "0:00"},     {"60", "0:01"},       {"3599", "0:59"},
        {"3600", "1:00"}, {"5399", "1:29"}, {"36000", "10:00"}, {"360000", "100:00"}, {"abc", "0:00"},
    };
    for (const auto& [seconds, text] : totals)
        EXPECT_EQ(HMTagListbox::totalText(seconds), text) << seconds.toStdString();

    // An empty last use shows nothing; the two times fall on the day the test treats as today and
    // on the day before it.
    EXPECT_EQ(HMTagListbox::lastUsedText(QString()), QString());
    EXPECT_TRUE(HMTagListbox::lastUsedText(QStringLiteral("2026-03-02 08:15:00"))
                    .startsWith(QStringLiteral("Today, ")));
    EXPECT_TRUE(HMTagListbox::lastUsedText(QStringLiteral("2026-03-01 08:15:00"))
                    .startsWith(QStringLiteral("Yesterday, ")));
}

TEST_F(HMTagListboxTest, SortingByTotalIsNumericAndKeepsEqualTotalsInTheirOrder)
{
    // Three tags share 600 seconds; compared as text, 36000 would sort before 59 and 600.
    const QList<std::pair<const char*, int>> tags = {
        {"A", 600}, {"B", 59}, {"C", 600}, {"D", 36000}, {"E", 600}};
    for (const auto& [label, seconds] : tags)
        slice(placedTag(QLatin1String(label)), QStringLiteral("2026-02-01 10:00:00"), seconds);
    openList();
    list->FindAll();

    // One click on the Total heading sorts ascending by number and keeps A, C and E in the order
    // they were listed.
    list->header()->sectionClicked(2);
    QStringList labels;
    for (int row = 0; row < list->listCount(); ++row)
        labels << list->cell(row, 0);
    EXPECT_EQ(labels, (QStringList{"B", "A", "C", "E", "D"}));

    // A second click reverses the order.
    list->header()->sectionClicked(2);
    labels.clear();
    for (int row = 0; row < list->listCount(); ++row)
        labels << list->cell(row, 0);
    EXPECT_EQ(labels.first(), QStringLiteral("D"));
    EXPECT_EQ(labels.last(), QStringLiteral("B"));
}

TEST_F(HMTagListboxTest, SortingByLabelIgnoresCase)
{
    // In case-insensitive order alpha comes first, although plain code-point order would put
    // capitals first.
    for (const char* label : {"delta", "Bravo", "alpha", "Charlie"})
        placedTag(QLatin1String(label));
    openList();
    list->FindAll();
    list->header()->sectionClicked(0);
    QStringList labels;
    for (int row = 0; row < list->listCount(); ++row)
        labels << list->cell(row, 0);
    EXPECT_EQ(labels, (QStringList{"alpha", "Bravo", "Charlie", "delta"}));
}

TEST_F(HMTagListboxTest, TypeToSelectFollowsBurstsOfKeysOnTheClock)
{
    // In case-insensitive order the labels run apple, Banana, bravo, Brick, cherry.
    for (const char* label : {"cherry", "Brick", "apple", "bravo", "Banana"})
        placedTag(QLatin1String(label));
    openList();
    list->FindAll();
    list->setFocus();

    // b matches Banana first; adding r within the burst makes 'br', first reached at bravo, and
    // then 'bri' reaches Brick.
    type(QStringLiteral("b"));
    EXPECT_EQ(selectedLabels(), QStringList{"Banana"});
    controls.clock->advance(400); // 24 ticks: the same burst
    type(QStringLiteral("r"));
    EXPECT_EQ(selectedLabels(), QStringList{"bravo"});
    // Another 100 ms, counted from the last key rather than the first, keeps the burst going, even
    // though 500 ms have passed since b.
    controls.clock->advance(100);
    type(QStringLiteral("i"));
    EXPECT_EQ(selectedLabels(), QStringList{"Brick"});

    controls.clock->advance(500); // 30 ticks: a new burst
    type(QStringLiteral("c"));
    EXPECT_EQ(selectedLabels(), QStringList{"cherry"});

    controls.clock->advance(1000);
    type(QStringLiteral("z")); // after every label
    EXPECT_EQ(selectedLabels(), QStringList{"cherry"});

    // Keys that are not typed text start the buffer again.
    controls.clock->advance(1000);
    type(QStringLiteral("a"));
    EXPECT_EQ(selectedLabels(), QStringList{"apple"});
    // Down empties the typed buffer, so the next b starts a new search.
    QTest::keyClick(list, Qt::Key_Down);
    controls.clock->advance(100);
    type(QStringLiteral("b"));
    EXPECT_EQ(selectedLabels(), QStringList{"Banana"}) << "without the reset, \"ab\" selects apple";

    // With Control (Command) held, letters are no typing.
    controls.clock->advance(1000);
    platform::Keyboard::setModifiersForTesting(Qt::ControlModifier);
    // Both the pinned modifiers and the event say Control for this one key.
    QTest::keyClick(list, 'c', Qt::ControlModifier);
    platform::Keyboard::setModifiersForTesting(Qt::NoModifier);
    EXPECT_EQ(selectedLabels(), QStringList{"Banana"});
}

TEST_F(HMTagListboxTest, FollowsTheTagsModelAndDeletesARemovedRowsTag)
{
    placedTag(QStringLiteral("Kept"));
    const auto doomed = placedTag(QStringLiteral("Doomed"));
    openList();
    list->FindAll();

    // A tag made after FindAll still shows up, appended last with empty cells, because the list
    // follows the tags model.
    placedTag(QStringLiteral("Fresh"));
    ASSERT_EQ(list->listCount(), 3);
    EXPECT_EQ(rows().last(), QStringLiteral("Fresh||"));

    list->setFocus();
    list->setListIndex(list->rowOfID(doomed->id()));
    // Backspace deletes the selected row's tag: the tag leaves the tags table and its view_items
    // row goes with it.
    QTest::keyClick(list, Qt::Key_Backspace);
    EXPECT_EQ(list->listCount(), 2);
    EXPECT_EQ(fileColumn(QStringLiteral("select label from tags order by id")),
              (QStringList{"Kept", "Fresh"}));
    EXPECT_TRUE(
        fileRows(QStringLiteral("select id from view_items where tag_id = %1").arg(doomed->id())).isEmpty());
}

TEST_F(HMTagListboxTest, ALabelClickSwitchesTheTagOnlyWithAStatusManager)
{
    const auto tag = placedTag(QStringLiteral("Client"));
    openList();
    list->FindAll();
    // Rows are four pixels taller than a pill picture drawn with default settings.
    EXPECT_EQ(list->defaultRowHeight(), HMTagPicture().Picture()->height() + 4);
    // This point lies near the left edge of the first row, on its label.
    const QPoint label(10, list->visualItemRect(list->topLevelItem(0)).center().y());
    // A fresh time slice serves below as the status manager; switching the tag on links the tag to
    // it through time_tags.
    const auto slice = HMTimeSliceRecord::create();
    const QString linked = QStringLiteral("select count(*) from time_tags where tag_id = %1").arg(tag->id());

    click(label);
    EXPECT_EQ(list->listIndex(), 0);
    EXPECT_EQ(fileColumn(linked), QStringList{"0"}) << "without a manager a click only selects";

    // The owner that takes the action performs it; otherwise the list does, unrecorded.
    list->TagStatusManager = slice;
    QList<std::shared_ptr<ovUserAction>> taken;
    // The handler records each action and performs it, and it returns true to take the action.
    list->tagHandlers.PerformUserAction = [&](const std::shared_ptr<ovUserAction>& action) {
        taken << action;
        action->Perform();
        return true;
    };
    // The handled click links the tag to the slice.
    click(label);
    ASSERT_EQ(taken.size(), 1);
    EXPECT_EQ(fileColumn(linked), QStringList{"1"});
    // Without a handler the list performs the action itself: the next click switches the tag off
    // and removes the link, and the row stays selected.
    list->tagHandlers.PerformUserAction = nullptr;
    click(label);
    EXPECT_EQ(fileColumn(linked), QStringList{"0"});
    EXPECT_EQ(list->listIndex(), 0);
}

} // namespace
