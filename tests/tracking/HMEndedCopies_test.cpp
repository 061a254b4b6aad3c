// What a copy killed beside its alive mark left is put in order however the other files
// beside the tracker stand: a mark that cannot be used is kept aside or waited on, never a
// reason to leave every ended copy's slices running.
#include "SessionTestSupport.h"
#include "core/OVLog.h"
#include "platform/SafeFileHandle.h"
#include "support/AnotherUser.h"
#include "support/HeldDataFile.h"
#include "support/NamedPipe.h"
#include "support/TestHome.h"
#include "tracking/HMAliveMark.h"
#include "tracking/HMEndedCopies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <cerrno>
#include <unistd.h>

using sessiontest::SessionTest;
using sessiontest::sqlTime;

namespace {

class EndedCopiesTest : public sessiontest::LaunchedCopyTest {
protected:
    void TearDown() override
    {
        platform::SafeFileHandle::setFaultHook(nullptr);
        otherProgram.kill();
        otherProgram.waitForFinished();
        LaunchedCopyTest::TearDown();
    }

    // The copy tracks Alpha for a minute and is killed: nothing stopped, its mark left unheld.
    // Answers the slice it left running.
    int killedWhileTracking()
    {
        session->setTagStatus(tag(QStringLiteral("Alpha")), true);
        const int left = session->ActiveSlice()->id();
        advanceSeconds(60);
        killedMark = mark->path();
        killedAt = HMAliveMark::lastMark(killedMark);
        endTheRun();
        mark.reset();
        clock->advance(qint64(2) * 3600 * 1000);
        return left;
    }

    // A run of an earlier version, which makes no mark, tracks Alpha for 30 s and is killed, its
    // tracker last touched then. Answers the slice it left running, and that moment.
    std::pair<int, QDateTime> earlierVersionKilledWhileTracking()
    {
        mark->retire();
        HMSessionHooks::installAliveMark(nullptr);
        HMSessionHooks::installRunningStarts(nullptr);
        session->setTagStatus(tag(QStringLiteral("Alpha")), true);
        const int left = session->ActiveSlice()->id();
        advanceSeconds(30);
        const QDateTime lastAlive = now();
        testsupport::writeFile(tracker, {});
        QFile touched(tracker);
        EXPECT_TRUE(touched.open(QIODevice::ReadWrite));
        EXPECT_TRUE(touched.setFileTime(lastAlive, QFileDevice::FileModificationTime));
        touched.close();
        kill(mark);
        return {left, lastAlive};
    }

    // A case of a table starts afresh: the copy quits, and a new one launches on a new file.
    void nextCase()
    {
        mark->retire();
        TearDown();
        SetUp();
    }

    // The copy's session goes with its models, as a kill ends it: its mark stays, unheld.
    void kill(std::shared_ptr<HMAliveMark>& itsMark)
    {
        endTheRun();
        itsMark.reset();
    }

    // A new copy on the data; answers what its look found.
    HMEndedCopies::Look launchAgain()
    {
        startSession();
        mark = sessiontest::markOfACopyLaunchedNow(tracker);
        return HMEndedCopies(tracker, mark->path()).putInOrder();
    }

    // A name the marks beside the tracker go by.
    QString markName(const char* rest) const
    {
        return tracker + QStringLiteral(".alive-") + QLatin1String(rest);
    }

    // The mark renamed to name another process as the copy that made it.
    static QString madeBy(const QString& markPath, qint64 pid)
    {
        QString renamed = markPath;
        renamed.replace(QRegularExpression(QStringLiteral("(\\.alive-\\d+-)\\d+-")),
                        QStringLiteral("\\1%1-").arg(pid));
        EXPECT_TRUE(QFile::rename(markPath, renamed));
        return renamed;
    }

    // A process of another program, running until the test ends.
    qint64 anotherProgram()
    {
        otherProgram.start(QStringLiteral("sleep"), {QStringLiteral("600")});
        EXPECT_TRUE(otherProgram.waitForStarted(10000));
        return otherProgram.processId();
    }

    // The id of a process that has ended.
    static qint64 anEndedProcess()
    {
        QProcess process;
        process.start(QStringLiteral("true"), {});
        EXPECT_TRUE(process.waitForStarted(10000));
        const qint64 pid = process.processId();
        EXPECT_TRUE(process.waitForFinished(10000));
        return pid;
    }

