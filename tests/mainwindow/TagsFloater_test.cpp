#include "SheetAnswers.h"
#include "core/CommonStrings.h"
#include "mainwindow/TagsFloater.h"
#include "platform/Dialogs.h"
#include "platform/GuiTestSupport.h"
#include "platform/LocalizedText.h"
#include "platform/WindowList.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "shell/AppFixture.h"
#include "shell/WindowMenuItem.h"
#include "support/PaintedText.h"
#include "tagboard/HMTagListbox.h"
#include "tagboard/TagListFixture.h"
#include "tracking/HMTagsModel.h"
#include "tracking/Models.h"
#include "tracking/SliceTimes.h"

#include <QApplication>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

namespace {

// The Tags window over the program's own data file, with empty display preferences.
class TagsFloaterTest : public taglisttest::TagListTest {
protected:
    void TearDown() override
    {
        platform::Dialogs::setModalAnswerer(nullptr);
        closeWindow();
        TagListTest::TearDown();
    }

    void answerSheets(const QString& caption) { sheettest::answerSheets(caption, asked); }
    QStringList asked;

    TagsFloater& open()
    {
        TagsFloater& window = TagsFloater::instance();
        QCoreApplication::processEvents();
        return window;
    }
    static void closeWindow()
    {
        if (TagsFloater* window = TagsFloater::existing())
            window->close();
        guitest::settle();
    }

    static std::shared_ptr<OVModel> prefs() { return OVModelGlobals::displayPrefsModel(); }
    static QString storedBounds() { return prefs()->OVValue(QStringLiteral("Tags")).toString(); }

