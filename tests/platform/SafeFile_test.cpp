#include "platform/RuntimeException.h"
#include "platform/SafeFile.h"
#include "support/FileSizeLimit.h"
#include "support/NamedPipe.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using platform::SafeFile::Step;

namespace {

class SafeFileTest : public ::testing::Test {
protected:
    ~SafeFileTest() override { platform::SafeFile::setFaultHook(nullptr); }

    // Every entry of the folder, hidden temporary files included.
    QStringList entries() const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }
    // The message of the IOException the write raised; empty when it raised none.
    QString failureOf(const QString& target, const QByteArray& content)
    {
        try {
            platform::SafeFile::write(target, content);
        } catch (const platform::IOException& error) {
            return error.message();
        }
        return {};
    }

    QString folder = testsupport::makeScratchFolder(QStringLiteral("safefile"));
    QString path = folder + QStringLiteral("/Settings.xpref");
    QByteArray old = QByteArrayLiteral("old settings\n");
};

// The disk fills up under the write: every byte is written or the old file stays, whole.
TEST_F(SafeFileTest, AWriteCutShortByAFullDiskFailsAndKeepsTheOldFile)
{
    struct Case {
        const char* name;
        qsizetype size;
        rlim_t limit;
        bool fits;
    };
    const Case cases[] = {
        {"cut short inside the first write", 100, 40, false},
        {"cut short after many pages", 256 * 1024, 16 * 1024, false},
        {"exactly as large as the room left", 40, 40, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::writeFile(path, old);
        const QStringList before = entries();
        const QByteArray content(c.size, 'n');
        QString failure;
        {
            const testsupport::FileSizeLimit limit(c.limit);
            ASSERT_TRUE(limit.applied());
            failure = failureOf(path, content);
        }
        EXPECT_EQ(entries(), before) << "no temporary file is left behind";
        if (c.fits) {
            EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
            EXPECT_EQ(testsupport::readFile(path), content);
            continue;
        }
        EXPECT_EQ(testsupport::readFile(path), old);
        EXPECT_TRUE(failure.startsWith(QStringLiteral("could not write a temporary file in ") + folder))
            << failure.toStdString();
        EXPECT_TRUE(failure.endsWith(qt_error_string(EFBIG))) << failure.toStdString();
    }
}

// Each way the system can refuse a step: the target stays as it was and so does its folder.
TEST_F(SafeFileTest, ARefusedStepLeavesTheFolderAsItWas)
{
    struct Case {
        const char* name;
        std::optional<Step> fault;
        QString target;
        QString message;
    };
    const QString aFolder = folder + QStringLiteral("/Error Skips.xpref");
    const QString nowhere = folder + QStringLiteral("/missing/Settings.xpref");
    const Case cases[] = {
        {"injected at open", Step::Open, path, QStringLiteral("could not create a temporary file in ")},
        {"injected at write", Step::Write, path, QStringLiteral("could not write a temporary file in ")},
        {"injected at commit", Step::Commit, path, QStringLiteral("could not put the new file in place in ")},
        {"a folder where the file belongs", std::nullopt, aFolder,
         QStringLiteral("could not put the new file in place in ")},
        {"a folder that does not exist", std::nullopt, nowhere,
         QStringLiteral("could not create a temporary file in ")},
    };
    testsupport::writeFile(path, old);
    ASSERT_TRUE(QDir().mkpath(aFolder));
    const QStringList before = entries();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::SafeFile::setFaultHook(
            [fault = c.fault](Step step, const QString&) { return fault && step == *fault; });
        const QString failure = failureOf(c.target, "new content");
        EXPECT_TRUE(failure.startsWith(c.message + QFileInfo(c.target).absolutePath()))
            << failure.toStdString();
        EXPECT_EQ(entries(), before);
        EXPECT_EQ(testsupport::readFile(path), old);
        EXPECT_TRUE(QFileInfo(aFolder).isDir());
    }
}

// The failure names the folder as it is called, also when its name holds the text of a blank
// of the message.
TEST_F(SafeFileTest, AFolderNamedLikeABlankIsNamedAsItIs)
{
    const QString odd = folder + QStringLiteral("/Q\\2 \\1 notes");
    ASSERT_TRUE(QDir().mkpath(odd));
    platform::SafeFile::setFaultHook([](Step step, const QString&) { return step == Step::Open; });
    EXPECT_EQ(failureOf(odd + QStringLiteral("/Settings.xpref"), "new content"),
              QStringLiteral("could not create a temporary file in ") + odd +
                  QStringLiteral(": injected fault"));
}