    // What the log told of a file kept aside, "Could not open <path>: <cause>. It was kept as".
    static QString keptAside(const QString& path, const char* cause)
    {
        return QStringLiteral("Could not open %1: %2. It was kept as ").arg(path, QLatin1String(cause));
    }

    QString killedMark;
    QDateTime killedAt;
    QProcess otherProgram;
};

} // namespace

// Things named like marks that are no regular files (a link to a pipe, which would make the
// look wait; a link to a device, which reads without end) are nobody's marks: each is kept
// aside and told, and the killed copy's slice ends at its own mark all the same.
TEST_F(EndedCopiesTest, WhatIsNoFileBesideTheTrackerIsKeptAsideAndTheEndedCopyIsPutInOrder)
{
    const int left = killedWhileTracking();
    const testsupport::NamedPipe pipe(QFileInfo(tracker).path() + QStringLiteral("/a pipe"));
    ASSERT_TRUE(pipe.made());
    const QString toPipe = markName("1772442000-4242-0000000a-s0");
    const QString toDevice = markName("1772442000-4243-0000000b-s0");
    ASSERT_TRUE(QFile::link(pipe.path(), toPipe));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), toDevice));
    trackingtest::LogRecorder log;
    log.setLevel(OVLogLevel::Status);

    EXPECT_EQ(launchAgain(), HMEndedCopies::Look::InOrder);

    EXPECT_EQ(row(left).stop, sqlTime(killedAt));
    EXPECT_EQ(row(left).elapsed, QStringLiteral("60"));
    EXPECT_EQ(HMAliveMark::marksBeside(tracker), QStringList{mark->path()});
    EXPECT_EQ(log.messages.filter(keptAside(toPipe, "it is a link to a named pipe")).size(), 1)
        << log.messages.join(u'\n').toStdString();
    EXPECT_EQ(log.messages.filter(keptAside(toDevice, "it is a link to a device")).size(), 1);
    EXPECT_TRUE(QFileInfo(pipe.path()).exists()) << "what a link leads to is not touched";
}

// A mark this copy may not open (left by a copy started with sudo, or of mode 000; a seam
// here, since a test run as root opens anything) holds no lock this copy can look at. While
// the process its name carries is a copy of the program, that copy may be alive, and its slice
// cannot be told from one the other ended copy left: nothing is put in order, and the user is
// told once. Once the id names another program, the copy has ended: its slice ends at the
// mark's time and the mark, which cannot be removed, is kept aside; the other ended copy's
// mark beside it goes as usual.
TEST_F(EndedCopiesTest, AMarkThisCopyMayNotOpenIsJudgedByTheProcessItNames)
{
    auto markOfB = std::make_shared<HMAliveMark>(tracker); // copy B launches and never tracks
    const QString ofB = markOfB->path();
    markOfB.reset(); // and is killed
    const int left = killedWhileTracking();
    QString unopenable = killedMark; // this test's own process, which runs
    platform::SafeFileHandle::setFaultHook(
        [&unopenable](const QString& path, int) { return path == unopenable ? EACCES : 0; });
    trackingtest::LogRecorder log;
    log.setLevel(OVLogLevel::Status);

    startSession();
    mark = sessiontest::markOfACopyLaunchedNow(tracker);
    HMEndedCopies looking(tracker, mark->path());
    EXPECT_EQ(looking.putInOrder(), HMEndedCopies::Look::Waiting);
    looking.watch();
    advanceSeconds(2 * HMEndedCopies::kLookSeconds);

    EXPECT_EQ(row(left).stop, QStringLiteral("NULL"));
    EXPECT_EQ(log.messages
                  .filter(QStringLiteral("The alive mark %1 cannot be opened (Permission denied), and the "
                                         "copy that made it may still run")
                              .arg(unopenable))
                  .size(),
              1)
        << log.messages.join(u'\n').toStdString();
    EXPECT_EQ(HMAliveMark::marksBeside(tracker).size(), 3);

    unopenable = madeBy(killedMark, anotherProgram());
    advanceSeconds(HMEndedCopies::kLookSeconds);

    EXPECT_EQ(row(left).stop, sqlTime(killedAt));
    EXPECT_EQ(row(left).elapsed, QStringLiteral("60"));
    EXPECT_EQ(log.messages.filter(keptAside(unopenable, "Permission denied")).size(), 1)
        << log.messages.join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(ofB));
    EXPECT_EQ(HMAliveMark::marksBeside(tracker), QStringList{mark->path()});
}

