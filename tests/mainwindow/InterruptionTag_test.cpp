// The tag that interruptions are tracked under stays in the file, whichever road would delete
// it, also while nothing uses it yet: the next interruption is tracked under it, and every tag
// report counts it.
#include "MainWindowFixture.h"
#include "core/CommonStrings.h"
#include "mainwindow/TagsFloater.h"
#include "platform/LocalizedText.h"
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
    HMTagListbox& list = TagsFloater::instance().tagslist();
    QApplication::processEvents();
    list.setFocus();
    const auto backspaceOn = [&list](const QStringList& labels) {
        list.setListIndex(-1);
        for (int row = 0; row < list.listCount(); ++row)
            list.setRowSelected(row, labels.contains(list.cell(row, 0)));
        QTest::keyClick(&list, Qt::Key_Backspace);
        QApplication::processEvents();
    };

    backspaceOn({kInterruption, QStringLiteral("Spare")});
    ASSERT_EQ(askedMessages.size(), 1);
    EXPECT_TRUE(
        askedMessages[0].contains(platform::fillBlanks(HMTag::kKeptForInterruptions(), {kInterruption})))
        << askedMessages[0].toStdString();
    EXPECT_EQ(storedLabels(), (QStringList{"Email", "Interruption", "Spare"}));
    EXPECT_EQ(list.listCount(), 3);

    backspaceOn({QStringLiteral("Spare")});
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

} // namespace
