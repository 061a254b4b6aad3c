#include "AppFixture.h"
#include "core/OVEvent.h"
#include "core/OVEventGlobals.h"
#include "core/OVListenerInterface.h"
#include "core/OVUninstaller.h"
#include "shell/OVDesktopApp.h"
#include "shell/QuittingNow.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace {

using shelltest::AppTest;
using shelltest::build;

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The keys and values of a model's "ModelKeyChanged" events, in order.
class KeyChanges final : public OVListenerInterface {
public:
    explicit KeyChanges(OVModel& model) { OVEventGlobals::ListenTo(this, &model); }
    ~KeyChanges() override { OVEventGlobals::stopListening(this); }
    void handleOVEvent(const OVEvent& event, OVBroadcasterInterface*) override
    {
        if (event.name == QStringLiteral("ModelKeyChanged"))
            changes << event.getNamedParameter(QStringLiteral("key")).toString() + QLatin1Char('=') +
                           event.getNamedParameter(QStringLiteral("value")).toString();
    }
    QStringList changes;
};

// ---- launch ---------------------------------------------------------------------------

TEST_F(AppTest, AFirstLaunchWritesTheDefaultsCopiesTheStarterDatabaseAndShowsTheTour)
{
    launch();
    EXPECT_EQ(DesktopAppGlobals::framework().name(), QStringLiteral("Hourmark"));

    const auto display = stored(QStringLiteral("Display Settings"));
    const QList<std::pair<const char*, QString>> displayValues{
        {"ErrorWindowLevel", "3"}, {"RidezuTourShown", "false"},   {"toolbar_Hourmark", "true"},
        {"weeksUnused", "8"},      {"NotesHeight", "27"},          {"DebugMode", "false"},
        {"BeepOnError", "true"},   {"alertInBG", "true"},          {"DefaultsSet", "true"},
        {"Installed", "true"},     {"LastInstalledVersion", "1.3"}};
    for (const auto& [key, value] : displayValues)
        EXPECT_EQ(display->OVValue(QString::fromLatin1(key)).toString(), value) << key;
    EXPECT_FALSE(display->OVValue(QStringLiteral("AlertBetas")).isValid()) << "a final build leaves it alone";

    const auto settings = stored(QStringLiteral("Settings"));
    const QList<std::pair<const char*, QString>> settingsValues{{"TagTextSize", "13"},
                                                                {"TagColorOff", "12247797"},
                                                                {"TagColorOn", "4160752"},
                                                                {"interruptOnScreenSaver", "false"},
                                                                {"StopTagsOnSleep", "true"}};
    for (const auto& [key, value] : settingsValues)
        EXPECT_EQ(settings->OVValue(QString::fromLatin1(key)).toString(), value) << key;

    const QByteArray starter =
        contents(OVFolders::resourcesFolder().child(QStringLiteral("Hourmark.xdb")).path());
    ASSERT_FALSE(starter.isEmpty());
    EXPECT_EQ(contents(dataFile()), starter);
    EXPECT_TRUE(QFileInfo(dataFile()).isWritable());

    EXPECT_EQ(calls, (QStringList{"main window", "tour", "version schedule", "incompatibility schedule",
                                  "version check 0", "incompatibilities 0"}));
    EXPECT_TRUE(QFile::exists(trackerFile()));
    EXPECT_TRUE(DesktopAppGlobals::framework().uninstaller());
    EXPECT_TRUE(app->autoQuit()) << "closing the last document window quits";
    EXPECT_TRUE(log.entries.isEmpty()) << log.entries.value(0).second.toStdString();
}

TEST_F(AppTest, TheLaunchEndsOnTheFirstTurnOfTheEventLoop)
{
    launch();
    EXPECT_FALSE(app->launchComplete());
    clock->advance(1);
    EXPECT_TRUE(app->launchComplete());
}