    // Four tags with a finished slice each, in label order.
    void fourTags()
    {
        for (const char* label : {"Admin", "Billing", "Coding", "Design"})
            slice(placedTag(QString::fromLatin1(label)), QStringLiteral("2026-02-27 17:00:00"), 3600);
    }
    QStringList storedLabels() { return fileColumn(QStringLiteral("select label from tags order by label")); }
    static QStringList listedLabels(const HMTagListbox& list)
    {
        QStringList labels;
        for (int row = 0; row < list.listCount(); ++row)
            labels << list.cell(row, 0);
        labels.sort();
        return labels;
    }
    // A slice of the tag as the file holds it, each time given as SQL: a quoted text, a
    // number or NULL.
    void storedSlice(const std::shared_ptr<HMTag>& tag, const char* start, const char* stop,
                     const char* elapsed)
    {
        fileExecute(QStringLiteral("insert into time_slices (start_time, stop_time, elapsed_time) values "
                                   "(%1, %2, %3)")
                        .arg(QLatin1String(start), QLatin1String(stop), QLatin1String(elapsed)));
        fileExecute(QStringLiteral("insert into time_tags (tag_id, time_slice_id) "
                                   "values (%1, (select max(id) from time_slices))")
                        .arg(tag->id()));
    }
    static void selectLabels(HMTagListbox& list, const QStringList& labels)
    {
        list.setListIndex(-1);
        for (int row = 0; row < list.listCount(); ++row)
            list.setRowSelected(row, labels.contains(list.cell(row, 0)));
    }
    // The row of the label selected alone, and Backspace on the list.
    static void backspaceOn(HMTagListbox& list, const QString& label)
    {
        selectLabels(list, {label});
        QTest::keyClick(&list, Qt::Key_Backspace);
        QApplication::processEvents();
    }
};

TEST_F(TagsFloaterTest, OneWindowMadeOnFirstUseWithItsListFilledFromTheDataFile)
{
    fourTags();
    EXPECT_EQ(TagsFloater::existing(), nullptr);
    TagsFloater& window = open();
    EXPECT_EQ(&TagsFloater::instance(), &window) << "asking again brings up the same window";
    EXPECT_EQ(TagsFloater::existing(), &window);
    EXPECT_TRUE(window.isOpen());
    EXPECT_EQ(window.title(), QStringLiteral("Tags"));
    EXPECT_EQ(window.size(), QSize(530, 317));
    EXPECT_EQ(window.minimumSize(), QSize(64, 64));
    EXPECT_FALSE(window.hasZoomBox());
    EXPECT_TRUE(window.hasMinimizeBox());
    EXPECT_EQ(platform::WindowList::frontToBack().count(&window), 1);

    HMTagListbox& list = window.tagslist();
    EXPECT_EQ(list.objectName(), QStringLiteral("tagslist"));
    EXPECT_EQ(list.geometry(), QRect(-1, -1, 532, 305));
    EXPECT_EQ(list.columnWidths(), QStringLiteral("*,200,80"));
    EXPECT_TRUE(list.hasHeading());
    EXPECT_EQ(list.selectionType(), platform::ListBox::SelectionType::Multiple);
    EXPECT_FALSE(list.dragReorder());
    EXPECT_TRUE(list.dragEnabled());
    EXPECT_EQ(list.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(listedLabels(list), storedLabels());
    EXPECT_EQ(list.cell(0, 2), QStringLiteral("3600")) << "the total of the tag's slice";

    // Closing discards the window; the next request makes a fresh one.
    QPointer<TagsFloater> first = &window;
    window.close();
    guitest::settle();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(TagsFloater::existing(), nullptr);
    EXPECT_EQ(listedLabels(open().tagslist()), storedLabels());
}

TEST_F(TagsFloaterTest, ThePositionIsKeptBetweenOpeningsButNotTheSize)
{
    // A screen that holds the window's bounds below.
    const guitest::ScreensForTest screens({{QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 800)}});
    TagsFloater& window = open();
    window.setGeometry(120, 90, 700, 500);
    QCoreApplication::processEvents();
    window.close();
    guitest::settle();
    EXPECT_EQ(storedBounds(), QStringLiteral("120,90,700,500"));

    TagsFloater& again = open();
    EXPECT_EQ(again.geometry(), QRect(120, 90, 530, 317));
}

TEST_F(TagsFloaterTest, UnusableStoredBoundsLeaveTheDefaultPlacement)
{
    const QPoint placement = open().pos();
    closeWindow();
    for (const char* stored : {"", "abc", "0,0,300,200", "-5000,-5000,300,200", "99999,99999,300,200"}) {
        prefs()->setOVValue(QStringLiteral("Tags"), QString::fromLatin1(stored));
        TagsFloater& window = open();
        EXPECT_EQ(window.pos(), placement) << stored;
        EXPECT_EQ(window.size(), QSize(530, 317)) << stored;
        closeWindow();
    }
}

TEST_F(TagsFloaterTest, TheListFollowsTheWindowAndLeavesTheStripBelowFree)
{
    TagsFloater& window = open();
    for (const QSize size : {QSize(800, 600), QSize(200, 100), QSize(530, 317)}) {
        window.resize(size);
        QCoreApplication::processEvents();
        const QRect list = window.tagslist().geometry();
        EXPECT_EQ(list, QRect(-1, -1, size.width() + 2, size.height() - 12))
            << size.width() << 'x' << size.height();
        EXPECT_EQ(window.content()->height() - list.bottom() - 1, 13) << size.width() << 'x' << size.height();
    }
}

// Select All takes every row; Clear deletes the tags of the selected rows, unless they are
// all of them: removing every row at once would leave the tags, so nothing goes.
TEST_F(TagsFloaterTest, SelectAllAndClearFromTheEditMenu)
{
    fourTags();
    answerSheets(CommonStrings::kRemove());
    HMTagListbox& list = open().tagslist();
    ASSERT_TRUE(list.handleMenuCommand(QStringLiteral("EditSelectAll")));
    EXPECT_EQ(list.selCount(), 4);

    struct Step {
        QStringList selected;
        QStringList left;
    };
    const Step steps[] = {
        {{"Admin", "Billing", "Coding", "Design"}, {"Admin", "Billing", "Coding", "Design"}},
        {{"Billing"}, {"Admin", "Coding", "Design"}},
        {{"Admin", "Design"}, {"Coding"}},
    };
    for (const Step& step : steps) {
        selectLabels(list, step.selected);
        ASSERT_EQ(list.selCount(), step.selected.size());
        EXPECT_TRUE(list.handleMenuCommand(QStringLiteral("EditClear")));
        EXPECT_EQ(storedLabels(), step.left) << step.selected.join(',').toStdString();
        EXPECT_EQ(listedLabels(list), step.left) << step.selected.join(',').toStdString();
    }
}

// Rows are copies of the tags: one deleted elsewhere, or gone from the file behind the
// models' back, must leave a list that still removes rows.
TEST_F(TagsFloaterTest, TagsThatVanishWhileTheWindowIsOpenDoNotJamIt)
{
    fourTags();
    answerSheets(CommonStrings::kRemove());
    HMTagListbox& list = open().tagslist();
    const auto billing = Models::TagsModel()->Table()->getRecord(
        fileColumn(QStringLiteral("select id from tags where label = 'Billing'")).value(0).toInt());
    ASSERT_TRUE(billing);
    billing->deleteRecord();
    EXPECT_EQ(listedLabels(list), (QStringList{"Admin", "Coding", "Design"}));

    fileExecute(QStringLiteral("delete from tags where label = 'Coding'"));
    selectLabels(list, {"Coding"});
    list.handleMenuCommand(QStringLiteral("EditClear"));
    EXPECT_EQ(listedLabels(list), (QStringList{"Admin", "Design"}));
    selectLabels(list, {"Design"});
    list.handleMenuCommand(QStringLiteral("EditClear"));
    EXPECT_EQ(storedLabels(), QStringList{"Admin"});
    EXPECT_EQ(listedLabels(list), QStringList{"Admin"});
}

// Backspace deletes a tag from the file; the time slices that carry it would lose it, and the
// reports with them. Such a tag goes only after a question that says how many slices carry
// it, and then leaves no link behind that names nothing; a tag nothing carries goes at once.
TEST_F(TagsFloaterTest, DeletingATagThatSlicesCarryAsksFirstAndLeavesNoLinkBehind)
{
    const auto meetings = placedTag(QStringLiteral("Meetings"));
    const auto email = placedTag(QStringLiteral("Email"));
    placedTag(QStringLiteral("Spare"));
    slice(meetings, QStringLiteral("2026-02-27 17:00:00"), 3600);
    slice(email, QStringLiteral("2026-02-27 18:00:00"), 600);
    fileExecute(
        QStringLiteral("insert into time_tags (tag_id, time_slice_id) values (%1, 2)").arg(meetings->id()));
    const QStringList links =
        fileColumn(QStringLiteral("select tag_id || '-' || time_slice_id from time_tags"));
    HMTagListbox& list = open().tagslist();
    list.setFocus();
    const auto backspace = [&list](const QString& label) { backspaceOn(list, label); };

    answerSheets(CommonStrings::cancelbutton());
    backspace(QStringLiteral("Meetings"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(HMTagListbox::kDeleteUsedTags())) << asked[0].toStdString();
    EXPECT_TRUE(asked[0].contains(QStringLiteral("2 time slices carry them"))) << asked[0].toStdString();
    EXPECT_EQ(storedLabels(), (QStringList{"Email", "Meetings", "Spare"}));
    EXPECT_EQ(fileColumn(QStringLiteral("select tag_id || '-' || time_slice_id from time_tags")), links);
    EXPECT_EQ(listedLabels(list), storedLabels());

    answerSheets(CommonStrings::kRemove());
    backspace(QStringLiteral("Meetings"));
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(storedLabels(), (QStringList{"Email", "Spare"}));
    EXPECT_EQ(fileColumn(QStringLiteral("select tag_id || '-' || time_slice_id from time_tags")),
              QStringList{QStringLiteral("%1-2").arg(email->id())});
    EXPECT_EQ(listedLabels(list), storedLabels());

    // One slice is named in the singular; a tag nothing carries goes without a word.
    answerSheets(CommonStrings::cancelbutton());
    backspace(QStringLiteral("Email"));
    ASSERT_EQ(asked.size(), 3);
    EXPECT_TRUE(asked[2].contains(HMTagListbox::kCarriedBySlice())) << asked[2].toStdString();
    backspace(QStringLiteral("Spare"));
    EXPECT_EQ(asked.size(), 3);
    EXPECT_EQ(storedLabels(), QStringList{"Email"});
    EXPECT_EQ(fileColumn(
                  QStringLiteral("select count(*) from time_tags where tag_id not in (select id from tags)")),
              QStringList{QStringLiteral("0")});
}

// Saved reports that require a tag select by it: deleting it asks first, also when no slice
// carries it, names the reports beside the slices and what they become, and then takes the
// requirement out of them, so that no report is left requiring a tag that is not there.
TEST_F(TagsFloaterTest, DeletingATagThatSavedReportsRequireAsksFirstAndTakesItOutOfThem)
{
    const auto meetings = placedTag(QStringLiteral("Meetings"));
    const auto email = placedTag(QStringLiteral("Email"));
    const auto planned = placedTag(QStringLiteral("Planned"));
    slice(meetings, QStringLiteral("2026-02-27 17:00:00"), 3600);
    slice(email, QStringLiteral("2026-02-27 18:00:00"), 600);
    QStringList reportIDs;
    const auto report = [&](const char* name, const QList<std::shared_ptr<HMTag>>& required) {
        fileExecute(QStringLiteral("insert into reports (name, date_selection) values ('%1', 0)")
                        .arg(QLatin1String(name)));
        reportIDs << fileColumn(QStringLiteral("select max(id) from reports")).value(0);
        for (const auto& tag : required)
            fileExecute(QStringLiteral("insert into report_tags (report_id, tag_id) values (%1, %2)")
                            .arg(reportIDs.last())
                            .arg(tag->id()));
    };
    report("Meetings only", {meetings});
    report("Meetings and Email", {meetings, email});
    report("Planned work", {planned});
    const QString requirements =
        QStringLiteral("select report_id || '-' || tag_id from report_tags order by id");
    const QStringList before = fileColumn(requirements);
    HMTagListbox& list = open().tagslist();
    list.setFocus();
    const auto backspace = [&list](const QString& label) { backspaceOn(list, label); };

    // Only a report requires Planned: it is asked about all the same.
    answerSheets(CommonStrings::cancelbutton());
    backspace(QStringLiteral("Planned"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(HMTagListbox::kRequiredByReport())) << asked[0].toStdString();
    EXPECT_FALSE(asked[0].contains(QStringLiteral("time slice carr"))) << asked[0].toStdString();
    EXPECT_EQ(storedLabels(), (QStringList{"Email", "Meetings", "Planned"}));
    EXPECT_EQ(fileColumn(requirements), before);

    // Meetings: one slice and two reports, both named with what becomes of them.
    backspace(QStringLiteral("Meetings"));
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[1].contains(HMTagListbox::kCarriedBySlice())) << asked[1].toStdString();
    EXPECT_TRUE(
        asked[1].contains(QStringLiteral("2 saved reports require them. Deleting them takes them out of "
                                         "the tags those reports require, so they also list time "
                                         "slices without them.")))
        << asked[1].toStdString();
    answerSheets(CommonStrings::kRemove());
    backspace(QStringLiteral("Meetings"));
    EXPECT_EQ(storedLabels(), (QStringList{"Email", "Planned"}));
    EXPECT_EQ(fileColumn(requirements),
              (QStringList{reportIDs[1] + QLatin1Char('-') + QString::number(email->id()),
                           reportIDs[2] + QLatin1Char('-') + QString::number(planned->id())}));
    backspace(QStringLiteral("Planned"));
    EXPECT_EQ(fileColumn(requirements),
              (QStringList{reportIDs[1] + QLatin1Char('-') + QString::number(email->id())}));
    EXPECT_EQ(fileColumn(QStringLiteral("select count(*) from reports")), QStringList{QStringLiteral("3")})
        << "the reports stay";
}

TEST_F(TagsFloaterTest, AClickOnARowSelectsItAndSwitchesNoTag)
{
    fourTags();
    HMTagListbox& list = open().tagslist();
    const QString links = QStringLiteral("select count(*) from time_tags");
    const QStringList before = fileColumn(links);
    const QPoint label(12, list.visualItemRect(list.topLevelItem(1)).center().y());
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(label), QPointF(list.viewport()->mapToGlobal(label)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(list.viewport(), &event);
    }
    EXPECT_EQ(list.listIndex(), 1);
    EXPECT_EQ(list.TagStatusManager, nullptr);
    EXPECT_EQ(fileColumn(links), before);
}

// Slices as another program or a damaged file left them: each tag's total counts only what
// every report counts, its last use is its latest stop that reads as a date, every cell paints,
// and the user is told once how many slices count nothing and why.
TEST_F(TagsFloaterTest, SlicesWhoseTimesCannotBeReadCountNothingInTheTotalsAndAreTold)
{
    const auto email = placedTag(QStringLiteral("Email"));
    const auto backwards = placedTag(QStringLiteral("Backwards"));
    const auto huge = placedTag(QStringLiteral("Huge"));
    const auto add = [this](auto... values) { storedSlice(values...); };
    add(email, "'2026-02-27 09:00:00'", "'2026-02-27 10:00:00'", "3600");
    add(email, "'2026-02-27 11:00:00'", "'2026-02-27 12:00:00'", "'abc'");
    add(email, "'2026-02-27 13:00:00'", "'2026-02-27 14:00:00'", "NULL");
    add(email, "'2026-02-27 15:00:00'", "'2026-02-27 16:00:00'", "1.0e19");
    add(email, "'2026-02-28 15:00:00'", "'garbage'", "-3180");
    add(backwards, "'2026-02-26 09:01:00'", "'2026-02-26 09:00:00'", "-60");
    add(huge, "'2026-02-25 09:00:00'", "'2026-02-25 10:00:00'", "1.0e19");
    trackingtest::LogRecorder log;

    HMTagListbox& list = open().tagslist();
    ASSERT_EQ(list.listCount(), 3);
    QStringList shown;
    for (int row = 0; row < list.listCount(); ++row) {
        shown << list.cell(row, 0) + QLatin1Char('|') + HMTagListbox::lastUsedText(list.cell(row, 1)) +
                     QLatin1Char('|') + HMTagListbox::totalText(list.cell(row, 2));
    }
    shown.sort();
    const QString friday = QLocale().toString(QTime(16, 0), QLocale::ShortFormat);
    const QString thursday = QLocale().toString(QTime(9, 0), QLocale::ShortFormat);
    const QString wednesday = QLocale().toString(QTime(10, 0), QLocale::ShortFormat);
    EXPECT_EQ(shown,
              (QStringList{"Backwards|Thursday, " + thursday + "|0:00", "Email|Friday, " + friday + "|1:00",
                           "Huge|Wednesday, " + wednesday + "|0:00"}));
    // Every cell paints, without an error.
    testsupport::PaintedText painted(list.viewport()->size());
    list.viewport()->render(&painted);
    EXPECT_TRUE(painted.text().contains(QStringLiteral("1:00"))) << painted.text().toStdString();
    EXPECT_FALSE(painted.text().contains(QStringLiteral("-1:-1"))) << painted.text().toStdString();
    EXPECT_FALSE(painted.text().contains(QStringLiteral("garbage"))) << painted.text().toStdString();

    const QString told = QStringLiteral(
        "Time slices of the tags listed that show no time and count nothing in their totals: 6 (stored "
        "times that cannot be read: 5; a negative elapsed time: 1). Correct or remove them to count them.");
    EXPECT_EQ(log.messages.count(told), 1) << log.messages.join(QLatin1Char('\n')).toStdString();
}

// A slice linked twice to a tag carries it once and counts once in its total, as in a report:
// whether the second link comes right after the first or after links to other slices.
TEST_F(TagsFloaterTest, ASliceLinkedTwiceToATagCountsOnceInItsTotal)
{
    const auto billing = placedTag(QStringLiteral("Billing"));
    const auto coding = placedTag(QStringLiteral("Coding"));
    storedSlice(billing, "'2026-02-27 09:00:00'", "'2026-02-27 10:00:00'", "3600");
    storedSlice(billing, "'2026-02-27 11:00:00'", "'2026-02-27 11:30:00'", "1800");
    storedSlice(coding, "'2026-02-27 12:00:00'", "'2026-02-27 12:10:00'", "600");
    const auto link = [this](const std::shared_ptr<HMTag>& tag, int slice) {
        fileExecute(QStringLiteral("insert into time_tags (tag_id, time_slice_id) values (%1, %2)")
                        .arg(tag->id())
                        .arg(slice));
    };
    link(billing, 1);
    link(coding, 3);

    HMTagListbox& list = open().tagslist();
    QStringList totals;
    for (int row = 0; row < list.listCount(); ++row)
        totals << list.cell(row, 0) + QLatin1Char('|') + list.cell(row, 2);
    totals.sort();
    EXPECT_EQ(totals, (QStringList{"Billing|5400", "Coding|600"}));
}

// Slices that each count, adding up past the largest count of seconds: that tag's total shows
// no time rather than a wrong one, and the user is told which tag; a total just below the
// limit still shows.
TEST_F(TagsFloaterTest, ATotalTooLargeToBeATimeShowsNoneAndIsToldByName)
{
    // 2^63 - 1024 s: the largest elapsed time a slice counts whole.
    const char* const largest = "9223372036854774784";
    const char* const start = "'2026-02-27 09:00:00'";
    const char* const stop = "'2026-02-27 10:00:00'";
    const auto huge = placedTag(QStringLiteral("Huge"));
    const auto fits = placedTag(QStringLiteral("Fits"));
    const auto plain = placedTag(QStringLiteral("Plain"));
    storedSlice(huge, start, stop, largest);
    storedSlice(huge, start, stop, largest);
    storedSlice(fits, start, stop, largest);
    storedSlice(fits, start, stop, "1023");
    storedSlice(plain, start, stop, "3600");
    trackingtest::LogRecorder log;

    HMTagListbox& list = open().tagslist();
    ASSERT_EQ(list.listCount(), 3);
    QStringList shown;
    for (int row = 0; row < list.listCount(); ++row)
        shown << list.cell(row, 0) + QLatin1Char('|') + HMTagListbox::totalText(list.cell(row, 2));
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"Fits|2562047788015215:30", "Huge|", "Plain|1:00"}));
    testsupport::PaintedText painted(list.viewport()->size());
    list.viewport()->render(&painted);
    EXPECT_FALSE(painted.text().contains(QLatin1Char('-'))) << painted.text().toStdString();

    const QString told = platform::fillBlanks(SliceTimes::kTooLargeInTags(), {QStringLiteral("Huge")});
    EXPECT_EQ(log.messages.count(told), 1) << log.messages.join(QLatin1Char('\n')).toStdString();
}

