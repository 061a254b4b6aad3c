// The tag that interruptions are tracked under stays in the file, whichever road would delete
// it, also while nothing uses it yet: the next interruption is tracked under it, and every tag
// report counts it.
#include "MainWindowFixture.h"
#include "core/CommonStrings.h"
#include "mainwindow/TagsFloater.h"
#include "platform/LocalizedText.h"
#include "tagboard/HMTagEditor.h"
#include "tagboard/HMTagEditorTextField.h"
#include "tagboard/HMTagListbox.h"

#include <QTest>

using namespace mainwindowtest;

namespace {

class InterruptionTagTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        boardTag(kInterruption, 10, 10);
        boardTag(QStringLiteral("Spare"), 150, 10);
        boardTag(QStringLiteral("Email"), 10, 60);
        openWindow();
    }
    void TearDown() override
    {
        if (TagsFloater* summary = TagsFloater::existing())
            summary->close();
        MainWindowTest::TearDown();
    }

    // Selects the rows of those labels in the Tag Summary and removes them with Backspace.
    void removeInTheSummary(const QStringList& labels)
    {
        HMTagListbox& list = TagsFloater::instance().tagslist();
        QApplication::processEvents();
        list.setFocus();
        list.setListIndex(-1);
        for (int row = 0; row < list.listCount(); ++row)
            list.setRowSelected(row, labels.contains(list.cell(row, 0)));
        QTest::keyClick(&list, Qt::Key_Backspace);
        QApplication::processEvents();
    }

    QStringList storedLabels() const
    {
        return fileColumn(QStringLiteral("select label from tags order by label"));
    }
    // The tags of the slice an interruption of a running Email slice starts.
    QStringList tagsOfNextInterruption()
    {
        session->setTagStatus(tag(QStringLiteral("Email")), true);
        advanceSeconds(60);
        session->StartInterruption();
        EXPECT_TRUE(session->isInterrupted());
        return row(session->ActiveSlice()->id()).tags;
    }

    const QString kInterruption = QStringLiteral("Interruption");
};

// The Tag Summary deleted an unused tag without a word. A removal that takes the tag of
// interruptions is refused whole, by name, before anything is asked or deleted; without it in
// the selection, the other tag goes as before.
TEST_F(InterruptionTagTest, TheTagSummaryRefusesToDeleteItByName)
{
    answerSheet(CommonStrings::okbutton());
    removeInTheSummary({kInterruption, QStringLiteral("Spare")});
    ASSERT_EQ(askedMessages.size(), 1);
    EXPECT_TRUE(
        askedMessages[0].contains(platform::fillBlanks(HMTag::kKeptForInterruptions(), {kInterruption})))
        << askedMessages[0].toStdString();
    EXPECT_EQ(storedLabels(), (QStringList{"Email", "Interruption", "Spare"}));
    EXPECT_EQ(TagsFloater::instance().tagslist().listCount(), 3);

    removeInTheSummary({QStringLiteral("Spare")});
    EXPECT_EQ(askedMessages.size(), 1);
    EXPECT_EQ(storedLabels(), (QStringList{"Email", "Interruption"}));

    EXPECT_EQ(tagsOfNextInterruption(), QStringList{kInterruption});
}

// The board's removal took the pill off and then deleted the tag as unused: only the pill goes.
TEST_F(InterruptionTagTest, TheBoardTakesOnlyItsPillOff)
{
    HMTagCanvas& board = *window->tagCanvas();
    const auto interruption = tag(kInterruption);
    answerSheet(CommonStrings::kRemove());
    board.setSelectTags({interruption}, true);
    board.setFocus();
    QTest::keyClick(&board, Qt::Key_Backspace);
    QApplication::processEvents();

    EXPECT_EQ(storedLabels(), (QStringList{"Email", "Interruption", "Spare"}));
    EXPECT_EQ(board.TagViewItem(interruption), nullptr);
    EXPECT_EQ(tagsOfNextInterruption(), QStringList{kInterruption});
}

// A file of an earlier version knows the tag of interruptions by its label alone: the launch
// marks it at once. Relabelled on the board before any interruption, it stays theirs, also
// after a relaunch: the next interruptions are tracked under it and the Tag Summary refuses to
// delete it, naming its new label, while a new tag under the old label is an ordinary one.
TEST_F(InterruptionTagTest, ARelabelledTagStaysTheOneOfInterruptions)
{
    fileExecute(QStringLiteral("update tags set color = NULL"));
    const auto relaunch = [this] {
        delete window.data();
        settle();
        endTheRun();
        startSession();
    };
    const auto marked = [this] {
        return fileColumn(QStringLiteral("select label from tags where color = 'interruptions'"));
    };
    relaunch();
    openWindow();
    EXPECT_EQ(marked(), QStringList{kInterruption});

    HMTagCanvas& board = *window->tagCanvas();
    board.setFocus();
    QTest::keyClicks(&board, QStringLiteral("int"));
    ASSERT_TRUE(choose("TagEdit"));
    ASSERT_TRUE(board.editor());
    board.editor()->field()->setText(QStringLiteral("Break"));
    QTest::keyClick(board.editor()->field(), Qt::Key_Return);
    advanceSeconds(2);
    ASSERT_EQ(storedLabels(), (QStringList{"Break", "Email", "Spare"}));
    EXPECT_EQ(marked(), QStringList{"Break"});

    EXPECT_EQ(tagsOfNextInterruption(), QStringList{"Break"});
    session->StopTracking();
    relaunch();
    boardTag(kInterruption, 150, 60);
    openWindow();
    EXPECT_EQ(marked(), QStringList{"Break"});

    EXPECT_EQ(tagsOfNextInterruption(), QStringList{"Break"});
    session->StopTracking();
    answerSheet(CommonStrings::okbutton());
    removeInTheSummary({QStringLiteral("Break")});
    ASSERT_EQ(askedMessages.size(), 1);
    EXPECT_TRUE(askedMessages[0].contains(
        platform::fillBlanks(HMTag::kKeptForInterruptions(), {QStringLiteral("Break")})))
        << askedMessages[0].toStdString();
    removeInTheSummary({kInterruption});
    EXPECT_EQ(askedMessages.size(), 1);
    EXPECT_EQ(storedLabels(), (QStringList{"Break", "Email", "Spare"}));
}

} // namespace