// A settings file kept elsewhere and linked in stays linked, and keeps its permissions.
TEST_F(SafeFileTest, ALinkStaysALinkAndTheFileKeepsItsMode)
{
    const QString real = folder + QStringLiteral("/real.xpref");
    testsupport::writeFile(real, old);
    ASSERT_TRUE(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    ASSERT_TRUE(QFile::link(real, path));

    platform::SafeFile::write(path, "new content");

    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_EQ(testsupport::readFile(real), QByteArray("new content"));
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    EXPECT_EQ(entries(), (QStringList{"Settings.xpref", "real.xpref"}));
}

// A name in a shared sticky folder may already be a link that another user planted, or one
// that leads nowhere: the write then goes neither through it nor anywhere it points, as the
// kernel's protected-symlinks rule would have it. The user's own links to existing files are
// still followed, however many.
TEST_F(SafeFileTest, ALinkIsFollowedOnlyWhenTheUsersOwnAndLeadingToAFile)
{
    // Another user's link can only be made by root; root is who runs these tests.
    constexpr uid_t kSomeoneElse = 4242;
    const bool canMakeOthersLinks = ::geteuid() == 0;
    const QString elsewhere = testsupport::makeScratchFolder(QStringLiteral("safefile elsewhere"));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
    const QString real = elsewhere + QStringLiteral("/real");
    const QString hop = elsewhere + QStringLiteral("/hop");
    const QString nowhere = elsewhere + QStringLiteral("/nowhere");
    struct Case {
        const char* what;
        QString target;
        bool hopLeadsToTheFile; // where the target is hop, a link itself: to real, or nowhere
        bool pathIsOthers;
        bool hopIsOthers;
        bool followed;
    };
    const Case cases[] = {
        {"the user's link to a file", real, false, false, false, true},
        {"the user's links, two deep, to a file", hop, true, false, false, true},
        {"a link that leads nowhere", nowhere, false, false, false, false},
        {"the user's link to a link that leads nowhere", hop, false, false, false, false},
        {"another user's link to a file", real, false, true, false, false},
        {"another user's link that leads nowhere", nowhere, false, true, false, false},
        {"the user's link through another user's link", hop, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if ((c.pathIsOthers || c.hopIsOthers) && !canMakeOthersLinks) {
            SUCCEED() << "passed over: only root can give a link to another user";
            continue;
        }
        QFile::remove(path);
        QFile::remove(hop);
        QFile::remove(nowhere);
        testsupport::writeFile(real, old);
        if (c.target == hop) {
            ASSERT_TRUE(QFile::link(c.hopLeadsToTheFile ? real : nowhere, hop));
        }
        ASSERT_TRUE(QFile::link(c.target, path));
        if (c.pathIsOthers) {
            ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), kSomeoneElse, kSomeoneElse), 0);
        }
        if (c.hopIsOthers) {
            ASSERT_EQ(::lchown(QFile::encodeName(hop).constData(), kSomeoneElse, kSomeoneElse), 0);
        }
        const QStringList before = QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);

        const QString failure = failureOf(path, "new content");

        EXPECT_TRUE(QFileInfo(path).isSymLink()) << "the link stays a link";
        EXPECT_EQ(entries(), QStringList{QStringLiteral("Settings.xpref")});
        EXPECT_EQ(QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), before);
        EXPECT_FALSE(QFileInfo::exists(nowhere)) << "a file appeared where a link pointed";
        if (c.followed) {
            EXPECT_EQ(failure, QString());
            EXPECT_EQ(testsupport::readFile(real), QByteArray("new content"));
        } else {
            EXPECT_TRUE(
                failure.startsWith(QStringLiteral("will not write through the symbolic link ") + path))
                << failure.toStdString();
            EXPECT_EQ(testsupport::readFile(real), old);
        }
    }
}

// Only a regular file is read, never more of it than the reader's bound, and nothing that stands
// in its place makes the read wait or run on: a pipe, a device that a link leads to, a folder.
// Nor does a write go through a link into a device.
TEST_F(SafeFileTest, OnlyARegularFileIsReadAndNoFurtherThanTheBound)
{
    testsupport::writeFile(path, "0123456789");
    const testsupport::NamedPipe pipe(folder + QStringLiteral("/pipe"));
    ASSERT_TRUE(pipe.made());
    const QString zero = folder + QStringLiteral("/zero");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString dangling = folder + QStringLiteral("/dangling");
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/none"), dangling));
    struct Case {
        const char* what;
        QString path;
        qint64 bound;
        QByteArray bytes;
        bool whole;
        QString cause;
    };
    const Case cases[] = {
        {"a file as long as the bound", path, 10, "0123456789", true, {}},
        {"a file past the bound", path, 4, "0123", false, {}},
        {"an empty bound", path, 0, "", false, {}},
        {"a named pipe", pipe.path(), 10, "", true, QStringLiteral("it is a named pipe")},
        {"a link to a device", zero, 10, "", true, QStringLiteral("it is a link to a device")},
        {"a folder", folder, 10, "", true, QStringLiteral("it is a folder")},
        {"a link that leads nowhere", dangling, 10, "", true, qt_error_string(ENOENT)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const platform::SafeFile::ReadBytes read = platform::SafeFile::read(c.path, c.bound);
        EXPECT_EQ(read.bytes, c.bytes);
        EXPECT_EQ(read.whole, c.whole);
        EXPECT_EQ(read.cause, c.cause);
    }

    EXPECT_EQ(failureOf(zero, "new content"),
              QStringLiteral("will not write through the symbolic link %1: it is a device").arg(zero));
    EXPECT_TRUE(QFileInfo(zero).isSymLink());
}

} // namespace
