#include "platform/RunningProcesses.h"
#include "platform/ShellCommand.h"
#include "platform/SystemConsole.h"
#include "platform/UserAccount.h"
#include "support/TestHome.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>
#include <gtest/gtest.h>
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
