// The launch fills every hook the program cannot do without, and a required hook that a launch
// left empty raises where the program reaches it, naming itself, instead of quietly doing
// nothing.
#include "app/Launch.h"
#include "core/AppIdentity.h"
#include "core/OVFolders.h"
#include "mainwindow/MainWindow.h"
#include "platform/Clock.h"
#include "platform/DBusBuses.h"
#include "platform/FolderItem.h"
#include "platform/RuntimeException.h"
#include "platform/SpecialFolder.h"
#include "platform/VirtualClock.h"
#include "platform/Window.h"
#include "platform/WindowList.h"
#include "reports/HMReportRecord.h"
#include "shell/App.h"
#include "support/OpenWindows.h"
#include "support/TestHome.h"
#include "tagboard/HMTagCanvas.h"
#include "tracking/HMSession.h"
#include "tracking/HMSessionHooks.h"
#include "tracking/HMSleepMonitor.h"
#include "tracking/HMTimeSliceRecord.h"
#include "tracking/HMViewItemsTable.h"
#include "tracking/Models.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

class LaunchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::Clock::install(clock);
        platform::DBusBuses::useAddresses(QString(), QString());
    }
    void TearDown() override
    {
        platform::DBusBuses::useEnvironment();
        platform::Clock::install(nullptr);
    }

    // The launch as main takes it after the steps around the application object, which the
    // test main took, and without the loop, with the session the program makes as it opens its
    // data file.
    static std::unique_ptr<Launch> launch()
    {
        auto launched = std::make_unique<Launch>();
        Models::Session();
        return launched;
    }

    // What the step raised; empty when it went through.
    static QString failureOf(const std::function<void()>& step)
    {
        try {
            step();
        } catch (const platform::RuntimeException& error) {
            return error.message();
        } catch (const std::exception& error) {
            return QString::fromLocal8Bit(error.what());
        }
        return {};
    }

    std::shared_ptr<platform::VirtualClock> clock =
        std::make_shared<platform::VirtualClock>(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
};

// Before the application opens, the process already stands as the program's: what a tool or a
// bench reads or writes through the floors lies in the program's folders and file types.
TEST_F(LaunchTest, TheStepsAroundTheApplicationObjectPutTheDataFileWhereTheProgramKeepsIt)
{
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Hourmark"));
    QString path;
    EXPECT_EQ(failureOf([&] { path = Models::dataFilePath(); }), QString());
    EXPECT_EQ(path, qEnvironmentVariable("HOURMARK_HOME") +
                        QStringLiteral("/data/Orvelle Media/Hourmark/Hourmark.xdb"));
}

TEST_F(LaunchTest, ARequiredHookLeftEmptyRaisesNamingItselfWhereTheProgramReachesIt)
{
    struct Case {
        const char* hook;
        std::function<void()> empty;
        // What the program does that needs the hook.
        std::function<void()> reach;
    };
    const Case cases[] = {
        {"HMViewItemsTable record maker", [] { HMViewItemsTable::setRecordMaker(nullptr); },
         [] {
             HMTagCanvas board;
             board.setViewName(QStringLiteral("MainView"));
         }},
        {"HMTimeSliceRecord edit handler", [] { HMTimeSliceRecord::setEditHandler(nullptr); },
         [] { HMTimeSliceRecord::create()->edit(); }},
        {"HMReportRecord edit handler", [] { HMReportRecord::setEditHandler(nullptr); },
         [] {
             const auto report = std::make_shared<HMReportRecord>();
             report->setName(QStringLiteral("This week"));
             report->save();
             report->edit();
         }},
        // Without the settings a sleep would read "StopTagsOnSleep" as off and go on counting.
        {"HMSessionHooks settings", [] { HMSessionHooks::installSettings(nullptr); },
         [] { Models::Session()->SleepMonitor().prepareForSleep(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hook);
        const auto launched = launch();
        EXPECT_EQ(failureOf(c.reach), QString()) << "the launch fills it";
        c.empty();
        const QString failure = failureOf(c.reach);
        EXPECT_TRUE(failure.contains(QLatin1String(c.hook))) << failure.toStdString();
        testsupport::deleteEveryWindow();
    }
}

// The crash reporting is set up before the launch has its log. When it cannot be (nowhere to
// write a crash), the failure is not lost: the log has it once the launch made the log.
TEST_F(LaunchTest, AFailureToSetUpTheCrashReportingReachesTheLog)
{
    const platform::FolderItem logs =
        platform::SpecialFolder::logs().child(AppIdentity::ofProcess().publisherName());
    testsupport::writeFile(logs.path(), "not a folder");
    const std::exception_ptr failure = Launch::reportCrashes();
    ASSERT_TRUE(failure);
    ASSERT_TRUE(logs.remove());

    {
        Launch launched;
        AppServices& services = launched.app().services();
        services.networkConnected = [] { return false; };
        services.startVersionSchedule = nullptr;
        services.startIncompatibilitySchedule = nullptr;
        launched.app().logOnceOpen(failure, QStringLiteral("Launch.reportCrashes"));
        launched.app().launch({});
        testsupport::deleteEveryWindow();
    }

    const QString log = QString::fromUtf8(testsupport::readFile(OVFolders::logFile().path()));
    EXPECT_TRUE(
        log.contains(QStringLiteral("Hourmark cannot record a crash for the next launch to report: ")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(logs.path())) << log.toStdString();
}

// The first online checks set up secure connections, which cost a third of the launch up to
// the painted window: they start on the turn of the loop after the window's first paint, and
// once per run.
TEST_F(LaunchTest, TheOnlineChecksStartOnceTheWindowHasPainted)
{
    Launch launched;
    QStringList calls;
    const auto note = [&calls](const char* what) {
        const MainWindow* main = MainWindow::existing();
        const bool painted = main && main->windowHandle() && main->windowHandle()->isExposed();
        calls << QLatin1String(what) +
                     (painted ? QStringLiteral(", painted") : QStringLiteral(", unpainted"));
    };
    AppServices& services = launched.app().services();
    services.networkConnected = [] { return false; };
    services.startVersionSchedule = [&] { note("version schedule"); };
    services.startIncompatibilitySchedule = [&] { note("incompatibility schedule"); };
    services.checkVersion = [&](bool) { note("version check"); };
    services.showIncompatibilities = [&](bool) { note("incompatibilities"); };
    launched.app().launch({});
    const QPointer<MainWindow> main = MainWindow::existing();
    ASSERT_TRUE(main && main->isVisible());
    EXPECT_EQ(calls, QStringList{});
    clock->runPending();
    EXPECT_EQ(calls, QStringList{}) << "a turn before the window painted";

    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(main && main->windowHandle()->isExposed());
    EXPECT_EQ(calls, QStringList{}) << "the paint's own turn";
    clock->runPending();
    const QStringList once = {"version schedule, painted", "incompatibility schedule, painted",
                              "version check, painted", "incompatibilities, painted"};
    EXPECT_EQ(calls, once);
    clock->advance(60 * 1000);
    EXPECT_EQ(calls, once);
    testsupport::deleteEveryWindow();
}

} // namespace
