#include "SessionTestSupport.h"
#include "platform/RuntimeException.h"
#include "tracking/HMActiveSliceTimer.h"
#include "tracking/HMTimeTagRecord.h"

using sessiontest::SessionTest;
using sessiontest::sqlTime;

namespace {

const QStringList kOpenSequence = {HMSession::kActiveSliceChanged, HMSession::kEditorTimerRestarted,
                                   HMSession::kActiveSliceIsEditable, HMSession::kEditorTimerRestarted,
                                   HMSession::kActiveSliceTagsChanged};

} // namespace

TEST_F(SessionTest, FirstSwitchFromIdleStartsOneSliceAndReportsTheTag)
{
    const auto alpha = tag(QStringLiteral("Alpha"));
    session->setTagStatus(alpha, true);

    EXPECT_EQ(events->names, kOpenSequence);
    const int slice = session->ActiveSlice()->id();
    EXPECT_EQ(recordIdAt(0, "value"), slice);
    EXPECT_EQ(valueAt(2, "value"), QVariant(true));
    EXPECT_EQ(recordIdAt(4, "on"), alpha->id());
    EXPECT_EQ(recordIdAt(4, "TimeSlice"), slice);
    EXPECT_FALSE(events->events.at(4).hasNamedParameter(QStringLiteral("off")));

    const auto rows = slices();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].start, sqlTime(now()));
    EXPECT_EQ(rows[0].stop, QStringLiteral("NULL"));
    EXPECT_EQ(rows[0].elapsed, QStringLiteral("NULL"));
    EXPECT_EQ(rows[0].tags, QStringList{QStringLiteral("Alpha")});
    EXPECT_TRUE(session->ActiveSliceIsEditable());
    EXPECT_TRUE(session->TagStatus(alpha));
}

TEST_F(SessionTest, SwitchesInsideTheWindowShapeOneSlice)
{
    const auto alpha = tag(QStringLiteral("Alpha"));
    const auto beta = tag(QStringLiteral("Beta"));
    session->setTagStatus(alpha, true);
    advanceSeconds(20);
    session->setTagStatus(beta, true);
    advanceSeconds(20); // 40 s after the first, 20 s after the last change: still open
    clearEvents();
    session->setTagStatus(alpha, false);

    EXPECT_EQ(events->names,
              (QStringList{HMSession::kEditorTimerRestarted, HMSession::kActiveSliceTagsChanged}));
    EXPECT_EQ(recordIdAt(1, "off"), alpha->id());
    auto rows = slices();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].tags, QStringList{QStringLiteral("Beta")});

    // The window closes 30 s after the last change; a slice with tags stays, still running.
    clearEvents();
    advanceSeconds(29);
    EXPECT_TRUE(session->ActiveSliceIsEditable());
    advanceSeconds(1);
    EXPECT_FALSE(session->ActiveSliceIsEditable());
    EXPECT_FALSE(session->hasActiveSliceTimer());
    EXPECT_EQ(events->names, QStringList{HMSession::kActiveSliceIsEditable});
    EXPECT_EQ(valueAt(0, "value"), QVariant(false));
    rows = slices();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].stop, QStringLiteral("NULL"));
}

