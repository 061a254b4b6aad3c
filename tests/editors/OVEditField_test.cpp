/*
 * Tests OVEditField and OVEditFieldTimer using the shared editors fixture, which supplies the
 * model, the virtual clock, a log of handler calls and commits, and a record of model writes. Each
 * test makes a field named Title plus a second line edit to take focus away. The field is bound to
 * the model from onOpen and logs DoneTyping, LostFocus and Close. Time moves only when a test
 * advances the virtual clock, so each typing pause is counted to the millisecond. The last test
 * runs the timer alone against a small typing target.
 */
#include "EditorsFixture.h"
#include "editors/OVEditField.h"
#include "editors/OVEditFieldTimer.h"
#include "editors/OVModelEditorGlobals.h"
#include "platform/ControlLifecycle.h"

#include <QLineEdit>
#include <QTest>

using namespace editorstest;

namespace {

class OVEditFieldTest : public EditorsTest {
protected:
    void SetUp() override
    {
        EditorsTest::SetUp();
        field = new OVEditField(content());
        field->setObjectName(QStringLiteral("Title"));
        field->setGeometry(10, 10, 200, 22);
        other = new QLineEdit(content());
        other->setGeometry(10, 50, 200, 22);
        // The field is bound when the window opens it, not when it is built, so every test that
        // types calls showWindow first.
        field->onOpen = [this] { field->setOVmodel(model); };
        field->onDoneTyping = [this] { log << QStringLiteral("DoneTyping"); };
        field->onLostFocus = [this] { log << QStringLiteral("LostFocus"); };
        field->onClose = [this] { log << QStringLiteral("Close"); };
    }
    // Focusing first makes the key clicks reach a focused field; the tests that commit on leaving
    // rely on this.
    void typeIntoField(const QString& text)
    {
        focus(*field);
        QTest::keyClicks(field, text);
    }