TEST_F(AppTest, AKnownUserKeepsTheirValuesAndSeesNoTourOnceWatched)
{
    leave(QStringLiteral("Display Settings"), {{"DefaultsSet", true},
                                               {"Installed", true},
                                               {"LastInstalledVersion", "1.3"},
                                               {"RidezuTourShown", true},
                                               {"weeksUnused", 3}});
    launch();
    const auto display = stored(QStringLiteral("Display Settings"));
    EXPECT_EQ(display->OVValue(QStringLiteral("weeksUnused")).toString(), QStringLiteral("3"));
    EXPECT_FALSE(display->OVValue(QStringLiteral("NotesHeight")).isValid());
    EXPECT_FALSE(QFile::exists(settingsFile(QStringLiteral("Settings"))));
    EXPECT_FALSE(QFile::exists(dataFile())) << "the starter is copied at the first run only";
    EXPECT_FALSE(calls.contains(QStringLiteral("tour")));
}

TEST_F(AppTest, AFirstRunKeepsADataFileAlreadyThere)
{
    QDir().mkpath(QFileInfo(dataFile()).path());
    {
        QFile mine(dataFile());
        ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
        mine.write("the user's own data");
    }
    launch();
    EXPECT_EQ(contents(dataFile()), QByteArray("the user's own data"));
}

TEST_F(AppTest, APreReleaseTurnsDebugModeOnForTheFirstRunAndAsksForBetas)
{
    BuildSettings::setVersion(build(1, 3, 0, 2, 4));
    KeyChanges prefs(*OVModelGlobals::displayPrefsModel());
    launch();

    const qsizetype on = prefs.changes.indexOf(QStringLiteral("debugMode=true"));
    const qsizetype off = prefs.changes.indexOf(QStringLiteral("DebugMode=false"));
    ASSERT_GE(on, 0);
    EXPECT_GT(off, on) << "the error-display defaults end it again";
    EXPECT_FALSE(OVLog::debugMode());
    const auto display = stored(QStringLiteral("Display Settings"));
    EXPECT_EQ(display->OVValue(QStringLiteral("AlertBetas")).toString(), QStringLiteral("true"));
    EXPECT_EQ(display->OVValue(QStringLiteral("LastInstalledVersion")).toString(), QStringLiteral("1.3b4"));
}

TEST_F(AppTest, AnUpgradeAppliesTheProductsStepsBeforeTheMainWindowOpens)
{
    leave(QStringLiteral("Display Settings"), {{"DefaultsSet", true},
                                               {"Installed", true},
                                               {"LastInstalledVersion", "1.2b1"},
                                               {"RidezuTourShown", true}});
    launch();
    const auto display = stored(QStringLiteral("Display Settings"));
    EXPECT_EQ(display->OVValue(QStringLiteral("toolbar_Hourmark")).toString(), QStringLiteral("true"));
    EXPECT_EQ(display->OVValue(QStringLiteral("NotesHeight")).toString(), QStringLiteral("27"));
    EXPECT_EQ(display->OVValue(QStringLiteral("LastInstalledVersion")).toString(), QStringLiteral("1.3"));
    EXPECT_EQ(log.containing(QStringLiteral("Upgraded from 1.2b1 to 1.3")).size(), 1);
}

TEST_F(AppTest, TheErrorWindowTakesItsStoredLevelOnceTheSettingsAreRead)
{
    leave(QStringLiteral("Display Settings"),
          {{"DefaultsSet", true}, {"Installed", true}, {"ErrorWindowLevel", 5}});
    class ErrorWindowSink final : public OVLogEventHandler {
    protected:
        QString myName() const override { return QStringLiteral("ErrorWindowPopper"); }
    };
    start().services().makeErrorWindowSink = [] { return std::make_shared<ErrorWindowSink>(); };
    app->launch();
    ASSERT_TRUE(OVLog::handler(QStringLiteral("ErrorWindowPopper")));
    EXPECT_EQ(OVLog::handler(QStringLiteral("ErrorWindowPopper"))->level(), 5);
    OVLog::RemoveHandler(QStringLiteral("ErrorWindowPopper"));
}