// The same with the system's own refusal, which only a user other than root meets: a mark of
// mode 000 whose id a process of another program has taken over, beside a good one, is an
// ended copy's like the good one.
TEST_F(EndedCopiesTest, AMarkOfMode000OfAnEndedCopyIsPutInOrderAndKeptAside)
{
    if (::geteuid() == 0)
        return testsupport::runThisTestAsAnotherUser();
    auto markOfB = std::make_shared<HMAliveMark>(tracker);
    const QString ofB = markOfB->path();
    markOfB.reset();
    const int left = killedWhileTracking();
    const QString unopenable = madeBy(killedMark, anotherProgram());
    ASSERT_TRUE(QFile::setPermissions(unopenable, {}));
    trackingtest::LogRecorder log;
    log.setLevel(OVLogLevel::Status);

    EXPECT_EQ(launchAgain(), HMEndedCopies::Look::InOrder);

    EXPECT_EQ(row(left).stop, sqlTime(killedAt));
    EXPECT_EQ(log.messages.filter(keptAside(unopenable, "Permission denied")).size(), 1);
    EXPECT_FALSE(QFile::exists(ofB));
    EXPECT_EQ(HMAliveMark::marksBeside(tracker), QStringList{mark->path()});
}

// One mark that cannot be claimed (here its claim finds a folder where it makes its copy; a
// failed rename, an immutable mark or a full disk alike) stopped every other mark's repair. It
// is told with its path and cause, and judged like one that cannot be opened: its copy has
// ended, so it is kept aside, and the other ended copy's slice ends at its own mark.
TEST_F(EndedCopiesTest, AMarkWhoseClaimFailsIsToldAndTheOtherEndedCopyIsPutInOrder)
{
    auto markOfB = std::make_shared<HMAliveMark>(tracker);
    QString ofB = markOfB->path();
    markOfB.reset();
    ofB = madeBy(ofB, anEndedProcess());
    const QString inTheWay = ofB + QStringLiteral(".new-") + QString::number(::getpid());
    ASSERT_TRUE(QDir().mkpath(inTheWay + QStringLiteral("/something")));
    const int left = killedWhileTracking();
    trackingtest::LogRecorder log;
    log.setLevel(OVLogLevel::Status);

    EXPECT_EQ(launchAgain(), HMEndedCopies::Look::InOrder);

    EXPECT_EQ(row(left).stop, sqlTime(killedAt));
    EXPECT_EQ(row(left).elapsed, QStringLiteral("60"));
    EXPECT_FALSE(QFile::exists(killedMark));
    const QByteArray cause = QStringLiteral("Cannot create %1: File exists").arg(inTheWay).toUtf8();
    EXPECT_EQ(log.messages.filter(keptAside(ofB, cause.constData())).size(), 1)
        << log.messages.join(u'\n').toStdString();
    EXPECT_EQ(HMAliveMark::marksBeside(tracker), QStringList{mark->path()});
}

// A copy that still runs beside (it holds its mark) stops nothing: the slice of the copy that
// was killed ends at that copy's last mark, whichever launched first, and the running copy's
// slice, which its mark notes, runs on, as does its mark.
TEST_F(EndedCopiesTest, ACopyThatStillRunsLeavesTheEndedCopysSliceToBePutInOrder)
{
    for (const bool runningLaunchedFirst : {true, false}) {
        SCOPED_TRACE(runningLaunchedFirst ? "the running copy launched first" : "launched after the kill");
        mark->retire();
        TearDown();
        SetUp();
        std::shared_ptr<HMAliveMark> running;
        int itsSlice = -1;
        const auto runningCopyTracks = [&] {
            running = std::make_shared<HMAliveMark>(tracker);
            const auto slice = HMTimeSliceRecord::create(now());
            itsSlice = slice->id();
            running->holdStarts({{itsSlice, now()}}, -1);
        };
        if (runningLaunchedFirst)
            runningCopyTracks();
        const int left = killedWhileTracking();
        if (!runningLaunchedFirst)
            runningCopyTracks();

        EXPECT_EQ(launchAgain(), HMEndedCopies::Look::InOrder);

        EXPECT_EQ(row(left).stop, sqlTime(killedAt));
        EXPECT_EQ(row(left).elapsed, QStringLiteral("60"));
        EXPECT_EQ(row(itsSlice).stop, QStringLiteral("NULL"));
        EXPECT_EQ(HMAliveMark::marksBeside(tracker).size(), 2);
        EXPECT_TRUE(QFile::exists(running->path()));
        running->retire(); // it quits: the next case meets none of this one's copies
        running.reset();
    }
}