    OVEditField* field = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(OVEditFieldTest, TypingCommitsOnceAfterThePauseUnderSaveModeOne)
{
    showWindow();
    ASSERT_TRUE(field->readyForUser());
    typeIntoField(QStringLiteral("abc"));
    // The pause is 750 ms. One tick short writes nothing, and the 750th tick raises DoneTyping and
    // then the commit, in that order.
    clock->advance(749);
    EXPECT_TRUE(writes.writes.isEmpty());
    clock->advance(1);
    EXPECT_EQ(log, QStringList({"DoneTyping", "commit Title=abc"}));
    // Mode 0 after firing means the timer has gone idle, so the extra 5000 ms must not add a
    // second write.
    EXPECT_EQ(field->typingTimer()->Mode(), 0);
    clock->advance(5000);
    EXPECT_EQ(writes.writes, QStringList({"Title=abc"}));
}

TEST_F(OVEditFieldTest, SaveModeTwoCommitsEveryChangeWithoutATimer)
{
    // Under save mode 2 each keystroke commits: "abc" gives the prefixes "a", "ab" and "abc", and
    // no typing timer is ever made.
    model->setSavemode(2);
    showWindow();
    typeIntoField(QStringLiteral("abc"));
    EXPECT_EQ(writes.writes, QStringList({"Title=a", "Title=ab", "Title=abc"}));
    EXPECT_FALSE(field->hasTypingTimer());
    clock->advance(1000);
    EXPECT_FALSE(log.contains(QStringLiteral("DoneTyping")));
    // The model holds unsaved changes, and the window shows it.
    EXPECT_TRUE(OVModelEditorGlobals::modified(window));
}

TEST_F(OVEditFieldTest, LeavingEarlyCommitsBeforeLostFocusAndOnlyOnce)
{
    showWindow();
    typeIntoField(QStringLiteral("abc"));
    // Leaving at 300 ms, before the pause is over, commits at once and before LostFocus. The 1000
    // ms after that must not commit again.
    clock->advance(300);
    focus(*other);
    EXPECT_EQ(log, QStringList({"DoneTyping", "commit Title=abc", "LostFocus"}));
    clock->advance(1000);
    EXPECT_EQ(writes.writes.size(), 1);
}

TEST_F(OVEditFieldTest, LeavingWithNothingPendingOnlyRaisesLostFocus)
{
    showWindow();
    // Entering and leaving without typing raises only LostFocus, with no DoneTyping and no commit.
    focus(*field);
    focus(*other);
    EXPECT_EQ(log, QStringList({"LostFocus"}));
}

TEST_F(OVEditFieldTest, ClosingFlushesPendingTextAndStopsListening)
{
    showWindow();
    typeIntoField(QStringLiteral("abc"));
    clock->advance(300);
    // Closing may delete the field, so the timer check runs only if the QPointer still holds it.
    QPointer<OVEditField> watched(field);
    window->close();
    // The close flushes the pending text without raising DoneTyping, and Close is the last handler
    // heard.
    EXPECT_EQ(log.filter(QStringLiteral("commit")), QStringList({"commit Title=abc"}));
    EXPECT_FALSE(log.contains(QStringLiteral("DoneTyping")));
    EXPECT_EQ(log.last(), QStringLiteral("Close"));
    if (watched) {
        EXPECT_FALSE(watched->hasTypingTimer());
    }
    clock->advance(1000);
    // The model's own change of Title adds exactly one more commit entry. The closed field adds
    // nothing after it.
    model->setOVValue(QStringLiteral("Title"), QStringLiteral("later"));
    EXPECT_EQ(log.filter(QStringLiteral("commit")).size(), 2);
    EXPECT_EQ(log.last(), QStringLiteral("commit Title=later"));
}

TEST_F(OVEditFieldTest, AValueBeforeTheFieldIsReadyCommitsNothing)
{
    // A value set before the window opens starts no timer. Once the model holds "stored" and the
    // window shows, the field shows that value and writes nothing back.
    field->setOVValue(QStringLiteral("early"));
    EXPECT_FALSE(field->hasTypingTimer());
    model->setOVValue(QStringLiteral("Title"), QStringLiteral("stored"));
    writes.writes.clear();
    showWindow();
    EXPECT_EQ(field->text(), QStringLiteral("stored"));
    EXPECT_FALSE(field->hasTypingTimer());
    clock->advance(1000);
    EXPECT_TRUE(writes.writes.isEmpty());
}

TEST_F(OVEditFieldTest, AModelValueInAReadyFieldIsShownAtOnceAndCommittedBackAfterThePause)
{
    showWindow();
    // The lower-case key "title" still reaches the field named Title. The value it shows at once
    // is written back under the field's own name after the 750 ms pause.
    model->setOVValue(QStringLiteral("title"), QStringLiteral("from elsewhere"));
    EXPECT_EQ(field->text(), QStringLiteral("from elsewhere"));
    writes.writes.clear();
    clock->advance(750);
    EXPECT_EQ(writes.writes, QStringList({"Title=from elsewhere"}));
    model->setOVValue(QStringLiteral("Title"), QVariant());
    EXPECT_EQ(field->text(), QString());
}

TEST_F(OVEditFieldTest, TheCueTextShowsGreyAndIsNeverCommitted)
{
    // The cue text shows in grey 0x878787 while the field is empty and unfocused, yet OVValue
    // stays empty. Typing "x" and then backspace leaves the field empty again, so the cue comes
    // back and "Search" never reaches the model.
    field->setCueText(QStringLiteral("Search"));
    showWindow();
    focus(*other);
    EXPECT_EQ(field->text(), QStringLiteral("Search"));
    EXPECT_EQ(field->OVValue().toString(), QString());
    EXPECT_EQ(field->palette().color(QPalette::Text), QColor(0x87, 0x87, 0x87));
    focus(*field);
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(field->palette().color(QPalette::Text), QColor(Qt::black));
    QTest::keyClicks(field, QStringLiteral("x"));
    QTest::keyClick(field, Qt::Key_Backspace);
    focus(*other);
    EXPECT_EQ(field->text(), QStringLiteral("Search"));
    clock->advance(1000);
    EXPECT_FALSE(writes.writes.contains(QStringLiteral("Title=Search")));
    EXPECT_EQ(model->OVValue(QStringLiteral("Title")).toString(), QString());
}

TEST_F(OVEditFieldTest, ATwoDigitMaskTakesDigitsOnly)
{
    // With the mask "##", letters are dropped and a third digit is refused, so "1a23" becomes
    // "12".
    field->setMask(QStringLiteral("##"));
    showWindow();
    typeIntoField(QStringLiteral("1a23"));
    EXPECT_EQ(field->text(), QStringLiteral("12"));
    EXPECT_EQ(field->Mask().size(), 2);
}

TEST_F(OVEditFieldTest, SelectAllFromTheMenuSelectsEverythingAndPassesTheCommandOn)
{
    showWindow();
    field->setOVValue(QStringLiteral("hello"));
    // The return value false passes the command on, and the field still selects all of its text.
    EXPECT_FALSE(field->handleMenuCommand(QStringLiteral("EditSelectAll")));
    EXPECT_EQ(field->selectedText(), QStringLiteral("hello"));
}

TEST(OVEditFieldTimerTest, ResetKeepsALengthenedPeriodAndDestroyStopsIt)
{
    auto clock = std::make_shared<platform::VirtualClock>();
    platform::Clock::install(clock);
    struct Target : ovTypingTarget {
        int fired = 0;
        void TypeTimerAction() override { ++fired; }
    } target;
    {
        // The timer starts in mode 1. Reset at 1000 ms restarts the count and keeps the 2500 ms
        // period: 2499 ms later nothing has fired, and the next millisecond fires once.
        OVEditFieldTimer timer(&target);
        EXPECT_EQ(timer.Mode(), 1);
        timer.setPeriod(2500);
        clock->advance(1000);
        timer.Reset();
        clock->advance(2499);
        EXPECT_EQ(target.fired, 0);
        clock->advance(1);
        EXPECT_EQ(target.fired, 1);
        EXPECT_EQ(timer.Mode(), 0);
        timer.Reset();
        // After destroy, a pending Reset never fires, and setMode(1) is refused, so Mode stays 0.
        timer.destroy();
        clock->advance(5000);
        EXPECT_EQ(target.fired, 1);
        timer.setMode(1);
        EXPECT_EQ(timer.Mode(), 0);
    }
    // The clock is uninstalled so that later tests don't run on this virtual clock.
    platform::Clock::install(nullptr);
}

} // namespace