TEST_F(SessionTest, SwitchAfterTheWindowClosedStopsTheSliceAndContinuesItsTags)
{
    const auto alpha = tag(QStringLiteral("Alpha"));
    const auto beta = tag(QStringLiteral("Beta"));
    const QDateTime started = now();
    session->setTagStatus(alpha, true);
    advanceSeconds(45);
    ASSERT_FALSE(session->ActiveSliceIsEditable());
    const int first = session->ActiveSlice()->id();
    clearEvents();

    session->setTagStatus(beta, true);

    EXPECT_EQ(events->names, (QStringList{HMSession::kActiveSliceChanged, HMSession::kActiveSliceIsOld,
                                          HMSession::kActiveSliceChanged, HMSession::kEditorTimerRestarted,
                                          HMSession::kActiveSliceIsEditable, HMSession::kEditorTimerRestarted,
                                          HMSession::kActiveSliceTagsChanged}));
    EXPECT_EQ(recordIdAt(0, "value"), -1);
    EXPECT_EQ(valueAt(1, "value"), QVariant(false));
    const int second = session->ActiveSlice()->id();
    EXPECT_EQ(recordIdAt(2, "value"), second);
    // Tags were copied: the event carries only the slice.
    EXPECT_FALSE(events->events.at(6).hasNamedParameter(QStringLiteral("on")));
    EXPECT_EQ(recordIdAt(6, "TimeSlice"), second);

    const auto rows = slices();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].id, first);
    EXPECT_EQ(rows[0].start, sqlTime(started));
    EXPECT_EQ(rows[0].stop, sqlTime(now()));
    EXPECT_EQ(rows[0].elapsed, QStringLiteral("45"));
    EXPECT_EQ(rows[0].tags, QStringList{QStringLiteral("Alpha")});
    EXPECT_EQ(rows[1].start, sqlTime(now()));
    EXPECT_EQ(rows[1].stop, QStringLiteral("NULL"));
    EXPECT_EQ(rows[1].tags, (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
}

// Tags that end up off when the window closes leave no slice behind.
TEST_F(SessionTest, AnUntaggedSliceIsDeletedWhenItsWindowCloses)
{
    struct Case {
        const char* name;
        bool switchOnFirst;
    };
    for (const Case& c : {Case{"switched off from idle", false}, Case{"switched on and off again", true}}) {
        SCOPED_TRACE(c.name);
        const auto alpha = tag(QStringLiteral("Alpha"));
        if (c.switchOnFirst)
            session->setTagStatus(alpha, true);
        session->setTagStatus(alpha, false);
        ASSERT_EQ(slices().size(), 1);
        clearEvents();

        advanceSeconds(30);

        EXPECT_TRUE(slices().isEmpty());
        EXPECT_EQ(session->ActiveSlice(), nullptr);
        EXPECT_EQ(events->names,
                  (QStringList{HMSession::kActiveSliceChanged, HMSession::kActiveSliceIsEditable}));
        EXPECT_EQ(recordIdAt(0, "value"), -1);
    }
}

TEST_F(SessionTest, StoppingKeepsTheSliceWithItsStopTimeEvenWithoutTags)
{
    session->setTagStatus(tag(QStringLiteral("Alpha")), false);
    advanceSeconds(10);
    session->StopActiveSlice();

    const auto rows = slices();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].stop, sqlTime(now()));
    EXPECT_EQ(rows[0].elapsed, QStringLiteral("10"));
    EXPECT_TRUE(rows[0].tags.isEmpty());
    EXPECT_FALSE(session->hasActiveSliceTimer());
    // Nothing to stop when idle.
    clearEvents();
    session->StopActiveSlice();
    EXPECT_TRUE(events->names.isEmpty());
}

