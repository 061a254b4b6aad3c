// What the session does when the data around it changes behind its back (a list deletes or
// edits a slice, a tag row goes), when a write fails half-way, and when the program ends.
#include "SessionTestSupport.h"
#include "core/OVException.h"
#include "core/OVLog.h"
#include "records/OVDatabase.h"
#include "support/HeldDataFile.h"
#include "tracking/HMSleepMonitor.h"

#include <functional>

using sessiontest::SessionTest;
using sessiontest::SliceRow;
using sessiontest::sqlTime;

namespace {

class SafetyTest : public SessionTest {
protected:
    // Alpha runs from 09:00; after 40 seconds its window has closed.
    int runClosedAlpha()
    {
        session->setTagStatus(tag(QStringLiteral("Alpha")), true);
        const int id = session->ActiveSlice()->id();
        advanceSeconds(40);
        return id;
    }

    // Every slice row must have a stop: none is left running.
    int runningRows() const
    {
        return fileColumn(QStringLiteral("select count(*) from time_slices where stop_time = 'NULL'"))
            .value(0)
            .toInt();
    }

    // Statements the session hands to SQLite from now on.
    void watchStatements()
    {
        statements.clear();
        Models::Database()->connection()->setStatementObserver(
            [this](const QString& sql) { statements.append(sql); });
    }

    QStringList statements;
};

} // namespace

// ---- a record object read before a change never replaces what the row holds ----

TEST_F(SafetyTest, ASuspendedSliceOpenedFromAListKeepsTheStopThatFinishingStored)
{
    tag(QStringLiteral("Interruption"));
    const int suspendedId = runClosedAlpha();
    // Today's list read the row while it was running.
    const auto listCopy = storedSlice(suspendedId);
    ASSERT_FALSE(listCopy->stop_time().isValid());
    const QDateTime interruptionStart = now();
    session->StartInterruption();
    advanceSeconds(300);

    listCopy->edit(); // answered OK: the interruption is finished first
    ASSERT_TRUE(session->ActiveSliceIsOld());
    EXPECT_EQ(session->ActiveSlice()->stop_time(), interruptionStart);
    session->StopActiveSlice(); // the slice editor's Done

    const SliceRow row = this->row(suspendedId);
    EXPECT_EQ(row.stop, sqlTime(interruptionStart));
    EXPECT_EQ(row.elapsed, QStringLiteral("40"));
}

// The slice editor or a list saves its own copy of the running slice; the session's next
// save keeps what that copy stored, for the running and the suspended slice alike.
TEST_F(SafetyTest, ATimeStoredThroughAnotherCopyOutlivesTheSessionsNextSave)
{
    tag(QStringLiteral("Interruption"));
    const int suspendedId = runClosedAlpha();
    const QDateTime movedStart = now().addSecs(-600);
    auto copy = storedSlice(suspendedId);
    copy->setField(QStringLiteral("start_time"), movedStart);
    copy->save();
    session->StartInterruption();
    advanceSeconds(60);
    const int interruptionId = session->ActiveSlice()->id();
    auto interruptionCopy = storedSlice(interruptionId);
    interruptionCopy->setField(QStringLiteral("start_time"), now().addSecs(-30));
    interruptionCopy->save();
    const QDateTime interruptionStart = now().addSecs(-30);
    advanceSeconds(60);
    session->FinishInterruption();

    EXPECT_EQ(row(suspendedId).start, sqlTime(movedStart));
    EXPECT_EQ(row(interruptionId).start, sqlTime(interruptionStart));
}

// ---- a row deleted elsewhere counts as stopped ----

TEST_F(SafetyTest, ARunningSliceDeletedElsewhereNeverJamsTheSession)
{
    struct Way {
        const char* what;
        bool throughARecord; // a list's record object (which announces it) or plain SQL
    };
    struct Next {
        const char* what;
        std::function<void()> run;
    };
    const QList<Next> nextSteps = {
        {"a tag switch", [this] { session->setTagStatus(tag(QStringLiteral("Beta")), true); }},
        {"a stop", [this] { session->StopActiveSlice(); }},
        {"an interruption", [this] { session->StartInterruption(); }},
        {"sleep or quit", [this] { session->StopTracking(); }},
    };
    for (const Way& way : {Way{"through a record", true}, Way{"by plain SQL", false}}) {
        for (const Next& next : nextSteps) {
            SCOPED_TRACE(std::string(way.what) + ", then " + next.what);
            TearDown();
            SetUp();
            trackingtest::LogRecorder log;
            log.setLevel(OVLogLevel::Status);
            const int id = runClosedAlpha();
            if (way.throughARecord)
                storedSlice(id)->deleteRecord();
            else
                fileExecute(QStringLiteral("delete from time_slices where id = %1").arg(id));

            ASSERT_NO_THROW(next.run());

            EXPECT_TRUE(log.anyContains(QStringLiteral("was deleted while it was being tracked")));
            // Nothing was stored over it (a new slice may take its id).
            EXPECT_EQ(fileColumn(QStringLiteral("select count(*) from time_slices where start_time = '%1'")
                                     .arg(sqlTime(startTime()))),
                      QStringList{QStringLiteral("0")});
            // Tracking goes on as from idle.
            session->setTagStatus(tag(QStringLiteral("Gamma")), true);
            ASSERT_NE(session->ActiveSlice(), nullptr);
            EXPECT_TRUE(row(session->ActiveSlice()->id()).tags.contains(QStringLiteral("Gamma")));
            session->StopTracking();
            EXPECT_EQ(runningRows(), 0);
        }
    }
}

