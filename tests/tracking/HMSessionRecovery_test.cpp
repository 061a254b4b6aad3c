// A run that is killed (power cut, kill -9, crash) leaves its running slices without a stop.
// While a slice runs the run marks itself alive; the next launch gives those slices the last
// mark as their stop.
#include "SessionTestSupport.h"
#include "core/OVLog.h"
#include "tracking/HMAliveMark.h"

#include <QDir>
#include <QFile>

using sessiontest::SessionTest;
using sessiontest::SliceRow;
using sessiontest::sqlTime;

namespace {

class RecoveryTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        tracker =
            QDir(QString::fromLocal8Bit(qgetenv("HOURMARK_HOME"))).filePath(QStringLiteral("tracker.lock"));
        QFile file(tracker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        HMSessionHooks::installAliveMark(HMAliveMark(tracker));
    }

    QDateTime at(const char* time) const
    {
        return QDateTime(QDate(2026, 3, 2),
                         QTime::fromString(QString::fromLatin1(time), QStringLiteral("HH:mm:ss")));
    }

    // The run ends as a kill ends it: nothing is stopped, nothing more is written.
    void killTheRun()
    {
        events.reset();
        session.reset();
        Models::releaseAll();
    }

    void launchAgain()
    {
        startSession();
        session->StopSlicesLeftRunning(HMAliveMark::lastMark(tracker));
    }

    QString tracker;
};

} // namespace

TEST_F(RecoveryTest, TheRunIsMarkedAliveExactlyWhileASliceRuns)
{
    const QDateTime created = HMAliveMark::lastMark(tracker);
    advanceSeconds(20); // idle: no mark
    EXPECT_EQ(HMAliveMark::lastMark(tracker), created);

    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    EXPECT_EQ(HMAliveMark::lastMark(tracker), now()); // from the slice's first second
    const QDateTime started = now();
    advanceSeconds(12);
    EXPECT_EQ(HMAliveMark::lastMark(tracker), started.addSecs(10));
    advanceSeconds(60); // the window closes; the slice runs on
    EXPECT_EQ(HMAliveMark::lastMark(tracker), started.addSecs(70));

    session->StopActiveSlice();
    const QDateTime stopped = HMAliveMark::lastMark(tracker);
    advanceSeconds(60);
    EXPECT_EQ(HMAliveMark::lastMark(tracker), stopped);

    // A tracker that is gone (the run quit) is never made again by a mark.
    trackingtest::LogRecorder log;
    log.setLevel(OVLogLevel::Status);
    ASSERT_TRUE(QFile::remove(tracker));
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    advanceSeconds(30);
    EXPECT_FALSE(QFile::exists(tracker));
    EXPECT_EQ(log.messages.filter(QStringLiteral("alive mark")).size(), 1);
}

TEST_F(RecoveryTest, SlicesLeftRunningByAKilledRunEndAtItsLastAliveMark)
{
    // An older slice that an earlier program version left without a stop, followed by
    // stopped history: it is not the killed run's and stays as it is.
    Models::TimeSlicesModel();
    fileExecute(QStringLiteral("insert into time_slices (start_time, stop_time, elapsed_time) values "
                               "('2026-03-01 08:00:00', 'NULL', 'NULL'), "
                               "('2026-03-01 09:00:00', '2026-03-01 10:00:00', '3600')"));
    tag(QStringLiteral("Interruption"));
    session->setTagStatus(tag(QStringLiteral("Alpha")), true);
    const int suspended = session->ActiveSlice()->id();
    advanceSeconds(40);
    session->StartInterruption();
    const int interruption = session->ActiveSlice()->id();
    advanceSeconds(103); // the last mark is at 09:02:20
    killTheRun();
    ASSERT_EQ(fileColumn(QStringLiteral("select count(*) from time_slices where stop_time = 'NULL'")),
              QStringList{QStringLiteral("3")});

    clock->advance(qint64(2) * 3600 * 1000);
    trackingtest::LogRecorder log;
    log.setLevel(OVLogLevel::Status);
    launchAgain();

    // The suspended slice ends where the interruption began, the interruption at the mark.
    EXPECT_EQ(row(suspended).stop, sqlTime(at("09:00:40")));
    EXPECT_EQ(row(suspended).elapsed, QStringLiteral("40"));
    EXPECT_EQ(row(interruption).stop, sqlTime(at("09:02:20")));
    EXPECT_EQ(row(interruption).elapsed, QStringLiteral("100"));
    EXPECT_EQ(slices().first().stop, QStringLiteral("NULL"));
    const QStringList entries = log.messages.filter(QStringLiteral("was still running"));
    ASSERT_EQ(entries.size(), 2);
    EXPECT_TRUE(entries[0].contains(QStringLiteral("%1 (Alpha)").arg(suspended)));
    EXPECT_TRUE(entries[1].contains(QStringLiteral("%1 (Interruption)").arg(interruption)));
    EXPECT_EQ(session->ActiveSlice(), nullptr);
}

TEST_F(RecoveryTest, ALeftSliceNeverEndsBeforeItsStart)
{
    struct Case {
        const char* what;
        QDateTime lastAlive;
        const char* stop;
        const char* elapsed;
    };
    for (const Case& c : {Case{"the mark after the start", at("09:30:00"), "09:30:00", "1800"},
                          Case{"the mark before the start", at("08:59:00"), "09:00:00", "0"},
                          Case{"no mark to be read", QDateTime(), "09:00:00", "0"}}) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        session->setTagStatus(tag(QStringLiteral("Alpha")), true);
        const int id = session->ActiveSlice()->id();
        killTheRun();

        startSession();
        session->StopSlicesLeftRunning(c.lastAlive);

        EXPECT_EQ(row(id).stop, sqlTime(at(c.stop)));
        EXPECT_EQ(row(id).elapsed, QString::fromLatin1(c.elapsed));
    }
}