TEST_F(SessionTest, AllTagsOffOnAClosedSliceStopsItAndDiscardsTheEmptyFollowUp)
{
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    session->setTagStatus(tag(QStringLiteral("Beta")), true);
    advanceSeconds(31);
    clearEvents();

    session->AllTagsOff();

    QList<int> tagEvents;
    for (int i = 0; i < events->names.size(); ++i) {
        if (events->names[i] == HMSession::kActiveSliceTagsChanged)
            tagEvents.append(i);
    }
    ASSERT_EQ(tagEvents.size(), 2);
    EXPECT_FALSE(events->events.at(tagEvents[0]).hasNamedParameter(QStringLiteral("off")));
    EXPECT_EQ(recordIdAt(tagEvents[1], "off"), tag(QStringLiteral("Beta"))->id());

    auto rows = slices();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].stop, sqlTime(now()));
    EXPECT_EQ(rows[0].tags, (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    EXPECT_TRUE(rows[1].tags.isEmpty());

    advanceSeconds(30);
    rows = slices();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(session->ActiveSlice(), nullptr);
}

TEST_F(SessionTest, CancelDiscardsAnOpenSliceAndKeepsAClosedOne)
{
    // Inside the window the slice goes.
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    session->CancelActiveSlice();
    EXPECT_TRUE(slices().isEmpty());
    EXPECT_EQ(linkCount(), 0);
    EXPECT_EQ(session->ActiveSlice(), nullptr);

    // A closed slice is stopped now and kept; its empty follow-up goes.
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    advanceSeconds(40);
    session->CancelActiveSlice();
    const auto rows = slices();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].stop, sqlTime(now()));
    EXPECT_EQ(rows[0].tags, QStringList{QStringLiteral("Alpha")});
    EXPECT_EQ(session->ActiveSlice(), nullptr);
    EXPECT_FALSE(session->hasActiveSliceTimer());
}

TEST_F(SessionTest, OperationsThatNeedASliceRaiseWhenIdleAndChangeNothing)
{
    EXPECT_THROW(session->AllTagsOff(), platform::NilObjectException);
    EXPECT_THROW(session->ActiveTags(), platform::NilObjectException);
    EXPECT_THROW(session->CancelActiveSlice(), platform::NilObjectException);
    EXPECT_THROW(session->FinishInterruption(), platform::NilObjectException);
    EXPECT_THROW(session->CancelInterruption(), platform::NilObjectException);
    EXPECT_THROW(session->EditSlice(nullptr), platform::NilObjectException);

    // A running slice without an interruption: finishing or cancelling one changes nothing.
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    const auto before = slices();
    clearEvents();
    EXPECT_THROW(session->FinishInterruption(), platform::NilObjectException);
    EXPECT_THROW(session->CancelInterruption(), platform::NilObjectException);
    EXPECT_TRUE(events->names.isEmpty());
    EXPECT_EQ(slices().size(), before.size());
    EXPECT_TRUE(session->ActiveSliceIsEditable());
    EXPECT_FALSE(session->TagStatus(tag(QStringLiteral("Beta"))));
    EXPECT_FALSE(Models::Session()->isInterrupted());
}

TEST_F(SessionTest, ANewListenerHearsTheStateAloneAndSettersSendAsDocumented)
{
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    clearEvents();
    trackingtest::EventRecorder late;
    OVEventGlobals::ListenTo(&late, session.get());
    EXPECT_EQ(late.names, (QStringList{HMSession::kActiveSliceIsEditable, HMSession::kActiveSliceChanged}));
    EXPECT_EQ(late.events.at(0).getNamedParameter(QStringLiteral("value")), QVariant(true));
    EXPECT_TRUE(events->names.isEmpty());

    // The same flag again sends nothing; the same slice again is announced again.
    session->setActiveSliceIsEditable(true);
    EXPECT_TRUE(events->names.isEmpty());
    session->setActiveSlice(session->ActiveSlice());
    EXPECT_EQ(events->names, QStringList{HMSession::kActiveSliceChanged});
    session->setActiveSliceIsOld(false);
    EXPECT_EQ(events->names.last(), HMSession::kActiveSliceIsOld);
    OVEventGlobals::stopListening(&late);
}

TEST_F(SessionTest, TheSessionIsOneAndStartsIdle)
{
    EXPECT_EQ(Models::Session(), session);
    EXPECT_EQ(session->ActiveSlice(), nullptr);
    EXPECT_FALSE(session->ActiveSliceIsEditable());
    EXPECT_FALSE(session->CanInterrupt());
    EXPECT_FALSE(session->hasActiveSliceTimer());
    // Idle, the editor timer does not tick: nothing is pending but the midnight timer.
    EXPECT_EQ(clock->pendingTimers(), 1);
}