TEST_F(AppTest, ADocumentGivenAtLaunchOnlyShowsTheMainWindowAndTheNetworkStartsOnce)
{
    launch({QStringLiteral("/tmp/a.hmrk"), QStringLiteral("/tmp/b.hmrk")});
    EXPECT_EQ(calls.count(QStringLiteral("main window")), 2);
    EXPECT_EQ(calls.count(QStringLiteral("version schedule")), 1);
    EXPECT_EQ(calls.count(QStringLiteral("version check 0")), 1);
}

// ---- second copy, quit and bad quits ---------------------------------------------------

TEST_F(AppTest, ASecondCopyThatTheUserQuitsEndsTheLaunchAndLeavesTheFirstCopysTracker)
{
    anotherCopyRuns();
    answer = QStringLiteral("Quit This Copy");
    launch();

    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].startsWith(
        QStringLiteral("It looks like you may have opened a second copy of Hourmark.")));
    EXPECT_TRUE(app->isQuitting());
    EXPECT_EQ(app->exitCode(), 0);
    EXPECT_TRUE(calls.isEmpty()) << "no main window, no network";
    EXPECT_FALSE(DesktopAppGlobals::framework().uninstaller());
    EXPECT_EQ(app->menuBar()->item(0)->name(), QStringLiteral("FileMenu"));
    EXPECT_EQ(app->menuBar()->count(), 4) << "the product menus were not merged";
    EXPECT_TRUE(QFile::exists(trackerFile()));
    EXPECT_TRUE(log.containing(QStringLiteral("Second instance has been opened.")).size() == 1);
}

TEST_F(AppTest, ASecondCopyThatTheUserLetsInRuns)
{
    anotherCopyRuns();
    answer = QStringLiteral("Let Me Into This Copy");
    launch();

    EXPECT_EQ(questions.size(), 1);
    EXPECT_FALSE(app->isQuitting());
    EXPECT_TRUE(calls.contains(QStringLiteral("main window")));
    EXPECT_TRUE(QFile::exists(trackerFile()));
}

TEST_F(AppTest, QuittingDeletesTheCrashTrackerAndWritesNothing)
{
    launch();
    ASSERT_TRUE(QFile::exists(trackerFile()));
    const QByteArray before = contents(settingsFile(QStringLiteral("Display Settings")));
    EXPECT_TRUE(app->quit());
    EXPECT_FALSE(QFile::exists(trackerFile()));
    EXPECT_EQ(contents(settingsFile(QStringLiteral("Display Settings"))), before);
}

TEST_F(AppTest, ARunThatEndedWithoutQuittingIsReportedAtTheNextLaunch)
{
    // What a killed run leaves behind: its tracker, and no other copy running.
    leave(QStringLiteral("Display Settings"), {{"DefaultsSet", true}, {"Installed", true}});
    leaveTracker();
    launch();
    const auto reports =
        log.containing(QStringLiteral("Hourmark was not quit properly the last time it was run."));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].first, 3);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_FALSE(app->isQuitting());
}

// ---- the last window, the folders, the watcher ------------------------------------------

// With the menu bar in the windows, a program without a document window cannot be reached:
// closing the last one quits through the normal quit, which removes the tracker. A floating
// tool window does not keep the program alive.
TEST_F(AppTest, ClosingTheLastDocumentWindowQuits)
{
    start();
    QPointer<platform::Window> main;
    app->services().showMainWindow = [&] {
        main = new platform::Window(platform::Window::Kind::Document);
        main->show();
    };
    app->launch();
    QPointer<platform::Window> tool = new platform::Window(platform::Window::Kind::Floating);
    tool->show();
    ASSERT_TRUE(main && QFile::exists(trackerFile()));

    main->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(app->isQuitting());
    EXPECT_FALSE(QFile::exists(trackerFile()));
    EXPECT_TRUE(!tool || tool->isClosed()) << "the quit closes the tool window too";
}

