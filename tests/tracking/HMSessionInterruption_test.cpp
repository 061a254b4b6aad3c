#include "SessionTestSupport.h"
#include "core/OVLog.h"
#include "platform/RuntimeException.h"
#include "tracking/HMActiveSliceTimer.h"
#include "tracking/TimeSliceNotesRecord.h"

#include <functional>

using sessiontest::SessionTest;
using sessiontest::SliceRow;
using sessiontest::sqlTime;

namespace {

class InterruptionTest : public SessionTest {
protected:
    // Alpha runs from 09:00 in a closed slice; the interruption starts at 09:00:40.
    void startInterrupted(bool withInterruptionTag)
    {
        if (withInterruptionTag)
            tag(QStringLiteral("Interruption"));
        session->setTagStatus(tag(QStringLiteral("Alpha")), true);
        suspendedId = session->ActiveSlice()->id();
        advanceSeconds(40);
        interruptionStart = now();
        clearEvents();
        session->StartInterruption();
        interruptionId = session->ActiveSlice()->id();
    }

    int suspendedId = -1;
    int interruptionId = -1;
    QDateTime interruptionStart;
};

// The label "Interruption" may or may not be on a tag: both run the same way.
class InterruptionWithOrWithoutTagTest : public InterruptionTest,
                                         public ::testing::WithParamInterface<bool> {};

QStringList interruptionTags(bool withTag)
{
    return withTag ? QStringList{QStringLiteral("Interruption")} : QStringList{};
}

} // namespace

TEST_P(InterruptionWithOrWithoutTagTest, StartingSuspendsTheRunningSliceAndKeepsTheInterruptionUntimed)
{
    const bool withTag = GetParam();
    startInterrupted(withTag);

    QStringList expected = {HMSession::kActiveSliceChanged, HMSession::kActiveSliceIsEditable};
    if (withTag)
        expected << HMSession::kEditorTimerRestarted << HMSession::kActiveSliceTagsChanged;
    expected << HMSession::kActiveSliceTagsChanged;
    EXPECT_EQ(events->names, expected);
    EXPECT_FALSE(events->events.back().hasNamedParameter(QStringLiteral("on")));

    EXPECT_TRUE(session->isInterrupted());
    EXPECT_FALSE(session->CanInterrupt());
    EXPECT_EQ(session->PreInterruptionSlice()->id(), suspendedId);
    EXPECT_EQ(row(suspendedId).stop, QStringLiteral("NULL"));
    EXPECT_EQ(row(interruptionId).tags, interruptionTags(withTag));

    // No window closes during an interruption, however long it lasts.
    advanceSeconds(600);
    EXPECT_TRUE(session->ActiveSliceIsEditable());
    EXPECT_EQ(session->ActiveSlice()->id(), interruptionId);
    // A second start does nothing.
    clearEvents();
    session->StartInterruption();
    EXPECT_TRUE(events->names.isEmpty());
}

TEST_P(InterruptionWithOrWithoutTagTest,
       FinishingEndsTheSuspendedSliceWhereTheInterruptionBeganAndContinuesItsTags)
{
    const bool withTag = GetParam();
    startInterrupted(withTag);
    advanceSeconds(300);

    session->FinishInterruption();

    EXPECT_FALSE(session->isInterrupted());
    const SliceRow suspended = row(suspendedId);
    EXPECT_EQ(suspended.stop, sqlTime(interruptionStart));
    EXPECT_EQ(suspended.elapsed, QStringLiteral("40"));
    const SliceRow interruption = row(interruptionId);
    EXPECT_EQ(interruption.start, sqlTime(interruptionStart));
    EXPECT_EQ(interruption.stop, sqlTime(now()));
    EXPECT_EQ(interruption.tags, interruptionTags(withTag)); // kept, also when empty
    const auto rows = slices();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[2].start, sqlTime(now()));
    EXPECT_EQ(rows[2].stop, QStringLiteral("NULL"));
    EXPECT_EQ(rows[2].tags, QStringList{QStringLiteral("Alpha")});
    // The continued slice is closed at once: the next switch starts another one.
    EXPECT_EQ(session->ActiveSlice()->id(), rows[2].id);
    EXPECT_FALSE(session->ActiveSliceIsEditable());
    EXPECT_FALSE(session->hasActiveSliceTimer());
}

TEST_P(InterruptionWithOrWithoutTagTest, CancellingLeavesNoRowOfTheInterruptionAndTheSuspendedSliceRunsOn)
{
    const bool withTag = GetParam();
    startInterrupted(withTag);
    advanceSeconds(300);

    session->CancelInterruption();

    EXPECT_FALSE(session->isInterrupted());
    const auto rows = slices();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].id, suspendedId);
    EXPECT_EQ(rows[0].start, QStringLiteral("2026-03-02 09:00:00"));
    EXPECT_EQ(rows[0].stop, QStringLiteral("NULL"));
    EXPECT_EQ(linkCount(), 1);
    EXPECT_EQ(session->ActiveSlice()->id(), suspendedId);
    EXPECT_FALSE(session->ActiveSliceIsEditable());
}

