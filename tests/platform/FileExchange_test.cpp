/*
 * Checks that FileExchange::exchange swaps the contents of two files in one step, so each path
 * ends up with the other's data.
 */
#include "platform/FileExchange.h"
#include "support/TestHome.h"

#include <cerrno>
#include <gtest/gtest.h>

using platform::FolderItem;
using namespace platform::FileExchange;

TEST(FileExchange, TwoFilesTradeTheirContentsInOneStep)
{
    const QString folder = testsupport::makeScratchFolder(QStringLiteral("exchange"));
    testsupport::writeFile(folder + QStringLiteral("/settings.xpref"), "old settings");
    testsupport::writeFile(folder + QStringLiteral("/settings.tmp"), "new settings");
    const FolderItem settings(folder + QStringLiteral("/settings.xpref"));
    const FolderItem written(folder + QStringLiteral("/settings.tmp"));

    const Result result = exchange(settings, written);
    ASSERT_EQ(result.outcome, Outcome::Exchanged) << "errno " << result.error;
    EXPECT_EQ(testsupport::readFile(settings.path()), QByteArray("new settings"));
    EXPECT_EQ(testsupport::readFile(written.path()), QByteArray("old settings"));

    // A missing second file fails with ENOENT and leaves the first file's content as it was.
    const Result missing = exchange(settings, FolderItem(folder + QStringLiteral("/absent")));
    EXPECT_EQ(missing.outcome, Outcome::Failed);
    EXPECT_EQ(missing.error, ENOENT);
    EXPECT_EQ(testsupport::readFile(settings.path()), QByteArray("new settings"));
}
