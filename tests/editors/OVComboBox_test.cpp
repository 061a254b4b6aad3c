/*
 * Tests a combo box whose edits reach a model that saves at every change, read through one shared
 * log where the fixture's listener puts each model write as "commit key=value" among the box's own
 * callbacks. SetUp builds the box, adds a plain line edit for focus to move to, shows the window
 * and focuses the box. Typing pauses end only when a test advances the virtual clock.
 */
#include "EditorsFixture.h"
#include "editors/OVComboBox.h"
#include "editors/OVEditFieldTimer.h"

#include <QLineEdit>
#include <QTest>

using namespace editorstest;

namespace {

// A box with the rows Red, Green and Blue, bound to a model that saves at every change.
class OVComboBoxTest : public EditorsTest {
protected:
    void SetUp() override
    {
        EditorsTest::SetUp();
        box = new OVComboBox(content());
        box->setObjectName(QStringLiteral("Colour"));
        box->setGeometry(10, 10, 150, 24);
        other = new QLineEdit(content());
        other->setGeometry(10, 60, 150, 24);
        box->populate(QStringLiteral("Red,Green,Blue"), -1);
        // The model is attached from onOpen, not set directly here.
        box->onOpen = [this] { box->setOVmodel(model); };
        box->onChange = [this] { log << "Change " + box->currentText(); };
        box->onTextChanged = [this] { log << "TextChanged " + box->currentText(); };
        box->onDoneTyping = [this] { log << QStringLiteral("DoneTyping"); };
        box->onLostFocus = [this] { log << QStringLiteral("LostFocus"); };
        showWindow();
        focus(*box);
        // Cleared after showing and focusing, so each test's log starts with its own actions.
        log.clear();
    }

    OVComboBox* box = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(OVComboBoxTest, ChoosingARowCommitsAtOnce)
{
    box->setCurrentIndex(1);
    EXPECT_EQ(box->ListIndex(), 1);
    EXPECT_EQ(log, QStringList({"commit Colour=Green", "Change Green"}));
}

TEST_F(OVComboBoxTest, TypingARowsTextSelectsItAndThePauseCommitsAgain)
{
    QTest::keyClicks(box, QStringLiteral("green"));
    EXPECT_EQ(box->ListIndex(), 1);
    EXPECT_EQ(box->currentText(), QStringLiteral("green"));
    // Of the five keys in "green", the first four log TextChanged; the fifth completes a row's
    // text (matched without case) and logs a commit and Change instead.
    EXPECT_EQ(log.filter(QStringLiteral("TextChanged")).size(), 4);
    EXPECT_EQ(log.mid(4), QStringList({"commit Colour=green", "Change green"}));
    clock->advance(750);
    // After the 750 ms pause, DoneTyping comes first and the same text is written again.
    EXPECT_EQ(log.mid(6), QStringList({"DoneTyping", "commit Colour=green"}));
}

TEST_F(OVComboBoxTest, TypingPastARowClearsTheSelectionAndRestartsThePause)
{
    box->setCurrentIndex(1);
    log.clear();
    box->lineEdit()->end(false);
    QTest::keyClicks(box, QStringLiteral("x"));
    EXPECT_EQ(box->ListIndex(), -1);
    EXPECT_EQ(box->currentText(), QStringLiteral("Greenx"));
    EXPECT_EQ(log, QStringList({"commit Colour=Greenx", "Change Greenx", "TextChanged Greenx"}));
    EXPECT_EQ(box->myTimer->Mode(), 1);
}

TEST_F(OVComboBoxTest, SaveModeTwoCommitsEveryKeystrokeWithoutATimer)
{
    model->setSavemode(2);
    QTest::keyClicks(box, QStringLiteral("ab"));
    EXPECT_EQ(writes.writes, QStringList({"Colour=a", "Colour=ab"}));
    // In save mode 2 each keystroke is written at once and no typing timer is ever made.
    EXPECT_FALSE(box->myTimer);
}

TEST_F(OVComboBoxTest, LeavingEarlyCommitsBeforeLostFocus)
{
    QTest::keyClicks(box, QStringLiteral("Pink"));
    clock->advance(300);
    log.clear();
    focus(*other);
    // Leaving 300 ms into the pause ends it early: DoneTyping and the commit come before
    // LostFocus.
    EXPECT_EQ(log, QStringList({"DoneTyping", "commit Colour=Pink", "LostFocus"}));
}

TEST_F(OVComboBoxTest, ClosingCommitsPendingTextAndTheTimerNeverFiresIntoIt)
{
    QTest::keyClicks(box, QStringLiteral("Pink"));
    clock->advance(300);
    log.clear();
    window->close();
    EXPECT_EQ(log, QStringList({"commit Colour=Pink"}));
    // Long past the pause, nothing more is logged after the close.
    clock->advance(5000);
    EXPECT_EQ(log.size(), 1);
}

TEST_F(OVComboBoxTest, SettingTheValueSelectsTheMatchingRowOrKeepsTheText)
{
    box->setCurrentIndex(1);
    box->setOVValue(QStringLiteral("Blue"));
    EXPECT_EQ(box->ListIndex(), 2);
    EXPECT_EQ(box->currentText(), QStringLiteral("Blue"));
    EXPECT_EQ(writes.writes.last(), QStringLiteral("Colour=Blue"));
    box->setOVValue(QStringLiteral("Mauve"));
    EXPECT_EQ(box->ListIndex(), -1);
    EXPECT_EQ(box->currentText(), QStringLiteral("Mauve"));
    log.clear();
    box->setCurrentIndex(0);
    box->setOVValue(QStringLiteral("Red"));
    EXPECT_EQ(log, QStringList({"commit Colour=Red", "Change Red"}));
}

TEST_F(OVComboBoxTest, PopulateMakesSeparatorsAndFindsRowsWithoutCase)
{
    // The "-" entry is a separator yet counts as a row, so four in all; "Two" matches "two" at
    // index 1, not "TWO" at 3.
    box->populate(QStringLiteral("One,two,-,TWO"), 0);
    EXPECT_EQ(box->count(), 4);
    EXPECT_EQ(box->ListIndex(), 0);
    EXPECT_EQ(box->currentText(), QStringLiteral("One"));
    box->setOVValue(QStringLiteral("Two"));
    EXPECT_EQ(box->ListIndex(), 1);
}

} // namespace