// Whatever the interruption went through before its cancel, each second counts once: the
// suspended slice runs on over the interruption's time, every slice of the interruption goes,
// and one holding a note stays, without tags, ending where it began.
TEST_F(InterruptionTest, CancellingCountsEachSecondOnceAndKeepsEveryNote)
{
    const auto noteOn = [](int id, const char* text) {
        const auto notes = std::make_shared<TimeSliceNotesRecord>();
        notes->setTime_slice_id(id);
        notes->setNotes(QString::fromLatin1(text));
        notes->save();
    };
    struct Case {
        const char* name;
        std::function<void()> during;
        // The slices of the interruption that hold a note and stay.
        int kept;
    };
    const Case cases[] = {
        {"a note in its slice", [&] { noteOn(interruptionId, "phone call from the bank"); }, 1},
        {"a new slice inside it",
         [&] {
             session->StopAndStartNewSlice();
             advanceSeconds(20);
         },
         0},
        {"a note, then a new slice inside it",
         [&] {
             noteOn(interruptionId, "phone call from the bank");
             session->StopAndStartNewSlice();
             noteOn(session->ActiveSlice()->id(), "and the follow-up");
             advanceSeconds(20);
         },
         2},
        {"midnight, then a switch past the window",
         [&] {
             clock->setWallClock(QDateTime(QDate(2026, 3, 3), QTime(0, 0, 10)));
             advanceSeconds(3);
             advanceSeconds(60);
             session->setTagStatus(tag(QStringLiteral("Beta")), true);
             advanceSeconds(20);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        startInterrupted(true);
        advanceSeconds(30);
        c.during();
        advanceSeconds(30);

        session->CancelInterruption();

        // Alpha runs on from its own start (in a new slice from the day's first second, when
        // the interruption crossed midnight), and nothing else runs.
        ASSERT_NE(session->ActiveSlice(), nullptr);
        EXPECT_EQ(row(session->ActiveSlice()->id()).tags, QStringList{"Alpha"});
        int kept = 0;
        for (const SliceRow& each : slices()) {
            if (each.tags == QStringList{"Alpha"})
                continue;
            ++kept;
            EXPECT_TRUE(each.tags.isEmpty());
            EXPECT_EQ(each.stop, each.start) << "a kept slice of the interruption counts none of its time";
            EXPECT_EQ(each.elapsed, QStringLiteral("0"));
        }
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(fileColumn(QStringLiteral("select count(*) from time_slice_notes")).value(0).toInt(),
                  c.kept);
    }
}

INSTANTIATE_TEST_SUITE_P(Session, InterruptionWithOrWithoutTagTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithInterruptionTag" : "WithoutInterruptionTag";
                         });

// Nothing is suspended, so the interruption is an ordinary slice: its window closes after 30
// seconds like any other, and a later switch goes on in a slice of its own.
TEST_F(InterruptionTest, AnUntaggedRunningSliceIsDiscardedAndTheInterruptionRunsAsAnOrdinarySlice)
{
    tag(QStringLiteral("Interruption"));
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    session->setTagStatus(tag(QStringLiteral("Alpha")), false);

    session->StartInterruption();

    EXPECT_FALSE(session->isInterrupted());
    const int interruption = session->ActiveSlice()->id();
    auto rows = slices();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].tags, QStringList{QStringLiteral("Interruption")});
    EXPECT_TRUE(session->ActiveSliceIsEditable());
    EXPECT_TRUE(session->CanInterrupt());

    advanceSeconds(3600);
    EXPECT_FALSE(session->ActiveSliceIsEditable());
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);

    // The hour stays the interruption's; Alpha goes on from now.
    rows = slices();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].id, interruption);
    EXPECT_EQ(rows[0].tags, QStringList{QStringLiteral("Interruption")});
    EXPECT_EQ(rows[0].elapsed, QStringLiteral("3600"));
    EXPECT_EQ(rows[1].tags, (QStringList{QStringLiteral("Alpha"), QStringLiteral("Interruption")}));
}

// An interruption holds a slice while it lasts: stopping its slice ends it, and the suspended
// slice ends where the interruption began, never left open without anything running.
TEST_F(InterruptionTest, StoppingTheInterruptionsSliceEndsTheInterruptionWhereItBegan)
{
    startInterrupted(true);
    advanceSeconds(60);
    session->StopActiveSlice();

    EXPECT_FALSE(session->isInterrupted());
    EXPECT_EQ(row(suspendedId).stop, sqlTime(interruptionStart));
    EXPECT_EQ(row(interruptionId).stop, sqlTime(now()));
    EXPECT_EQ(session->ActiveSlice(), nullptr);
    EXPECT_THROW(session->FinishInterruption(), platform::NilObjectException);
}

