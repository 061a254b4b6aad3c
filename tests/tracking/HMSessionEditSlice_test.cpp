/*
 * Tests what opening a stored slice for editing through `edit()` does to the session. The fixture
 * stores one stopped Alpha slice and leaves the session idle ten minutes later. `runBeta` can add
 * a running Beta slice whose window has already closed. Each test opens a slice, then checks the
 * active record, the old, editable and timer flags, the events emitted, any question put through
 * the hooks, and the stored times. When another slice runs, editing asks first: Cancel or a
 * missing asker leaves everything as it was, and OK stops the running slice at the current time.
 */
#include "SessionTestSupport.h"

using sessiontest::SessionTest;
using sessiontest::SliceRow;
using sessiontest::sqlTime;

namespace {

// A slice stored earlier in the day (Alpha, 09:00 to 09:10), opened from a list of slices.
class EditSliceTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        session->setTagStatus(tag(QStringLiteral("Alpha")), true);
        // The slice runs 600 seconds and stops. The second wait of 600 seconds puts now ten
        // minutes past that stop.
        advanceSeconds(600);
        session->StopActiveSlice();
        pastId = slices().first().id;
        pastRow = slices().first();
        advanceSeconds(600);
        // Cleared so that each test sees only the events of its own steps.
        clearEvents();
    }

    // Opens the stored slice as a list does.
    std::shared_ptr<HMTimeSliceRecord> openPast()
    {
        // Each call loads a new record object, so two opens give two different pointers, which
        // `TheOldSliceOpenedAgainOnlyChangesTheRecordObject` relies on.
        auto record = storedSlice(pastId);
        record->edit();
        return record;
    }

    void runBeta()
    {
        session->setTagStatus(tag(QStringLiteral("Beta")), true);
        runningId = session->ActiveSlice()->id();
        // After 45 seconds the Beta slice still runs but is no longer editable, which the tests
        // below assert before they open anything.
        advanceSeconds(45);
        clearEvents();
    }

    // These stay at -1 until `SetUp` or `runBeta` sets them.
    int pastId = -1;
    int runningId = -1;
    SliceRow pastRow;
};

} // namespace

