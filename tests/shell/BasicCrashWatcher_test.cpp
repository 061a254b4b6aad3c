/*
 * Checks that a launch finding the crash tracker already held by a running copy asks the user, and
 * that only the "let me in" answer lets it continue. The fixture swaps the message dialog for an
 * answerer that records the request and returns whatever button text the test put in `answer`.
 * Each test starts a first copy, sets the answer, then starts another; a thrown QuittingNow marks
 * a refused launch. The tracker file must outlive every refused launch and vanish only when the
 * first copy is released. TearDown clears both the dialog answerer and the file fault hook so no
 * later test inherits them.
 */
#include "core/OVFileTypes.h"
#include "core/OVFolders.h"
#include "core/QuittingNow.h"
#include "platform/Dialogs.h"
#include "platform/SafeFileHandle.h"
#include "shell/BasicCrashWatcher.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/OVFramework.h"

#include <QFile>
#include <cerrno>
#include <gtest/gtest.h>
#include <optional>

namespace {

class BasicCrashWatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DesktopAppGlobals::framework().setName(QStringLiteral("Hourmark"));
        OVFileTypes::_Initialize();
        // The answerer reads `answer` at call time, so a test can change it between launches; the
        // second MessageAnswer field is always false here.
        platform::Dialogs::setMessageAnswerer([this](const platform::MessageRequest& request) {
            asked = request;
            return platform::MessageAnswer{answer, false};
        });
    }
    void TearDown() override
    {
        // Only one test installs a fault hook, but clearing it on every TearDown keeps it from
        // reaching later tests.
        platform::SafeFileHandle::setFaultHook(nullptr);
        platform::Dialogs::setMessageAnswerer(nullptr);
    }

    // The first copy runs, holding the tracker.
    static std::shared_ptr<BasicCrashWatcher> firstCopy()
    {
        // The watcher lives as long as the returned shared pointer; releasing it ends the first
        // copy, which is what deletes the tracker.
        return OVCrashWatcher::start<BasicCrashWatcher>();
    }

    static platform::FolderItem tracker()
    {
        return OVFolders::prefFolder().child(QStringLiteral("Hourmark Crash Watcher.ovlock"));
    }
    // Empty until a test sets it; an empty answer stands for a question dismissed without pressing
    // any button.
    QString answer;
    std::optional<platform::MessageRequest> asked;
};

TEST_F(BasicCrashWatcherTest, ASecondCopyAsksWithQuitAsTheDefault)
{
    const auto first = firstCopy();
    answer = BasicCrashWatcher::kButtonLetMeIn();
    const auto second = OVCrashWatcher::start<BasicCrashWatcher>();

    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->message,
              QStringLiteral("It looks like you may have opened a second copy of Hourmark. Running "
                             "two copies of Hourmark can cause problems."));
    // Counting the name rather than matching the whole explanation pins its two mentions of the
    // program without fixing the wording between them.
    EXPECT_EQ(asked->explanation.count(QStringLiteral("Hourmark")), 2);
    EXPECT_TRUE(asked->explanation.endsWith(QStringLiteral("you can click 'Let Me In'.")));
    EXPECT_EQ(asked->buttons, (QStringList{"Quit This Copy", "Let Me Into This Copy"}));
    // Default 0 is "Quit This Copy" and -1 means no cancel button, so the question's default
    // action quits.
    EXPECT_EQ(asked->defaultButton, 0);
    EXPECT_EQ(asked->cancelButton, -1);
    EXPECT_EQ(asked->icon, platform::MessageRequest::Icon::Stop);
    EXPECT_TRUE(tracker().exists());
}

TEST_F(BasicCrashWatcherTest, QuitThisCopyEndsTheLaunchAndLeavesTheFirstCopysTracker)
{
    auto first = firstCopy();
    answer = BasicCrashWatcher::kButtonQuit();
    // A refused launch ends by throwing QuittingNow out of start, and the first copy's tracker
    // must still exist afterwards.
    EXPECT_THROW(OVCrashWatcher::start<BasicCrashWatcher>(), QuittingNow);
    EXPECT_TRUE(tracker().exists());
    first.reset();
    EXPECT_FALSE(tracker().exists()) << "the first copy's quit still deletes it";
}

// Only "Let Me Into This Copy" lets a second copy in: a question that went away without an
// answer (closed by the window manager, ended by a signal) quits it.
TEST_F(BasicCrashWatcherTest, AQuestionLeftUnansweredQuitsThisCopy)
{
    auto first = firstCopy();
    // Neither an empty answer nor "Cancel" is one of the two button labels, so each must quit like
    // "Quit This Copy".
    for (const QString& unanswered : {QString(), QStringLiteral("Cancel")}) {
        answer = unanswered;
        EXPECT_THROW(OVCrashWatcher::start<BasicCrashWatcher>(), QuittingNow) << unanswered.toStdString();
        EXPECT_TRUE(tracker().exists());
    }
    first.reset();
    EXPECT_FALSE(tracker().exists());
}

// A tracker left by a copy of another user (started with sudo) cannot be opened: the user who
// is asked whether a copy runs learns why the launch cannot tell, with the path and the cause.
TEST_F(BasicCrashWatcherTest, ATrackerThatMayNotBeOpenedIsNamedInTheQuestion)
{
    // The tracker is created empty before the hook is set, so the file exists but cannot be
    // opened.
    QFile left(tracker().path());
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.close();
    // The hook fails only the tracker's own path with EACCES and returns 0 for every other open,
    // so only that file fails; EACCES is what gives "Permission denied" in the expected text.
    platform::SafeFileHandle::setFaultHook(
        [path = tracker().path()](const QString& opened, int) { return opened == path ? EACCES : 0; });
    answer = BasicCrashWatcher::kButtonQuit();
    EXPECT_THROW(OVCrashWatcher::start<BasicCrashWatcher>(), QuittingNow);

    ASSERT_TRUE(asked);
    EXPECT_TRUE(asked->explanation.startsWith(
        QStringLiteral("The crash tracker %1 cannot be opened (Permission denied), so whether another copy "
                       "runs cannot be told.\n\n")
            .arg(tracker().path())))
        << asked->explanation.toStdString();
    EXPECT_TRUE(asked->explanation.endsWith(QStringLiteral("you can click 'Let Me In'.")));
}

TEST_F(BasicCrashWatcherTest, OneCopyAloneIsNotAsked)
{
    const auto only = firstCopy();
    // With no copy already running, the answerer is never called, so `asked` stays empty.
    EXPECT_FALSE(asked);
}

} // namespace
