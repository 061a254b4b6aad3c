// Killing the program at any moment of a tag switch must leave a data file that opens and
// holds every slice committed before the kill. A child process switches tags in a loop and
// reports each slice once its switch has returned; the test kills it without warning at a
// few points and reads the file it left.
#include "SessionTestSupport.h"

#include <QSet>
#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

using sessiontest::SessionTest;

namespace {

// The child: Alpha stays on, Beta and Gamma take turns; every third switch lets the window
// close, so the next one stops the slice and continues in a new one. No slice is ever left
// without tags, so none is deleted: every slice reported must still be there.
[[noreturn]] void switchForever(HMSession& session, platform::VirtualClock& clock, int reportTo)
{
    try {
        const auto tags = Models::TagsModel()->Table();
        session.setTagStatus(tags->Record_(QStringLiteral("Alpha")), true);
        QList<std::shared_ptr<HMTag>> turns = {tags->Record_(QStringLiteral("Beta")),
                                               tags->Record_(QStringLiteral("Gamma"))};
        for (int i = 0;; ++i) {
            const auto& next = turns[i % 2];
            session.setTagStatus(next, !session.TagStatus(next));
            const QByteArray line = QByteArray::number(session.ActiveSlice()->id()) + '\n';
            if (::write(reportTo, line.constData(), size_t(line.size())) != line.size())
                _exit(4);
            if (i % 3 == 2)
                clock.advance(31000);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "switching failed: %s\n", error.what());
    }
    _exit(5);
}

} // namespace

TEST_F(SessionTest, KillingTheProcessMidSwitchLeavesAWholeFileWithEveryCommittedSlice)
{
    // The tags exist before the first child starts; then the parent lets go of the file,
    // since a database connection must not cross a fork.
    HMTag::create(QStringLiteral("Alpha"));
    HMTag::create(QStringLiteral("Beta"));
    HMTag::create(QStringLiteral("Gamma"));
    const QString file = Models::dataFilePath();
    events.reset();
    session.reset();
    Models::releaseAll();

    QSet<int> committed;
    for (const int killAfter : {1, 4, 13, 40, 97}) {
        SCOPED_TRACE(killAfter);
        int channel[2];
        ASSERT_EQ(::pipe(channel), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(channel[0]);
            auto childSession = Models::Session();
            switchForever(*childSession, *clock, channel[1]);
        }
        ::close(channel[1]);
        FILE* reports = ::fdopen(channel[0], "r");
        int reported = 0;
        char line[32];
        while (reported < killAfter && std::fgets(line, sizeof line, reports)) {
            committed.insert(QByteArray(line).trimmed().toInt());
            ++reported;
        }
        // The child is in the middle of its next switch by now.
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        std::fclose(reports);
        ASSERT_EQ(reported, killAfter) << "the child stopped on its own";
        ASSERT_TRUE(WIFSIGNALED(status));

        platform::SQLiteDatabase reader;
        reader.setDatabaseFile(file);
        ASSERT_TRUE(reader.connect()) << reader.errorMessage().toStdString();
        const auto check = reader.sqlSelect(QStringLiteral("PRAGMA integrity_check"));
        ASSERT_TRUE(check) << reader.errorMessage().toStdString();
        EXPECT_EQ(check->text(0), QStringLiteral("ok"));
        QSet<int> stored;
        for (const auto rows = reader.sqlSelect(QStringLiteral("select id from time_slices")); !rows->eof();
             rows->moveNext())
            stored.insert(rows->text(0).toInt());
        for (const int id : std::as_const(committed))
            EXPECT_TRUE(stored.contains(id)) << "slice " << id << " is gone";
        // Every link names a stored slice.
        const auto orphans = reader.sqlSelect(QStringLiteral(
            "select count(*) from time_tags where time_slice_id not in (select id from time_slices)"));
        EXPECT_EQ(orphans->text(0), QStringLiteral("0"));
    }
    EXPECT_GT(committed.size(), 5);
}