// The interruption's only slice deleted from a list: the interruption ends, and the time it
// tracked stays untracked; the suspended slice ends where the interruption began and its tags
// go on from now.
TEST_F(SafetyTest, DeletingTheInterruptionsSliceEndsTheInterruptionAndItsTimeStaysUntracked)
{
    tag(QStringLiteral("Interruption"));
    const int suspendedId = runClosedAlpha();
    const QDateTime began = now();
    session->StartInterruption();
    const int interruptionId = session->ActiveSlice()->id();
    advanceSeconds(120);

    storedSlice(interruptionId)->deleteRecord(); // removed from today's list

    EXPECT_FALSE(session->isInterrupted());
    ASSERT_NE(session->ActiveSlice(), nullptr);
    EXPECT_FALSE(session->ActiveSliceIsEditable());
    EXPECT_EQ(row(suspendedId).stop, sqlTime(began));
    const auto rows = slices();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].id, session->ActiveSlice()->id());
    EXPECT_EQ(rows[1].start, sqlTime(now()));
    EXPECT_EQ(rows[1].stop, QStringLiteral("NULL"));
    EXPECT_EQ(rows[1].tags, QStringList{QStringLiteral("Alpha")});
}

// ---- old slices under edit ----

TEST_F(SafetyTest, AnOldSliceUnderEditIsNeverDeletedNorCancelled)
{
    // A past slice without tags (its tags were all switched off in its window, then it was
    // stopped by the main window).
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    session->setTagStatus(tag(QStringLiteral("Alpha")), false);
    session->StopActiveSlice();
    const SliceRow past = slices().value(0);
    ASSERT_EQ(past.tags, QStringList{});
    advanceSeconds(600);

    storedSlice(past.id)->edit();
    ASSERT_TRUE(session->ActiveSliceIsOld());
    EXPECT_THROW(session->CancelActiveSlice(), OVException);
    session->setActiveSliceIsEditable(false); // the slice editor closes

    const SliceRow after = row(past.id);
    EXPECT_EQ(after.start, past.start);
    EXPECT_EQ(after.stop, past.stop);
}

// ---- links to tags that are gone ----

TEST_F(SafetyTest, ALinkToADeletedTagIsSkippedWhenTagsAreCopied)
{
    const int first = runClosedAlpha();
    session->setTagStatus(tag(QStringLiteral("Beta")), true); // a second slice, Alpha and Beta
    const int second = session->ActiveSlice()->id();
    ASSERT_NE(first, second);
    advanceSeconds(40);
    fileExecute(QStringLiteral("delete from tags where label = 'Beta'")); // a link stays behind

    ASSERT_NO_THROW(session->setTagStatus(tag(QStringLiteral("Gamma")), true));

    const auto rows = slices();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[2].tags, (QStringList{QStringLiteral("Alpha"), QStringLiteral("Gamma")}));
    EXPECT_EQ(session->ActiveSlice()->id(), rows[2].id);
}

// ---- one switch, one transaction ----

