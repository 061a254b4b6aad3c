#include "MainWindowFixture.h"
#include "core/CommonStrings.h"
#include "mainwindow/TagsFloater.h"
#include "tagboard/HMChangeTagLabel.h"
#include "tagboard/HMTagListbox.h"

#include <QMouseEvent>
#include <functional>

using namespace mainwindowtest;

namespace {

// The main window's history after the Tag Summary deleted a tag that an action of it names.
class TagRemovalTest : public MainWindowTest {
public:
    using MainWindowTest::advanceSeconds;
    using MainWindowTest::choose;
    using MainWindowTest::tag;

    void openOnBoard()
    {
        boardTag(QStringLiteral("Meetings"), 10, 10);
        boardTag(QStringLiteral("Acme Website"), 150, 10);
        boardTag(QStringLiteral("Email"), 10, 60);
        boardTag(QStringLiteral("Draft"), 150, 60);
        openWindow();
    }
    HMTagCanvas& board() const { return *window->tagCanvas(); }
    void click(const QString& label) { clickPill(label); }
    // A slice of the tags, finished a minute ago, opened in the slice editor.
    void editOldSlice(const QStringList& labels)
    {
        for (const QString& label : labels)
            session->setTagStatus(tag(label), true);
        const int id = session->ActiveSlice()->id();
        advanceSeconds(60);
        session->StopActiveSlice();
        advanceSeconds(60);
        session->EditSlice(storedSlice(id));
        ASSERT_TRUE(session->ActiveSliceIsOld());
    }
    // The tag's row selected in the Tag Summary and cleared, the question answered Remove.
    void deleteInTagSummary(const QString& label)
    {
        answerSheet(CommonStrings::kRemove());
        HMTagListbox& list = TagsFloater::instance().tagslist();
        QApplication::processEvents();
        list.setListIndex(-1);
        for (int row = 0; row < list.listCount(); ++row)
            list.setRowSelected(row, list.cell(row, 0) == label);
        ASSERT_EQ(list.selCount(), 1);
        ASSERT_TRUE(list.handleMenuCommand(QStringLiteral("EditClear")));
        ASSERT_TRUE(
            fileColumn(QStringLiteral("select id from tags where label = '%1'").arg(label)).isEmpty());
        TagsFloater::existing()->close();
        guitest::activate(*window);
        settle();
    }

protected:
    QStringList fileState() const
    {
        QStringList state;
        for (const char* table : {"time_slices", "time_tags", "view_items", "report_tags", "tags"})
            for (const QStringList& row :
                 fileRows(QStringLiteral("select * from %1 order by id").arg(QLatin1String(table))))
                state << QLatin1String(table) + QLatin1Char('|') + row.join(QLatin1Char('|'));
        return state;
    }
    QStringList rowsNamingNoTag() const
    {
        QStringList found;
        for (const char* table : {"time_tags", "view_items", "report_tags"})
            found << fileColumn(
                QStringLiteral("select '%1 ' || id from %1 where tag_id not in (select id from tags) "
                               "and tag_id != -1")
                    .arg(QLatin1String(table)));
        return found;
    }
};

// An action that names a tag, the tag the Tag Summary deletes afterwards, and the commands
// run after that: the last of them would bring the tag back, or, where the tag's deletion took
// what the action switched (its links), finds nothing left to do.
struct Case {
    const char* name;
    std::function<void(TagRemovalTest&)> act;
    const char* deleted;
    QStringList steps;
    bool nothingToDo = false;
};

std::ostream& operator<<(std::ostream& out, const Case& c)
{
    return out << c.name;
}

class TagRemovalCases : public TagRemovalTest, public ::testing::WithParamInterface<Case> {};

// Taking the action back or making it again where that would name the deleted tag is refused
// in the sheet that tells of every refused turn, naming the tag, and writes nothing: no row of
// any table is left naming a tag that is gone.
TEST_P(TagRemovalCases, AnUndoOrRedoThatWouldNameADeletedTagIsRefusedByName)
{
    const Case& c = GetParam();
    const QString deleted = QString::fromUtf8(c.deleted);
    openOnBoard();
    c.act(*this);
    deleteInTagSummary(deleted);
    for (qsizetype i = 0; i + 1 < c.steps.size(); ++i)
        ASSERT_TRUE(choose(qPrintable(c.steps[i])));
    const QStringList before = fileState();
    if (c.nothingToDo) {
        // The switch off finds the tag off: it says so and leaves the history, so no redo is
        // left to switch the deleted tag on again.
        answerSheet(CommonStrings::okbutton());
        ASSERT_TRUE(choose(qPrintable(c.steps.last())));
        ASSERT_FALSE(askedMessages.isEmpty());
        EXPECT_TRUE(askedMessages.constLast().contains(QStringLiteral("found nothing left to do")));
        app.updateMenus();
        EXPECT_FALSE(item("EditRedo")->isEnabled());
    } else {
        // Refused as the other refused turns are, in the sheet, not as a failure of the program.
        answerSheet(CommonStrings::okbutton());
        app.updateMenus();
        const QString caption = item(qPrintable(c.steps.last()))->caption();
        ASSERT_TRUE(choose(qPrintable(c.steps.last())));
        ASSERT_FALSE(askedMessages.isEmpty());
        const QString told = askedMessages.constLast();
        EXPECT_TRUE(told.contains(caption + QStringLiteral(" can't be done now.")) &&
                    told.contains(QStringLiteral("\u201C%1\u201D").arg(deleted)))
            << told.toStdString();
    }
    EXPECT_EQ(fileState(), before);
    EXPECT_EQ(rowsNamingNoTag(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, TagRemovalCases,
    ::testing::Values(Case{"TagOnInAnOldSliceSaved",
                           [](TagRemovalTest& t) {
                               t.editOldSlice({QStringLiteral("Acme Website")});
                               t.click(QStringLiteral("Meetings"));
                               ASSERT_TRUE(t.choose("FileSave"));
                           },
                           "Meetings",
                           {"EditUndo"},
                           true},
                      Case{"TagOffInAnOldSliceSaved",
                           [](TagRemovalTest& t) {
                               t.editOldSlice({QStringLiteral("Acme Website"), QStringLiteral("Email")});
                               t.click(QStringLiteral("Acme Website"));
                               ASSERT_TRUE(t.choose("FileSave"));
                           },
                           "Acme Website",
                           {"EditUndo"}},
                      Case{"TagOnInTheRunningSlice",
                           [](TagRemovalTest& t) {
                               t.click(QStringLiteral("Email"));
                               t.advanceSeconds(40);
                               t.click(QStringLiteral("Meetings"));
                           },
                           "Meetings",
                           {"EditUndo"},
                           true},
                      Case{"LabelChangedAndTakenBack",
                           [](TagRemovalTest& t) {
                               t.board().PerformUserAction(std::make_shared<HMChangeTagLabel>(
                                   t.board(), t.tag(QStringLiteral("Draft")), QStringLiteral("Drafts")));
                               ASSERT_TRUE(t.choose("EditUndo"));
                           },
                           "Draft",
                           {"EditRedo"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// The label of a tag the board's removal deleted, taken by a new tag meanwhile (in another copy
// of the program): the undo that would bring the tag back is refused in the sheet, by the
// label, and the new tag keeps it.
TEST_F(TagRemovalTest, AnUndoThatWouldTakeALabelTakenSinceIsRefusedByTheLabel)
{
    openOnBoard();
    answerSheet(CommonStrings::kRemove());
    board().setSelectTags({tag(QStringLiteral("Draft"))}, true);
    board().removeSelectedTags();
    ASSERT_TRUE(fileColumn(QStringLiteral("select id from tags where label = 'Draft'")).isEmpty());
    const int taken = HMTag::create(QStringLiteral("Draft"))->id();

    answerSheet(CommonStrings::okbutton());
    ASSERT_TRUE(choose("EditUndo"));
    const QString told = askedMessages.constLast();
    EXPECT_TRUE(told.contains(QStringLiteral("Undo Remove Tag can't be done now.")) &&
                told.contains(QStringLiteral("\u201CDraft\u201D")))
        << told.toStdString();
    EXPECT_EQ(fileColumn(QStringLiteral("select id from tags where label = 'Draft'")),
              QStringList{QString::number(taken)});
    EXPECT_EQ(rowsNamingNoTag(), QStringList());
}

} // namespace