// The application's Tag Summary item, with the window's commands installed: it shows the
// window, brings it forward while it is open behind another, and closes it while in front.
using TagsFloaterMenuTest = shelltest::AppTest;

TEST_F(TagsFloaterMenuTest, TheTagSummaryItemOpensTheOneWindowThroughTheApplication)
{
    start();
    TagsFloater::install(app->services());
    app->launch();
    app->updateMenus();
    const auto summary = item(QStringLiteral("TagsWindow"));
    ASSERT_TRUE(summary->isEnabled());

    summary->choose();
    guitest::settle();
    QPointer<TagsFloater> window = TagsFloater::existing();
    ASSERT_TRUE(window);
    guitest::activate(*window);
    EXPECT_EQ(window->myMenuItem(), summary);
    // Under the menu bar the list still leaves the strip below it free.
    EXPECT_EQ(window->content()->height() - window->tagslist().geometry().bottom() - 1, 13);
    app->updateMenus();
    EXPECT_TRUE(summary->isChecked());

    QStringList log;
    QPointer<guitest::ProbeWindow> other = new guitest::ProbeWindow(log, QStringLiteral("Other"));
    other->show();
    guitest::activate(*other);
    app->updateMenus();
    EXPECT_FALSE(summary->isChecked());
    summary->choose();
    guitest::settle();
    EXPECT_EQ(TagsFloater::existing(), window.data()) << "the same window, no second one";
    EXPECT_EQ(platform::WindowList::front(), window.data());

    guitest::activate(*window);
    summary->choose();
    guitest::settle();
    EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(app->TagsWindowVisible);
    delete other.data();
}

} // namespace