TEST_F(EditSliceTest, WhileIdleThePastSliceBecomesOldAndEditableWithoutATimer)
{
    const auto record = openPast();

    EXPECT_EQ(session->ActiveSlice(), record);
    EXPECT_TRUE(session->ActiveSliceIsOld());
    EXPECT_TRUE(session->ActiveSliceIsEditable());
    EXPECT_FALSE(session->hasActiveSliceTimer());
    EXPECT_FALSE(session->CanInterrupt());
    EXPECT_EQ(hooks.mainWindowShown, 1);
    EXPECT_TRUE(hooks.questions.isEmpty());
    // This is the expected order: the record change first, then the old and editable flags, then
    // its tags.
    EXPECT_EQ(events->names,
              (QStringList{HMSession::kActiveSliceChanged, HMSession::kActiveSliceIsOld,
                           HMSession::kActiveSliceIsEditable, HMSession::kActiveSliceTagsChanged}));

    // Its tags change in place, with no window to close; stopping keeps its own times.
    session->setTagStatus(tag(QStringLiteral("Beta")), true);
    // The old slice has no window timer, so ten more minutes still leave it editable.
    advanceSeconds(600);
    EXPECT_TRUE(session->ActiveSliceIsEditable());
    session->StopActiveSlice();
    const SliceRow after = row(pastId);
    EXPECT_EQ(after.start, pastRow.start);
    EXPECT_EQ(after.stop, pastRow.stop);
    // The elapsed time stays at the original 600 seconds, not the 1200 seconds since it was
    // opened.
    EXPECT_EQ(after.elapsed, QStringLiteral("600"));
    EXPECT_EQ(after.tags, (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    EXPECT_EQ(slices().size(), 1);
    EXPECT_FALSE(session->ActiveSliceIsOld());
}

TEST_F(EditSliceTest, TheRunningSliceItselfStaysCurrentAndItsWindowOpensAgain)
{
    runBeta();
    ASSERT_FALSE(session->ActiveSliceIsEditable());
    const auto record = storedSlice(runningId);
    record->edit();

    EXPECT_EQ(session->ActiveSlice(), record);
    EXPECT_FALSE(session->ActiveSliceIsOld());
    EXPECT_TRUE(session->ActiveSliceIsEditable());
    EXPECT_TRUE(session->hasActiveSliceTimer());
    EXPECT_TRUE(hooks.questions.isEmpty());
    advanceSeconds(30);
    // The reopened window closes 30 seconds later, but the slice keeps running with no stop.
    EXPECT_FALSE(session->ActiveSliceIsEditable());
    EXPECT_EQ(row(runningId).stop, QStringLiteral("NULL"));
}

TEST_F(EditSliceTest, TheOldSliceOpenedAgainOnlyChangesTheRecordObject)
{
    const auto first = openPast();
    clearEvents();
    const auto second = openPast();

    EXPECT_EQ(session->ActiveSlice(), second);
    EXPECT_NE(first, second);
    EXPECT_TRUE(session->ActiveSliceIsOld());
    // No `kActiveSliceIsEditable` event is emitted here, since the slice was already editable from
    // the first open.
    EXPECT_EQ(events->names, (QStringList{HMSession::kActiveSliceChanged, HMSession::kActiveSliceIsOld,
                                          HMSession::kActiveSliceTagsChanged}));
    EXPECT_EQ(slices().size(), 1);
}

TEST_F(EditSliceTest, AnotherSliceWhileOneRunsAsksFirstAndCancelChangesNothing)
{
    runBeta();
    hooks.answer = QStringLiteral("Cancel");
    openPast();

    ASSERT_EQ(hooks.questions.size(), 1);
    const HMSessionHooks::Question& question = hooks.questions.first();
    EXPECT_TRUE(question.allowSkipping);
    EXPECT_EQ(question.buttons, QStringLiteral("D:OK|C:Cancel"));
    EXPECT_EQ(question.message, QStringLiteral("There is an active slice being tracked right now."));
    EXPECT_EQ(
        question.explanation,
        QStringLiteral("Is it OK to turn off all tags and stop tracking time for them before editing the "
                       "selected time slice?"));
    // A cancelled question emits nothing and leaves Beta running.
    EXPECT_TRUE(events->names.isEmpty());
    EXPECT_EQ(session->ActiveSlice()->id(), runningId);
    EXPECT_FALSE(session->ActiveSliceIsOld());
    EXPECT_EQ(row(runningId).stop, QStringLiteral("NULL"));
}

TEST_F(EditSliceTest, AnotherSliceWhileOneRunsAnsweredOkStopsTheRunningOneNow)
{
    runBeta();
    hooks.answer = QStringLiteral("ok"); // compared without regard to case
    const auto record = openPast();

    // OK stops Beta at the moment of the answer.
    EXPECT_EQ(row(runningId).stop, sqlTime(now()));
    EXPECT_EQ(session->ActiveSlice(), record);
    EXPECT_TRUE(session->ActiveSliceIsOld());
    EXPECT_TRUE(session->ActiveSliceIsEditable());
}

TEST_F(EditSliceTest, WithoutAnAskerTheQuestionCountsAsCancelled)
{
    runBeta();
    HMSessionHooks::installAsker(nullptr);
    openPast();
    EXPECT_EQ(session->ActiveSlice()->id(), runningId);
    EXPECT_EQ(row(runningId).stop, QStringLiteral("NULL"));
}

TEST_F(EditSliceTest, AnsweredOkDuringAnInterruptionFinishesItFirst)
{
    tag(QStringLiteral("Interruption"));
    runBeta();
    const QDateTime interruptionStart = now();
    session->StartInterruption();
    const int interruptionId = session->ActiveSlice()->id();
    advanceSeconds(120);

    const auto record = openPast();

    EXPECT_FALSE(session->isInterrupted());
    // Finishing comes first: the suspended Beta slice ends where the interruption began, and the
    // interruption ends now.
    EXPECT_EQ(row(runningId).stop, sqlTime(interruptionStart));
    EXPECT_EQ(row(interruptionId).stop, sqlTime(now()));
    // The slice that finishing continued is stopped at once, with the suspended slice's tags.
    const auto rows = slices();
    // There are four rows: the past Alpha slice, Beta, the interruption, and the slice continued
    // from Beta.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[3].start, sqlTime(now()));
    EXPECT_EQ(rows[3].stop, sqlTime(now()));
    EXPECT_EQ(rows[3].tags, QStringList{QStringLiteral("Beta")});
    EXPECT_EQ(session->ActiveSlice(), record);
    EXPECT_TRUE(session->ActiveSliceIsOld());
}

TEST_F(EditSliceTest, AnotherSliceWhileAnOldOneIsUnderEditStoresTheFirstWithoutAsking)
{
    runBeta();
    session->StopActiveSlice();
    const SliceRow betaRow = row(runningId);
    openPast();
    advanceSeconds(300);
    storedSlice(runningId)->edit();

    // No question is asked, because the slice under edit was not running. Neither slice's stored
    // stop moves, despite the 300 seconds in between.
    EXPECT_TRUE(hooks.questions.isEmpty());
    EXPECT_EQ(session->ActiveSlice()->id(), runningId);
    EXPECT_TRUE(session->ActiveSliceIsOld());
    EXPECT_EQ(row(pastId).stop, pastRow.stop);
    EXPECT_EQ(row(runningId).stop, betaRow.stop);
}