TEST_F(InterruptionTest, ATagSwitchDuringAnInterruptionChangesTheInterruptionSliceInPlace)
{
    startInterrupted(true);
    advanceSeconds(120);
    session->setTagStatus(tag(QStringLiteral("Beta")), true);

    EXPECT_EQ(session->ActiveSlice()->id(), interruptionId);
    EXPECT_EQ(row(interruptionId).tags,
              (QStringList{QStringLiteral("Beta"), QStringLiteral("Interruption")}));
    advanceSeconds(600);
    EXPECT_TRUE(session->ActiveSliceIsEditable());
}

namespace {

// Files of earlier versions knew the tag of interruptions by its label alone; the opening marks
// it, whatever becomes of its label afterwards.
class InterruptionTagTest : public InterruptionTest {
protected:
    void SetUp() override
    {
        InterruptionTest::SetUp();
        ASSERT_TRUE(Models::Database()); // the file with its tables, for the rows of an earlier version
    }
    // The file as an earlier version left it, those tags in it and none marked, opened anew.
    void openAFileOfAnEarlierVersionWith(const QStringList& labels)
    {
        for (const QString& label : labels)
            fileExecute(QStringLiteral("insert into tags (label) values ('%1')").arg(label));
        reopen();
    }
    // A new run that opens the file first, as a launch does.
    void reopen()
    {
        endTheRun();
        startSession();
        ASSERT_TRUE(Models::Database());
    }
    QStringList marked() const
    {
        return fileColumn(QStringLiteral("select label from tags where color = 'interruptions'"));
    }
    QStringList tagsOfNextInterruption()
    {
        startInterrupted(false);
        const QStringList tags = row(interruptionId).tags;
        session->StopTracking();
        return tags;
    }
};

} // namespace

TEST_F(InterruptionTagTest, TheOpeningMarksTheTagTheEarlierVersionKnewByItsLabel)
{
    const struct {
        const char* what;
        QStringList labels;
        QStringList marked;
    } cases[] = {
        {"labelled so", {"Email", "Interruption"}, {"Interruption"}},
        {"none labelled so", {"Email", "interruption"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fileExecute(QStringLiteral("delete from time_tags"));
        fileExecute(QStringLiteral("delete from tags"));
        openAFileOfAnEarlierVersionWith(c.labels);
        EXPECT_EQ(marked(), c.marked);
        EXPECT_EQ(tagsOfNextInterruption(), c.marked);
    }
}

// Relabelled before any interruption ran, it stays theirs, also after the next opening; a new
// tag under the old label is an ordinary one.
TEST_F(InterruptionTagTest, ARelabelBeforeAnyInterruptionKeepsTheTagTheirs)
{
    openAFileOfAnEarlierVersionWith({QStringLiteral("Interruption")});
    tag(QStringLiteral("Interruption"))->setLabel(QStringLiteral("Break"));
    EXPECT_EQ(tagsOfNextInterruption(), QStringList{QStringLiteral("Break")});

    tag(QStringLiteral("Interruption"));
    reopen();
    EXPECT_EQ(marked(), QStringList{QStringLiteral("Break")});
    EXPECT_EQ(tagsOfNextInterruption(), QStringList{QStringLiteral("Break")});
    EXPECT_NO_THROW(tag(QStringLiteral("Interruption"))->deleteRecord());
}

// A file that refuses the mark (another program holds it, it is read-only) still opens, and says
// so: the tag found under its label serves interruptions as long as the file is open, is never
// deleted, and takes the mark with its next label.
TEST_F(InterruptionTagTest, AFileThatRefusesTheMarkOpensAndTheTagServesUntilItIsMarked)
{
    fileExecute(QStringLiteral("create trigger refuse_tags before update on tags begin "
                               "select raise(abort, 'the file refuses'); end"));
    fileExecute(QStringLiteral("insert into tags (label) values ('Interruption')"));
    trackingtest::LogRecorder log;
    log.setLevel(OVLogLevel::Warning);
    // The tags' model is the first to open the file here, which makes every model.
    endTheRun();
    startSession();

    EXPECT_EQ(tagsOfNextInterruption(), QStringList{QStringLiteral("Interruption")});
    EXPECT_TRUE(marked().isEmpty());
    EXPECT_TRUE(log.anyContains(QStringLiteral("could not be marked as the one interruptions are tracked "
                                               "under (the file refuses)")))
        << log.messages.join(u'\n').toStdString();
    EXPECT_THROW(tag(QStringLiteral("Interruption"))->deleteRecord(), OVError);

    fileExecute(QStringLiteral("drop trigger refuse_tags"));
    tag(QStringLiteral("Interruption"))->setLabel(QStringLiteral("Break"));
    EXPECT_EQ(marked(), QStringList{QStringLiteral("Break")});
    reopen();
    EXPECT_EQ(tagsOfNextInterruption(), QStringList{QStringLiteral("Break")});
}
