/*
 * Tests of HMSession's tag switching, its 30-second editable window, stops, cancels, errors when
 * idle and the events it sends, each run on the SessionTest fixture's data file and fake clock.
 * Each test drives the session through its public calls, moves the clock with advanceSeconds to
 * close windows, then compares the event names the fixture's recorder heard, and the rows read
 * back from time_slices and time_tags, with what should follow. Tests that loop over cases call
 * TearDown and SetUp for each one, so every case starts from an idle session on a fresh file.
 * TagsFollower rebuilds a tag set from tag events alone and is checked against the links the file
 * holds.
 */
#include "SessionTestSupport.h"
#include "platform/DateText.h"
#include "platform/RuntimeException.h"
#include "tracking/HMActiveSliceTimer.h"
#include "tracking/HMTimeTagRecord.h"

#include <QSet>
#include <functional>
#include <vector>

using sessiontest::SessionTest;
using sessiontest::sqlTime;

namespace {

// The events of a slice opened from idle, in order. The tests read the new slice at index 0, the
// editable flag at index 2 and the tag change at index 4.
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
    // The first event names the new slice as "value"; the fifth names both the tag switched on and
    // the slice it went to.
    EXPECT_EQ(recordIdAt(0, "value"), slice);
    EXPECT_EQ(valueAt(2, "value"), QVariant(true));
    EXPECT_EQ(recordIdAt(4, "on"), alpha->id());
    EXPECT_EQ(recordIdAt(4, "TimeSlice"), slice);
    // A switch on carries only "on", so a view knows to add the tag rather than remove one.
    EXPECT_FALSE(events->events.at(4).hasNamedParameter(QStringLiteral("off")));

    const auto rows = slices();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].start, sqlTime(now()));
    EXPECT_EQ(rows[0].stop, QStringLiteral("NULL"));
    // Elapsed stays NULL while the slice runs and is written only when it stops.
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

    // A change inside the window edits the same slice: the editor timer restarts and one tag
    // change is sent, with no new slice.
    EXPECT_EQ(events->names,
              (QStringList{HMSession::kEditorTimerRestarted, HMSession::kActiveSliceTagsChanged}));
    EXPECT_EQ(recordIdAt(1, "off"), alpha->id());
    auto rows = slices();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].tags, QStringList{QStringLiteral("Beta")});

    // The window closes 30 s after the last change; a slice with tags stays, still running.
    clearEvents();
    // The last change came at 40 s, so the window closes at 70 s: open at 69 s, closed at 70 s.
    advanceSeconds(29);
    EXPECT_TRUE(session->ActiveSliceIsEditable());
    advanceSeconds(1);
    EXPECT_FALSE(session->ActiveSliceIsEditable());
    // Closing the window drops its timer; nothing more ticks for this slice.
    EXPECT_FALSE(session->hasActiveSliceTimer());
    EXPECT_EQ(events->names, QStringList{HMSession::kActiveSliceIsEditable});
    EXPECT_EQ(valueAt(0, "value"), QVariant(false));
    rows = slices();
    ASSERT_EQ(rows.size(), 1);
    // A slice that still has tags outlives its window, still running.
    EXPECT_EQ(rows[0].stop, QStringLiteral("NULL"));
}

TEST_F(SessionTest, SwitchAfterTheWindowClosedStopsTheSliceAndContinuesItsTags)
{
    const auto alpha = tag(QStringLiteral("Alpha"));
    const auto beta = tag(QStringLiteral("Beta"));
    const QDateTime started = now();
    session->setTagStatus(alpha, true);
    // 45 s is past the 30-second window, so the next switch cannot edit this slice.
    advanceSeconds(45);
    ASSERT_FALSE(session->ActiveSliceIsEditable());
    const int first = session->ActiveSlice()->id();
    clearEvents();

    session->setTagStatus(beta, true);

    // First the closed slice is let go (no slice, -1, and not old), then the new slice opens with
    // the same five events as from idle.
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
    // Elapsed is the whole seconds from start to stop: 45.
    EXPECT_EQ(rows[0].elapsed, QStringLiteral("45"));
    EXPECT_EQ(rows[0].tags, QStringList{QStringLiteral("Alpha")});
    // The new slice starts at the very instant the old one stops, so no time falls between them.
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
    // No TearDown between the cases: the first leaves the session idle again, as the checks below
    // require, so the second also begins from idle.
    for (const Case& c : {Case{"switched off from idle", false}, Case{"switched on and off again", true}}) {
        SCOPED_TRACE(c.name);
        const auto alpha = tag(QStringLiteral("Alpha"));
        if (c.switchOnFirst)
            session->setTagStatus(alpha, true);
        // Switching a tag off from idle still opens a slice, as the row count shows.
        session->setTagStatus(alpha, false);
        ASSERT_EQ(slices().size(), 1);
        clearEvents();

        // Exactly 30 s closes the window, and a slice with no tags is deleted.
        advanceSeconds(30);

        EXPECT_TRUE(slices().isEmpty());
        EXPECT_EQ(session->ActiveSlice(), nullptr);
        // The views that showed the slice's tags hear that none is active now.
        EXPECT_EQ(events->names,
                  (QStringList{HMSession::kActiveSliceChanged, HMSession::kActiveSliceIsEditable,
                               HMSession::kActiveSliceTagsChanged}));
        // -1 is what the events carry when no slice is active.
        EXPECT_EQ(recordIdAt(0, "value"), -1);
        EXPECT_EQ(recordIdAt(2, "TimeSlice"), -1);
    }
}