// A folder the program cannot make or use: the user hears which, the console has it too,
// and the program ends with a failure code instead of aborting.
TEST_F(AppTest, AFolderThatCannotBeMadeIsShownAndTheProgramQuitsWithAFailure)
{
    const QString home = QString::fromLocal8Bit(qgetenv("HOURMARK_HOME"));
    const struct {
        const char* what;
        const char* fileInTheWay; // below HOURMARK_HOME
        const char* message;
    } cases[] = {
        {"config is a file", "config", "There was a problem creating the preferences folder."},
        {"the publisher folder is a file", "data/Orvelle Media",
         "There was a problem creating the Data folder in your Library."},
        {"state is a file", "state", "There was a problem creating the Log folder in your Library."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString blocker = home + QLatin1Char('/') + QLatin1String(c.fileInTheWay);
        QDir(blocker).removeRecursively();
        testsupport::writeFile(blocker, "in the way");
        questions.clear();
        launch();
        EXPECT_EQ(questions, QStringList{QString::fromLatin1(c.message)});
        EXPECT_TRUE(app->isQuitting());
        EXPECT_EQ(app->exitCode(), 1);
        EXPECT_TRUE(calls.isEmpty()) << "no main window";
        QFile::remove(blocker);
        TearDown();
        SetUp();
    }
}

// A folder that exists but takes no files. Permissions bind everyone but the superuser, so
// this runs only as an ordinary user.
TEST_F(AppTest, AFolderWithoutWritePermissionIsShownAndTheProgramQuitsWithAFailure)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser writes anywhere";
    const QString state = QString::fromLocal8Bit(qgetenv("HOURMARK_HOME")) + QStringLiteral("/state");
    QDir().mkpath(state + QStringLiteral("/Orvelle Media"));
    QFile::setPermissions(state + QStringLiteral("/Orvelle Media"), QFile::ReadOwner | QFile::ExeOwner);
    launch();
    EXPECT_EQ(questions,
              QStringList{QStringLiteral("There was a problem creating the Log folder in your Library.")});
    EXPECT_EQ(app->exitCode(), 1);
    QFile::setPermissions(state + QStringLiteral("/Orvelle Media"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The watcher cannot make its tracker (a folder stands there): that is logged, and the
// program runs with all its menus.
TEST_F(AppTest, AWatcherThatFailsIsLoggedAndTheLaunchGoesOn)
{
    QDir().mkpath(trackerFile() + QStringLiteral("/in the way"));
    launch();
    EXPECT_FALSE(app->isQuitting());
    EXPECT_EQ(app->crashWatcher(), nullptr);
    EXPECT_TRUE(calls.contains(QStringLiteral("main window")));
    EXPECT_TRUE(item(QStringLiteral("Tag")));
    EXPECT_TRUE(item(QStringLiteral("view")));
    EXPECT_FALSE(log.containing(QStringLiteral("Crash Watcher.ovlock")).isEmpty());
    QDir(trackerFile()).removeRecursively();
}

// ---- failures -------------------------------------------------------------------------

TEST_F(AppTest, AnExceptionEscapingAMenuCommandIsLoggedAndTheProgramGoesOn)
{
    launch();
    // Without an uninstaller the command has nothing to run: a fault of the program.
    DesktopAppGlobals::framework().setUninstaller(nullptr);
    item(QStringLiteral("FileUninstallMenu"))->choose();

    const auto untrapped = log.containing(QStringLiteral("an untrapped location"));
    ASSERT_EQ(untrapped.size(), 1);
    EXPECT_EQ(untrapped[0].first, 6);
    EXPECT_FALSE(app->isQuitting());
    item(QStringLiteral("WindowMainMenu"))->choose();
    EXPECT_EQ(calls.count(QStringLiteral("main window")), 2);
}

TEST_F(AppTest, AnApplicationWithoutANameIsCalledUntitledApplication)
{
    class Nameless final : public OVDesktopApp {};
    Nameless nameless;
    nameless.launch();
    EXPECT_EQ(DesktopAppGlobals::framework().name(), QStringLiteral("Untitled Application"));
}

TEST_F(AppTest, TheAccessorAnswersTheOneApplicationObject)
{
    EXPECT_THROW(App::instance(), platform::NilObjectException);
    start();
    EXPECT_EQ(&App::instance(), app.get());
}

} // namespace