// Copy A is killed tracking Alpha, last alive 10 s in. Copy B launches ten minutes or a night
// later while another program holds the data file, so that its look is refused, and is killed
// too, the file still held. After the release the next launch ends Alpha where A was last
// alive: B's moments are none of A's.
TEST_F(EndedCopiesTest, ACopyKilledBeforeItsLookWentThroughLendsNoTimeToAnotherCopysSlice)
{
    for (const int gapSeconds : {10 * 60, 8 * 3600}) {
        SCOPED_TRACE(gapSeconds);
        nextCase();
        session->setTagStatus(tag(QStringLiteral("Alpha")), true);
        const int left = session->ActiveSlice()->id();
        advanceSeconds(12);
        const QDateTime lastAlive = HMAliveMark::lastMark(mark->path());
        ASSERT_EQ(lastAlive, now().addSecs(-2));
        kill(mark);

        advanceSeconds(gapSeconds);
        startSession();
        auto markOfB = sessiontest::markOfACopyLaunchedNow(tracker);
        {
            const testsupport::HeldDataFile holder(path);
            HMEndedCopies looking(tracker, markOfB->path());
            looking.lookAtLaunch(true);
            looking.watch();
            advanceSeconds(7);
            kill(markOfB);
        }
        ASSERT_EQ(row(left).stop, QStringLiteral("NULL"));

        advanceSeconds(60);
        EXPECT_EQ(launchAgain(), HMEndedCopies::Look::InOrder);

        EXPECT_EQ(row(left).stop, sqlTime(lastAlive));
        EXPECT_EQ(row(left).elapsed, QStringLiteral("10"));
        EXPECT_EQ(HMAliveMark::marksBeside(tracker), QStringList{mark->path()});
    }
}

// Copies A and B share the data file; A tracks Alpha from 09:00:00, B Beta from 09:00:40, and
// both die two hours on (a power cut), B last alive two seconds before A. Each slice ends where
// its own copy was last alive, as still running: B's slice began while A's ran, it suspended
// nothing. A mark beside them whose claim fails (a folder in the way of its copy, a full disk),
// or a folder named like a mark, changes nothing of that.
TEST_F(EndedCopiesTest, CopiesKilledTogetherEachEndTheirOwnSliceAtTheirOwnLastMark)
{
    enum class Beside { Nothing, BsClaimFails, AFolderNamedLikeAMark };
    for (const Beside beside : {Beside::Nothing, Beside::BsClaimFails, Beside::AFolderNamedLikeAMark}) {
        SCOPED_TRACE(int(beside));
        nextCase();
        session->setTagStatus(tag(QStringLiteral("Alpha")), true);
        const int ofA = session->ActiveSlice()->id();
        advanceSeconds(40);
        auto markOfB = std::make_shared<HMAliveMark>(tracker);
        const auto slice = HMTimeSliceRecord::create(now());
        slice->setTagStatus(tag(QStringLiteral("Beta")), true);
        const int ofB = slice->id();
        markOfB->holdStarts({{ofB, now()}}, -1);
        advanceSeconds(2 * 3600 - 2);
        (*markOfB)();
        const QDateTime bLastAlive = now();
        advanceSeconds(2); // A marks itself alive every 5 s
        const QDateTime aLastAlive = HMAliveMark::lastMark(mark->path());
        ASSERT_EQ(aLastAlive, now());
        QString ofBPath = markOfB->path();
        kill(mark);
        markOfB.reset();
        if (beside == Beside::BsClaimFails) {
            ofBPath = madeBy(ofBPath, anEndedProcess());
            ASSERT_TRUE(QDir().mkpath(ofBPath + QStringLiteral(".new-%1/something").arg(::getpid())));
        } else if (beside == Beside::AFolderNamedLikeAMark) {
            ASSERT_TRUE(QDir().mkpath(markName("1772442000-4244-0000000c-s0")));
        }

        clock->advance(qint64(3600) * 1000);
        trackingtest::LogRecorder log;
        log.setLevel(OVLogLevel::Status);
        EXPECT_EQ(launchAgain(), HMEndedCopies::Look::InOrder);

        EXPECT_EQ(QStringList({row(ofA).start, row(ofA).stop, row(ofA).elapsed}),
                  QStringList(
                      {QStringLiteral("2026-03-02 09:00:00"), sqlTime(aLastAlive), QStringLiteral("7240")}));
        EXPECT_EQ(QStringList({row(ofB).start, row(ofB).stop, row(ofB).elapsed}),
                  QStringList(
                      {QStringLiteral("2026-03-02 09:00:40"), sqlTime(bLastAlive), QStringLiteral("7198")}));
        EXPECT_TRUE(log.messages.filter(QStringLiteral("suspended by an interruption")).isEmpty())
            << log.messages.join(u'\n').toStdString();
        EXPECT_EQ(log.messages.filter(QStringLiteral("was still running")).size(), 2);
        EXPECT_EQ(HMAliveMark::marksBeside(tracker), QStringList{mark->path()});
    }
}