TEST_F(SafetyTest, ASwitchIsOneTransactionAndAFailingLinkUndoesAllOfIt)
{
    const int running = runClosedAlpha();
    tag(QStringLiteral("Beta"));
    const auto gamma = tag(QStringLiteral("Gamma"));
    watchStatements();
    session->setTagStatus(gamma, true);
    EXPECT_EQ(statements.count(QStringLiteral("BEGIN IMMEDIATE")), 1);
    EXPECT_EQ(statements.first(), QStringLiteral("BEGIN IMMEDIATE"));
    EXPECT_EQ(statements.count(QStringLiteral("COMMIT")), 1);
    EXPECT_EQ(statements.last(), QStringLiteral("COMMIT"));
    const int gammaSlice = session->ActiveSlice()->id();
    ASSERT_NE(gammaSlice, running);
    advanceSeconds(40);
    const auto before = slices();

    // The file refuses Beta's link: the stop, the new slice and its copied tags go too.
    fileExecute(QStringLiteral("create trigger refuse_beta before insert on time_tags when new.tag_id = %1 "
                               "begin select raise(abort, 'refused'); end")
                    .arg(tag(QStringLiteral("Beta"))->id()));
    trackingtest::EventRecorder heard;
    OVEventGlobals::ListenTo(&heard, session.get());
    EXPECT_ANY_THROW(session->setTagStatus(tag(QStringLiteral("Beta")), true));

    const auto after = slices();
    ASSERT_EQ(after.size(), before.size());
    for (qsizetype i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].id, before[i].id);
        EXPECT_EQ(after[i].stop, before[i].stop);
        EXPECT_EQ(after[i].tags, before[i].tags);
    }
    EXPECT_EQ(row(gammaSlice).stop, QStringLiteral("NULL"));
    // The session is back where it was, and says so.
    ASSERT_NE(session->ActiveSlice(), nullptr);
    EXPECT_EQ(session->ActiveSlice()->id(), gammaSlice);
    EXPECT_FALSE(session->ActiveSliceIsEditable());
    ASSERT_GE(heard.names.size(), 4);
    const auto announced = OVRecordIO::fromVariant<OVRecord>(
        heard.events.at(heard.events.size() - 4).getNamedParameter(QStringLiteral("value")));
    ASSERT_NE(announced, nullptr);
    EXPECT_EQ(announced->id(), gammaSlice);
    EXPECT_EQ(heard.names.mid(heard.names.size() - 4),
              (QStringList{HMSession::kActiveSliceChanged, HMSession::kActiveSliceIsOld,
                           HMSession::kActiveSliceTagsChanged, HMSession::kActiveSliceIsEditable}));
    OVEventGlobals::stopListening(&heard);

    // And goes on from there.
    fileExecute(QStringLiteral("drop trigger refuse_beta"));
    session->setTagStatus(tag(QStringLiteral("Beta")), true);
    EXPECT_EQ(row(gammaSlice).stop, sqlTime(now()));
    EXPECT_EQ(row(session->ActiveSlice()->id()).tags,
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}));
}

// ---- the end of tracking: quit and sleep ----

TEST_F(SafetyTest, StoppingTrackingLeavesNoSliceRunningInAnyState)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    const QList<Case> cases = {
        {"in the editable window", [this] { session->setTagStatus(tag(QStringLiteral("Alpha")), true); }},
        {"window closed", [this] { runClosedAlpha(); }},
        {"interrupted",
         [this] {
             tag(QStringLiteral("Interruption"));
             runClosedAlpha();
             session->StartInterruption();
             advanceSeconds(60);
         }},
        {"an old slice under edit",
         [this] {
             const int id = runClosedAlpha();
             session->StopActiveSlice();
             advanceSeconds(60);
             storedSlice(id)->edit();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        c.arrange();
        const auto before = slices();

        session->StopTracking();

        EXPECT_EQ(session->ActiveSlice(), nullptr);
        EXPECT_FALSE(session->isInterrupted());
        EXPECT_EQ(runningRows(), 0);
        // A slice stopped before keeps its stop.
        for (const SliceRow& earlier : before) {
            if (earlier.stop != QStringLiteral("NULL")) {
                EXPECT_EQ(row(earlier.id).stop, earlier.stop);
            }
        }
    }
}

// ---- another program holds the file ----

// A new slice left empty goes when its window closes, 30 seconds on. While a shell holds the file
// in a transaction, that close is refused at once at every try (the window would otherwise
// stand still for the busy timeout each time), the user hears of it once, and the slice goes
// at the first try after the shell lets go.
TEST_F(SafetyTest, AWindowCloseRefusedWhileAnotherProgramHoldsTheFileIsToldOnceAndNeverWaits)
{
    using testsupport::HeldDataFile;
    session->StartNewSlice();
    const int empty = session->ActiveSlice()->id();
    Models::Database()->connection()->setBusyTimeout(HeldDataFile::kBusyTimeoutMs);
    HeldDataFile holder(path);
    trackingtest::LogRecorder log;

    // The close and two tries more.
    const qint64 taken = HeldDataFile::msTaken([this] { advanceSeconds(95); });

    EXPECT_LT(taken, HeldDataFile::kBusyTimeoutMs / 2);
    EXPECT_EQ(log.messages.filter(QStringLiteral("could not be saved")).size(), 1)
        << log.messages.join(u'\n').toStdString();
    EXPECT_EQ(row(empty).id, empty);
    EXPECT_TRUE(session->ActiveSliceIsEditable());

    holder.letGo();
    advanceSeconds(30);
    EXPECT_EQ(row(empty).id, -1);
    EXPECT_EQ(session->ActiveSlice(), nullptr);
    EXPECT_EQ(log.messages.filter(QStringLiteral("could not be saved")).size(), 1);
}