// The wall clock set forward inside a window (the time synchronised, a wake) leaves the window's
// timer a tick behind: a click in between finds the window closed, as the tick would leave it,
// and never joins a slice begun longer ago than the window shows. An interruption's untimed
// window stays open.
TEST_F(SessionTest, AClickAfterTheWallClockPassedTheWindowStartsANewSlice)
{
    struct Case {
        const char* name;
        // What runs before the step: an empty slice ("+"), a tagged one, an interruption.
        const char* running;
        int stepSeconds;
        // The click joins the slice that ran, or stops it (gone when empty) and starts one now.
        bool joins;
    };
    // 5 s plus a 10-second step is 15 s since the slice opened, still inside the window, so the
    // click joins it; 1800 s is far past it. An interruption joins even then.
    const Case cases[] = {
        {"an empty slice, the clock 30 minutes ahead", "empty", 1800, false},
        {"an empty slice, the clock 10 seconds ahead", "empty", 10, true},
        {"a tagged slice, the clock 30 minutes ahead", "Email", 1800, false},
        {"an interruption, the clock 30 minutes ahead", "interruption", 1800, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const QString running = QString::fromLatin1(c.running);
        if (running == QLatin1String("empty")) {
            session->StartNewSlice();
        } else if (running == QLatin1String("Email")) {
            session->setTagStatus(tag(running), true);
        } else {
            // Email runs 40 s so its own window is closed before the interruption starts.
            session->setTagStatus(tag(QStringLiteral("Email")), true);
            advanceSeconds(40);
            session->StartInterruption();
        }
        const int ran = session->ActiveSlice()->id();
        const QString ranFrom = row(ran).start;
        advanceSeconds(5);
        // 5 s pass on the clock first, then the wall clock alone is set forward by the case's
        // step.
        clock->setWallClock(platform::DateText::addSeconds(now(), c.stepSeconds));
        // Read before the click so the new slice's start and the old one's stop can be compared
        // with it.
        const QString clicked = sqlTime(now());

        session->setTagStatus(tag(QStringLiteral("Calls")), true);

        ASSERT_NE(session->ActiveSlice(), nullptr);
        EXPECT_TRUE(session->ActiveSliceIsEditable());
        if (c.joins) {
            EXPECT_EQ(session->ActiveSlice()->id(), ran);
            EXPECT_EQ(row(ran).start, ranFrom);
            // A joined slice keeps its id and start; the new-slice checks below do not apply.
            continue;
        }
        EXPECT_NE(session->ActiveSlice()->id(), ran);
        EXPECT_EQ(row(session->ActiveSlice()->id()).start, clicked);
        if (running == QLatin1String("empty")) {
            EXPECT_EQ(row(ran).id, -1) << "the empty slice goes as at any close of its window";
            EXPECT_EQ(slices().size(), 1);
        } else {
            EXPECT_EQ(row(ran).stop, clicked) << "the tagged slice runs until the click";
            // The new slice copies Email from the stopped slice and adds Calls.
            EXPECT_EQ(row(session->ActiveSlice()->id()).tags,
                      (QStringList{QStringLiteral("Calls"), QStringLiteral("Email")}));
        }
        // The new slice's window counts its own 30 seconds.
        advanceSeconds(29);
        EXPECT_TRUE(session->ActiveSliceIsEditable());
        // 29 s plus 2 s is 31 s after the click, one second past the new slice's window.
        advanceSeconds(2);
        EXPECT_FALSE(session->ActiveSliceIsEditable());
    }
}

TEST_F(SessionTest, StoppingKeepsTheSliceWithItsStopTimeEvenWithoutTags)
{
    // Switching off from idle opens an untagged slice; a stop, unlike a window close, keeps it.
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
    // Stopping while idle sends nothing and raises nothing.
    session->StopActiveSlice();
    EXPECT_TRUE(events->names.isEmpty());
}

TEST_F(SessionTest, AllTagsOffOnAClosedSliceStopsItAndDiscardsTheEmptyFollowUp)
{
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    session->setTagStatus(tag(QStringLiteral("Beta")), true);
    // 31 s closes the window, so AllTagsOff stops this slice instead of editing it.
    advanceSeconds(31);
    clearEvents();

    session->AllTagsOff();

    // Indices of the tag change events, so their parameters can be checked whatever else is sent
    // around them.
    QList<int> tagEvents;
    for (int i = 0; i < events->names.size(); ++i) {
        if (events->names[i] == HMSession::kActiveSliceTagsChanged)
            tagEvents.append(i);
    }
    // Only the second of the two tag events names a tag switched off, Beta.
    ASSERT_EQ(tagEvents.size(), 2);
    EXPECT_FALSE(events->events.at(tagEvents[0]).hasNamedParameter(QStringLiteral("off")));
    EXPECT_EQ(recordIdAt(tagEvents[1], "off"), tag(QStringLiteral("Beta"))->id());

    auto rows = slices();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].stop, sqlTime(now()));
    EXPECT_EQ(rows[0].tags, (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    // The follow-up slice opened by AllTagsOff carries no tags.
    EXPECT_TRUE(rows[1].tags.isEmpty());

    // When the follow-up's window closes it is deleted as an empty slice, leaving only the stopped
    // one.
    advanceSeconds(30);
    rows = slices();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(session->ActiveSlice(), nullptr);
}

TEST_F(SessionTest, CancelDiscardsAnOpenSliceAndKeepsAClosedOne)
{
    // Inside the window the slice goes.
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    // Inside its window a cancel deletes the slice and its tag links.
    session->CancelActiveSlice();
    EXPECT_TRUE(slices().isEmpty());
    EXPECT_EQ(linkCount(), 0);
    EXPECT_EQ(session->ActiveSlice(), nullptr);

    // A closed slice is stopped now and kept; its empty follow-up goes.
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    advanceSeconds(40);
    // Past the window a cancel stops the slice at the current time and keeps it with its tags.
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
    // Each of these needs an active slice; from idle each raises NilObjectException.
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
    // With a running slice but no interruption, both calls still raise, and neither events nor
    // rows change.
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
    // A listener added later hears the current state at once, the editable flag first, then the
    // active slice; listeners already registered hear nothing.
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
    // Models::Session() hands back the same session the fixture holds.
    EXPECT_EQ(Models::Session(), session);
    EXPECT_EQ(session->ActiveSlice(), nullptr);
    EXPECT_FALSE(session->ActiveSliceIsEditable());
    EXPECT_FALSE(session->CanInterrupt());
    EXPECT_FALSE(session->hasActiveSliceTimer());
    // Idle, the editor timer does not tick: nothing is pending but the midnight timer.
    EXPECT_EQ(clock->pendingTimers(), 1);
}

namespace {

// A view of the active slice's tags that follows the session's events alone, as the board
// does: a single change moves one tag, an event without a tag reads the slice's tags anew.
class TagsFollower final : public OVListenerInterface {
public:
    // Unregisters itself so the session holds no listener once the view is gone.
    ~TagsFollower() override { OVEventGlobals::stopListening(this); }
    void handleOVEvent(const OVEvent& event, OVBroadcasterInterface* /*source*/) override
    {
        // Only tag change events move the view; all other events are ignored.
        if (event.name != HMSession::kActiveSliceTagsChanged)
            return;
        const auto tagIn = [&event](const char* name) {
            return OVRecordIO::fromVariant<HMTag>(event.getNamedParameter(QString::fromLatin1(name)));
        };
        // "on" adds one tag and "off" removes one; an event with neither means the whole set must
        // be read again.
        if (const auto on = tagIn("on")) {
            shown.insert(on->id());
        } else if (const auto off = tagIn("off")) {
            shown.remove(off->id());
        } else {
            // The set is rebuilt from the active slice's links, and stays empty when no slice is
            // active.
            shown.clear();
            if (const auto slice = Models::Session()->ActiveSlice()) {
                for (const auto& link : slice->TimeTags())
                    shown.insert(link->tag_id());
            }
        }
    }
    // Ids of the tags the view shows.
    QSet<int> shown;
};

} // namespace

// Whatever changes the active slice, and whoever asks for it, a view that follows only the
// tag events shows the tags the file links to the slice active now, none when idle.
TEST_F(SessionTest, AViewOfTheTagsFollowsTheActiveSliceByEveryRoad)
{
    struct Case {
        const char* road;
        std::function<void()> take;
    };
    const auto alpha = [this] { return tag(QStringLiteral("Alpha")); };
    const auto running = [this] { return session->ActiveSlice()->id(); };
    const std::vector<Case> cases = {
        {"the list's add button: a stop, then a new slice",
         [this] {
             session->StopActiveSlice();
             session->StartNewSlice();
         }},
        {"a stop", [this] { session->StopActiveSlice(); }},
        {"the empty new slice dropped when its window closes",
         [this] {
             session->StopActiveSlice();
             session->StartNewSlice();
             advanceSeconds(30);
         }},
        {"tracking stopped by a sleep", [this] { session->StopTracking(); }},
        {"the slice's row deleted by a list", [&] { storedSlice(running())->deleteRecord(); }},
        {"a cancel", [this] { session->CancelActiveSlice(); }},
        {"a switch after the window closed", [&] { session->setTagStatus(alpha(), false); }},
        {"a recent tag set",
         [&] {
             // The running slice's id, taken before the stop, so its tags can be switched on again
             // later.
             const int before = running();
             session->StopActiveSlice();
             session->setTagStatus(tag(QStringLiteral("Beta")), true);
             // 31 s closes the window of the Beta slice before the earlier slice's tags are
             // switched on.
             advanceSeconds(31);
             session->SwitchOnTagsOf(storedSlice(before));
         }},
        {"an old slice edited and done",
         [&] {
             const int before = running();
             session->StopActiveSlice();
             session->EditSlice(storedSlice(before));
             session->StopActiveSlice();
         }},
        {"an interruption started and finished",
         [this] {
             // The tag is created before the interruption starts, as in the interruption cases of
             // the other tests.
             tag(QStringLiteral("Interruption"));
             session->StartInterruption();
             session->FinishInterruption();
         }},
        {"an interruption started and cancelled",
         [this] {
             tag(QStringLiteral("Interruption"));
             session->StartInterruption();
             session->CancelInterruption();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        TearDown();
        SetUp();
        TagsFollower view;
        OVEventGlobals::ListenTo(&view, session.get());
        session->setTagStatus(alpha(), true);
        // After 31 s, the view must already show exactly Alpha, or the road below starts from a
        // wrong base.
        advanceSeconds(31); // Done Editing: the slice runs on
        ASSERT_EQ(view.shown, QSet<int>{alpha()->id()});

        c.take();

        // The tags the file links to the slice active now; none when idle.
        QSet<int> linked;
        if (const auto active = session->ActiveSlice()) {
            for (const QString& id :
                 fileColumn(QStringLiteral("select tag_id from time_tags where time_slice_id = %1")
                                .arg(active->id())))
                linked.insert(id.toInt());
        }
        EXPECT_EQ(view.shown, linked);
    }
}

// The views hear of a replaced slice once, when the operation ends, not at each of its steps.
TEST_F(SessionTest, AStopAndANewSliceAreToldOnceEach)
{
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    // 31 s closes the window, so the stop keeps the slice instead of deleting it.
    advanceSeconds(31);
    clearEvents();

    // One stop sends one of each event, and its tag event names no slice (-1).
    session->StopActiveSlice();
    EXPECT_EQ(events->names, (QStringList{HMSession::kActiveSliceChanged, HMSession::kActiveSliceIsOld,
                                          HMSession::kActiveSliceTagsChanged}));
    EXPECT_EQ(recordIdAt(2, "TimeSlice"), -1);
    clearEvents();
    session->StartNewSlice();
    // The new slice is told to the tag views once, as the last event, naming the slice now active.
    EXPECT_EQ(events->names.filter(HMSession::kActiveSliceTagsChanged).size(), 1);
    EXPECT_EQ(events->names.last(), HMSession::kActiveSliceTagsChanged);
    EXPECT_EQ(recordIdAt(int(events->names.size()) - 1, "TimeSlice"), session->ActiveSlice()->id());
}