// Copies A and B launch together; A tracks Alpha. Both are killed, and their marks are found
// damaged (empty, as a full disk may leave them), A last alive ten minutes in, B five: either
// may have made the slice. It ends at the earlier of their last marks, never lengthened by the
// moments of a copy that may not have tracked it, and its status entry says so.
TEST_F(EndedCopiesTest, ASliceEitherOfTwoEndedCopiesMayHaveMadeEndsAtTheEarlierOfTheirLastMarks)
{
    auto markOfB = std::make_shared<HMAliveMark>(tracker);
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    const int left = session->ActiveSlice()->id();
    const QDateTime started = now();
    advanceSeconds(600);
    const QString ofA = mark->path();
    const QString ofB = markOfB->path();
    kill(mark);
    markOfB.reset();
    for (const auto& [damaged, lastAlive] :
         {std::pair{ofA, started.addSecs(600)}, {ofB, started.addSecs(300)}}) {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(file.setFileTime(lastAlive, QFileDevice::FileModificationTime));
    }

    clock->advance(qint64(3600) * 1000);
    trackingtest::LogRecorder log;
    log.setLevel(OVLogLevel::Status);
    EXPECT_EQ(launchAgain(), HMEndedCopies::Look::InOrder);

    EXPECT_EQ(QStringList({row(left).stop, row(left).elapsed}),
              QStringList({sqlTime(started.addSecs(300)), QStringLiteral("300")}));
    const QStringList told = log.messages.filter(QStringLiteral("time slice %1 (Alpha)").arg(left));
    ASSERT_EQ(told.size(), 1) << log.messages.join(u'\n').toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("which of them tracked it cannot be told")))
        << told[0].toStdString();
    EXPECT_EQ(HMAliveMark::marksBeside(tracker), QStringList{mark->path()});
}

// A copy of an earlier version, whose mark notes no interruption's beginning, is killed during an
// interruption; a copy that still runs beside it began a slice while the suspended one ran. The
// suspended slice ends where the killed copy's own interruption began: the other copy's slice
// began no interruption of it.
TEST_F(EndedCopiesTest, AnEarlierVersionsInterruptionIsReadAmongItsOwnSlicesOnly)
{
    tag(QStringLiteral("Interruption"));
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    const int suspended = session->ActiveSlice()->id();
    advanceSeconds(40);
    const auto running = std::make_shared<HMAliveMark>(tracker);
    const int itsSlice = HMTimeSliceRecord::create(now())->id();
    running->holdStarts({{itsSlice, now()}}, -1);
    advanceSeconds(20);
    session->StartInterruption();
    const int interruption = session->ActiveSlice()->id();
    advanceSeconds(62);
    const QString path = mark->path();
    const QDateTime lastAlive = HMAliveMark::lastMark(path);
    const auto starts = HMAliveMark::startsIn(path);
    kill(mark);
    // As an earlier version wrote it: the running slices' starts alone, without their offsets.
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const int id : {suspended, interruption})
        earlier.write(QByteArray::number(id) + ' ' + QByteArray::number(starts.value(id).toSecsSinceEpoch()) +
                      '\n');
    ASSERT_TRUE(earlier.flush());
    ASSERT_TRUE(earlier.setFileTime(lastAlive, QFileDevice::FileModificationTime));
    earlier.close();

    clock->advance(qint64(3600) * 1000);
    EXPECT_EQ(launchAgain(), HMEndedCopies::Look::InOrder);

    EXPECT_EQ(QStringList({row(suspended).stop, row(suspended).elapsed}),
              QStringList({QStringLiteral("2026-03-02 09:01:00"), QStringLiteral("60")}));
    EXPECT_EQ(row(interruption).stop, sqlTime(lastAlive));
    EXPECT_EQ(row(itsSlice).stop, QStringLiteral("NULL"));
}

