#include "platform/RunningProcesses.h"
#include "platform/ShellCommand.h"
#include "platform/SystemConsole.h"
#include "platform/UserAccount.h"
#include "support/TestHome.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

TEST(UserAccount, NamesTheAccountThisProcessRunsUnder)
{
    ShellCommand id;
    ASSERT_TRUE(id.execute(QStringLiteral("id"), {QStringLiteral("-un")}));
    EXPECT_EQ(UserAccount::shortName(), id.result().trimmed());
    EXPECT_FALSE(UserAccount::fullName().contains(QLatin1Char(',')));
}

TEST(RunningProcesses, ListsThisProcessAndTheOthersOfTheUserByExecutableName)
{
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_EQ(RunningProcesses::currentName(), self);
    EXPECT_TRUE(RunningProcesses::names().contains(self));

    QProcess sleeper;
    sleeper.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(sleeper.waitForStarted());
    EXPECT_TRUE(RunningProcesses::names().contains(QStringLiteral("sleep")));
    sleeper.kill();
    sleeper.waitForFinished();
}

// A child forked from this process: the same executable, so a copy of this program as far as
// the system tells, until it is killed and reaped. With exits, it ends at once and is left
// unreaped, a zombie.
class ForkedCopy final {
public:
    explicit ForkedCopy(bool exits = false) : m_pid(::fork())
    {
        if (m_pid == 0) {
            if (!exits)
                ::pause();
            ::_exit(0);
        }
        // Waits for the end without reaping, so the zombie stays.
        siginfo_t info{};
        if (exits)
            ::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOWAIT);
    }
    ~ForkedCopy()
    {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    ForkedCopy(const ForkedCopy&) = delete;
    ForkedCopy& operator=(const ForkedCopy&) = delete;
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid;
};

// The id an alive mark names is handed out again once its process ends: only a live process of
// this program's name, begun before the mark's moment, may be the copy that made it.
TEST(RunningProcesses, TellsWhetherACopyOfThisProgramMayStillRunUnderAnId)
{
    QProcess sleeper;
    sleeper.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(sleeper.waitForStarted());
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    ASSERT_TRUE(ended.waitForFinished());
    const ForkedCopy copy;
    const ForkedCopy zombie(true);
    // A moment after every process above began.
    const QDateTime now = QDateTime::currentDateTimeUtc().addSecs(2);

    struct Case {
        const char* what;
        qint64 pid;
        QDateTime aliveAt;
        bool mayRun;
    };
    for (const Case& c : {
             Case{"this process", ::getpid(), now, true},
             Case{"a copy of this program", copy.pid(), now, true},
             Case{"a copy known alive only before it began", copy.pid(), now.addDays(-1), false},
             Case{"another program that took the id", sleeper.processId(), now, false},
             Case{"a copy that ended and waits to be reaped", zombie.pid(), now, false},
             Case{"no process", ended.processId(), now, false},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunningProcesses::mayStillRun(c.pid, c.aliveAt), c.mayRun);
    }
    sleeper.kill();
    sleeper.waitForFinished();
}

TEST(ShellCommand, ArgumentsReachTheProgramUntouchedByAnyShell)
{
    ShellCommand command;
    ASSERT_TRUE(
        command.execute(QStringLiteral("printf"), {QStringLiteral("%s|"), QStringLiteral("a b; touch x"),
                                                   QStringLiteral("$(id) `id` *")}));
    EXPECT_EQ(command.result(), QStringLiteral("a b; touch x|$(id) `id` *|"));
    EXPECT_EQ(command.exitCode(), 0);

    EXPECT_TRUE(command.execute(QStringLiteral("false"), {}));
    EXPECT_EQ(command.exitCode(), 1);
    EXPECT_FALSE(command.execute(QStringLiteral("/nonexistent/program"), {}));
    EXPECT_EQ(command.exitCode(), -1);
}

TEST(SystemConsole, WritesWholeLinesToStandardError)
{
    const QString path =
        testsupport::makeScratchFolder(QStringLiteral("console")) + QStringLiteral("/stderr");
    const int saved = ::dup(STDERR_FILENO);
    ASSERT_NE(std::freopen(path.toLocal8Bit().constData(), "w", stderr), nullptr);
    SystemConsole::writeLine(QStringLiteral("09:05:02 Hourmark: Something went wrong – ü"));
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    EXPECT_EQ(testsupport::readFile(path),
              QStringLiteral("09:05:02 Hourmark: Something went wrong – ü\n").toUtf8());
}