// A run of an earlier version, which made no mark, is killed tracking Alpha, its tracker last
// touched 30 s in. Every look of the next copy is refused (another program holds the data file)
// until that copy quits, or is killed. The repair it owed is made once the file is free, at the
// earlier run's last moment: by the launch after the quit, which finds no bad quit, or after the
// kill by the look that follows the one that put the killed copy's mark in order.
TEST_F(EndedCopiesTest, TheRepairOwedToAnEarlierVersionsRunOutlivesTheCopyThatCouldNotMakeIt)
{
    for (const bool quit : {true, false}) {
        SCOPED_TRACE(quit ? "quit" : "killed");
        nextCase();
        const auto [left, lastAlive] = earlierVersionKilledWhileTracking();

        clock->advance(qint64(3600) * 1000);
        startSession();
        mark = sessiontest::markOfACopyLaunchedNow(tracker);
        {
            const testsupport::HeldDataFile holder(path);
            HMEndedCopies looking(tracker, mark->path());
            looking.lookAtLaunch(true);
            looking.watch();
            advanceSeconds(3 * HMEndedCopies::kLookSeconds);
            if (quit) {
                session->StopTracking();
                mark->retire();
                ASSERT_TRUE(QFile::remove(tracker));
            }
            kill(mark);
        }
        ASSERT_EQ(row(left).stop, QStringLiteral("NULL"));

        clock->advance(qint64(3600) * 1000);
        startSession();
        mark = sessiontest::markOfACopyLaunchedNow(tracker);
        HMEndedCopies looking(tracker, mark->path());
        looking.lookAtLaunch(!quit);
        looking.watch();
        advanceSeconds(HMEndedCopies::kLookSeconds);

        EXPECT_EQ(row(left).stop, sqlTime(lastAlive));
        EXPECT_EQ(row(left).elapsed, QStringLiteral("30"));
        EXPECT_EQ(HMAliveMark::marksBeside(tracker), QStringList{mark->path()});
    }
}

// A run of an earlier version is killed tracking Alpha, its tracker last touched 30 s in. The
// next copy launches while another program holds the data file, so the repair it owes waits.
// The file let go, this copy's user tracks Beta for two seconds before the next look: a slice
// that began after Alpha's and has stopped, which makes Alpha look older than the earlier run.
// The repair still ends Alpha at that run's last moment, and its note goes only then: at the
// next look, or after a kill of this copy at the looks of the launch after it.
TEST_F(EndedCopiesTest, TheRepairOwedToAnEarlierVersionsRunEndsItsSlicesWhatThisCopyStopsMeanwhile)
{
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed before the next look" : "the next look");
        nextCase();
        const auto [left, lastAlive] = earlierVersionKilledWhileTracking();
        const QString owedNote = tracker + QStringLiteral(".repair-owed");

        clock->advance(qint64(3600) * 1000);
        startSession();
        mark = sessiontest::markOfACopyLaunchedNow(tracker);
        auto looking = std::make_unique<HMEndedCopies>(tracker, mark->path());
        {
            const testsupport::HeldDataFile holder(path);
            looking->lookAtLaunch(true);
            looking->watch();
            advanceSeconds(3 * HMEndedCopies::kLookSeconds);
        }
        ASSERT_EQ(row(left).stop, QStringLiteral("NULL"));
        ASSERT_TRUE(QFile::exists(owedNote));
        session->setTagStatus(tag(QStringLiteral("Beta")), true);
        const int stopped = session->ActiveSlice()->id();
        session->setActiveSliceIsEditable(false);
        advanceSeconds(2);
        session->StopTracking();
        ASSERT_NE(row(stopped).stop, QStringLiteral("NULL"));

        if (killed) {
            looking.reset();
            kill(mark);
            EXPECT_TRUE(QFile::exists(owedNote));
            EXPECT_EQ(row(left).stop, QStringLiteral("NULL"));
            advanceSeconds(60);
            startSession();
            mark = sessiontest::markOfACopyLaunchedNow(tracker);
            looking = std::make_unique<HMEndedCopies>(tracker, mark->path());
            looking->lookAtLaunch(true);
            looking->watch();
        }
        advanceSeconds(HMEndedCopies::kLookSeconds);

        EXPECT_EQ(row(left).stop, sqlTime(lastAlive));
        EXPECT_EQ(row(left).elapsed, QStringLiteral("30"));
        EXPECT_EQ(row(stopped).elapsed, QStringLiteral("2"));
        EXPECT_FALSE(QFile::exists(owedNote));
    }
}
