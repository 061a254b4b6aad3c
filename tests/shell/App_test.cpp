#include "AppFixture.h"
#include "core/OVEvent.h"
#include "core/OVEventGlobals.h"
#include "core/OVListenerInterface.h"
#include "core/OVUninstaller.h"
#include "core/QuittingNow.h"
#include "platform/SQLiteDatabase.h"
#include "platform/SafeFile.h"
#include "platform/SafeFileHandle.h"
#include "platform/SpecialFolder.h"
#include "records/OVDatabase.h"
#include "shell/BasicUninstaller.h"
#include "shell/OVBasicMenuBar.h"
#include "shell/OVDesktopApp.h"
#include "support/AnotherUser.h"
#include "support/ExpectedUnhandledExceptions.h"
#include "support/FileRows.h"
#include "support/FileSizeLimit.h"
#include "support/HeldDataFile.h"
#include "support/NamedPipe.h"
#include "support/TestHome.h"
#include "tracking/HMAliveMark.h"
#include "tracking/HMEndedCopies.h"
#include "tracking/HMSession.h"
#include "tracking/HMSessionHooks.h"
#include "tracking/HMTag.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <cerrno>
#include <csignal>
#include <functional>
#include <optional>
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
        if (event.name == OVModel::kModelKeyChanged)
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

    EXPECT_EQ(calls, (QStringList{"main window", "tour"})) << "the network waits for the next turn";
    clock->runPending();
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
    EXPECT_FALSE(calls.contains(QStringLiteral("tour")));
    // Their settings file is gone: it takes the values of a first run, or every tag would be
    // drawn black, on or off.
    const auto settings = stored(QStringLiteral("Settings"));
    EXPECT_EQ(settings->OVValue(QStringLiteral("TagColorOff")).toString(), QStringLiteral("12247797"));
    EXPECT_EQ(settings->OVValue(QStringLiteral("TagColorOn")).toString(), QStringLiteral("4160752"));
    EXPECT_EQ(settings->OVValue(QStringLiteral("StopTagsOnSleep")).toString(), QStringLiteral("true"));
}

// Display settings that exist make no first run of the other settings, and display settings
// that cannot be read are kept aside. What could not be read of them is as good as missing: it
// takes the values of a first run (the toolbar shows), and so does all of a file that lacks the
// mark of its defaults. The tour is not shown again to a user whose file was kept aside: they
// are no new user. The other settings stay as they are.
struct DisplaySettingsCase {
    const char* name;
    std::function<void(const QString&)> make;
    bool keptAside;
    // Whether the tour's value, true in the file, could be read.
    bool tourSeen = false;
};

void PrintTo(const DisplaySettingsCase& c, std::ostream* os)
{
    *os << c.name;
}

class DisplaySettingsAtLaunch : public AppTest, public ::testing::WithParamInterface<DisplaySettingsCase> {};

TEST_P(DisplaySettingsAtLaunch, WhatCouldNotBeReadTakesTheFirstRunValuesAndTheOtherSettingsStay)
{
    const DisplaySettingsCase& c = GetParam();
    const QString display = settingsFile(QStringLiteral("Display Settings"));
    const QString aside = OVFolders::prefFolder(QStringLiteral("Hourmark"))
                              .child(QStringLiteral("Display Settings (damaged %1).xpref")
                                         .arg(clock->now().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"))))
                              .path();
    leave(QStringLiteral("Settings"), {{"TagTextSize", 20}, {"TagColorOn", 255}});
    c.make(display);
    const QByteArray damaged = contents(display);

    launch();

    const auto settings = stored(QStringLiteral("Settings"));
    EXPECT_EQ(settings->OVValue(QStringLiteral("TagTextSize")).toString(), QStringLiteral("20"));
    EXPECT_EQ(settings->OVValue(QStringLiteral("TagColorOn")).toString(), QStringLiteral("255"));
    EXPECT_FALSE(settings->OVValue(QStringLiteral("StopTagsOnSleep")).isValid()) << "no first-run values";
    EXPECT_EQ(QFileInfo::exists(aside), c.keptAside);
    if (c.keptAside) {
        EXPECT_EQ(contents(aside), damaged);
        EXPECT_EQ(log.containing(QStringLiteral("It was kept as ") + aside).size(), 1);
    }
    // What could be read is written at once, with the first-run values where it held none, so
    // the next launch is no first run either.
    EXPECT_TRUE(QFileInfo(display).isFile());
    const auto prefs = stored(QStringLiteral("Display Settings"));
    const QList<std::pair<const char*, const char*>> firstRun{
        {"toolbar_Hourmark", "true"}, {"NotesHeight", "27"},   {"weeksUnused", "8"},
        {"alertInBG", "true"},        {"BeepOnError", "true"}, {"DefaultsSet", "true"}};
    for (const auto& [key, value] : firstRun)
        EXPECT_EQ(prefs->OVValue(QString::fromLatin1(key)).toString(), QString::fromLatin1(value)) << key;
    EXPECT_EQ(calls.contains(QStringLiteral("tour")), !c.keptAside && !c.tourSeen);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplaySettingsAtLaunch,
    ::testing::Values(
        // The mark of the defaults was read; what follows it was not.
        DisplaySettingsCase{
            "cut_short",
            [](const QString& file) { testsupport::writeFile(file, "DefaultsSet\ntrue\nInstal"); }, true},
        // A launch that changes nothing of them still leaves the settings that could be read.
        DisplaySettingsCase{"a_line_that_is_not_text",
                            [](const QString& file) {
                                testsupport::writeFile(
                                    file, "DefaultsSet\ntrue\nInstalled\ntrue\nLastInstalledVersion\n"
                                          "1.3\nErrorWindowLevel\n3\nCity\nCaf\xe9\n"
                                          "RidezuTourShown\ntrue\n");
                            },
                            true, true},
        DisplaySettingsCase{"a_folder", [](const QString& file) { QDir().mkpath(file); }, true},
        // Emptied by a crash or a full disk, it lost all it held as surely as a file of junk.
        DisplaySettingsCase{"empty", [](const QString& file) { testsupport::writeFile(file, QByteArray()); },
                            true}),
    [](const auto& info) { return std::string(info.param.name); });

// Settings that the launch finds keep every value it could read of them. The first-run values
// fill the keys the file did not hold on a first run, and on any run when the file was damaged
// and kept aside: what could not be read of it is as good as missing.
struct SettingsBesideCase {
    const char* name;
    bool firstRun;
    bool damaged;
};

void PrintTo(const SettingsBesideCase& c, std::ostream* os)
{
    *os << c.name;
}

class UsersSettingsAtLaunch : public AppTest, public ::testing::WithParamInterface<SettingsBesideCase> {};

TEST_P(UsersSettingsAtLaunch, KeepWhatTheFileHeldAndTakeTheFirstRunValuesWhereItIsMissing)
{
    const SettingsBesideCase& c = GetParam();
    if (!c.firstRun)
        leave(QStringLiteral("Display Settings"), {{"DefaultsSet", true},
                                                   {"Installed", true},
                                                   {"LastInstalledVersion", "1.3"},
                                                   {"RidezuTourShown", true}});
    testsupport::writeFile(settingsFile(QStringLiteral("Settings")),
                           shelltest::kUsersSettings + (c.damaged ? shelltest::kNotTextLine : QByteArray()));

    launch();

    // The user's file lacks only the value that a first run gives "interruptOnScreenSaver".
    QString whyNot;
    shelltest::holdsTheUsersSettings(*stored(QStringLiteral("Settings")), whyNot);
    const bool filled = c.firstRun || c.damaged;
    EXPECT_EQ(whyNot, filled ? QString() : QStringLiteral("interruptOnScreenSaver is , not false "));
    EXPECT_EQ(calls.contains(QStringLiteral("tour")), c.firstRun);
}

INSTANTIATE_TEST_SUITE_P(Cases, UsersSettingsAtLaunch,
                         ::testing::Values(SettingsBesideCase{"first_run_intact", true, false},
                                           SettingsBesideCase{"first_run_damaged", true, true},
                                           SettingsBesideCase{"later_run_intact", false, false},
                                           SettingsBesideCase{"later_run_damaged", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Display settings that lost "DefaultsSet" with a damaged line keep the user's error-display
// choices; the defaults fill the rest.
TEST_F(AppTest, DisplaySettingsThatLostTheirDefaultsMarkKeepTheUsersChoices)
{
    testsupport::writeFile(settingsFile(QStringLiteral("Display Settings")),
                           "Installed\ntrue\nLastInstalledVersion\n1.3\nRidezuTourShown\ntrue\n"
                           "BeepOnError\nfalse\nErrorWindowLevel\n5\nDefaultsSet\ntr\xff\n");

    launch();

    const auto display = stored(QStringLiteral("Display Settings"));
    const QList<std::pair<const char*, const char*>> expected{
        {"BeepOnError", "false"}, {"ErrorWindowLevel", "5"}, {"RidezuTourShown", "true"},
        {"alertInBG", "true"},    {"DebugMode", "false"},    {"DefaultsSet", "true"}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(display->OVValue(QString::fromLatin1(key)).toString(), QString::fromLatin1(value)) << key;
    EXPECT_FALSE(calls.contains(QStringLiteral("tour")));
}

// The starter database is copied whenever the data file is missing or empty at launch: one
// failed copy, or an empty file it left, must not leave the user without board and tags.
struct DataFileCase {
    const char* name;
    std::optional<QByteArray> dataFile;
    bool copied;
    // The write-ahead log beside it, where a new file's rows wait to be folded in.
    QByteArray journal = {};
};

void PrintTo(const DataFileCase& c, std::ostream* os)
{
    *os << c.name;
}

class DataFileAtLaunch : public AppTest, public ::testing::WithParamInterface<DataFileCase> {};

TEST_P(DataFileAtLaunch, TheStarterIsCopiedWheneverTheDataFileIsMissingOrEmpty)
{
    const DataFileCase& c = GetParam();
    if (c.dataFile)
        testsupport::writeFile(dataFile(), *c.dataFile);
    if (!c.journal.isEmpty())
        testsupport::writeFile(dataFile() + QStringLiteral("-wal"), c.journal);
    leave(QStringLiteral("Display Settings"), {{"DefaultsSet", true}, {"Installed", true}});
    const QByteArray starter =
        contents(OVFolders::resourcesFolder().child(QStringLiteral("Hourmark.xdb")).path());
    ASSERT_FALSE(starter.isEmpty());
    // The user's own file is no database: the launch says so, and the user quits.
    answer = QStringLiteral("Quit");
    const testsupport::ExpectedUnhandledExceptions quitting;

    launch();

    if (c.copied)
        EXPECT_EQ(contents(dataFile()), starter);
    else
        EXPECT_NE(contents(dataFile()), starter) << "the file there was not replaced";
}

INSTANTIATE_TEST_SUITE_P(Cases, DataFileAtLaunch,
                         ::testing::Values(DataFileCase{"missing_on_a_later_run", std::nullopt, true},
                                           DataFileCase{"empty", QByteArray(), true},
                                           DataFileCase{"the_users_own", QByteArray("the user's own data"),
                                                        false},
                                           DataFileCase{"empty_with_its_rows_in_the_journal", QByteArray(),
                                                        false, QByteArray("pages not folded in yet")}),
                         [](const auto& info) { return std::string(info.param.name); });

// A full disk fails the copy and the new data file alike: the launch says so and leaves no
// empty or torn data file to pass for the user's; once there is room, Try Again copies the
// starter and the launch goes on, without a restart.
TEST_F(AppTest, AFullDiskAtLaunchIsShownAndTryAgainCopiesTheStarterOnceThereIsRoom)
{
    leave(QStringLiteral("Display Settings"), {{"DefaultsSet", true}, {"Installed", true}});
    std::optional<testsupport::FileSizeLimit> fullDisk(std::in_place, 4096);
    ASSERT_TRUE(fullDisk->applied());
    bool leftNothing = false;
    platform::Dialogs::setMessageAnswerer([&](const platform::MessageRequest& request) {
        questions << request.message;
        leftNothing = !QFileInfo::exists(dataFile());
        fullDisk.reset();
        return platform::MessageAnswer{App::kTryAgainButton(), false};
    });
    launch();
    fullDisk.reset();

    EXPECT_EQ(
        questions,
        QStringList{QStringLiteral("The data file %1 could not be opened: disk I/O error.").arg(dataFile())});
    EXPECT_TRUE(leftNothing);
    const auto entries = log.containing(QStringLiteral("The starter database"));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_TRUE(entries[0].second.endsWith(qt_error_string(EFBIG))) << entries[0].second.toStdString();
    EXPECT_EQ(entries[0].first, 3);
    EXPECT_TRUE(calls.contains(QStringLiteral("main window")));
    EXPECT_EQ(contents(dataFile()),
              contents(OVFolders::resourcesFolder().child(QStringLiteral("Hourmark.xdb")).path()));
}

// An uninstall killed after it had moved the user's folders into its holder, before the holder
// reached the Trash, left them where no launch looks. The next launch puts them back first: it
// finds the user's settings and data file, is no first run, and says what happened.
TEST_F(AppTest, ALaunchAfterAnUninstallWasKilledFindsTheUsersSettingsAndDataAndSaysSo)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    leave(QStringLiteral("Display Settings"), {{"DefaultsSet", true},
                                               {"Installed", true},
                                               {"LastInstalledVersion", "1.3"},
                                               {"RidezuTourShown", true}});
    QDir().mkpath(QFileInfo(dataFile()).path());
    ASSERT_TRUE(
        QFile::copy(OVFolders::resourcesFolder().child(QStringLiteral("Hourmark.xdb")).path(), dataFile()));
    {
        platform::SQLiteDatabase users;
        users.setDatabaseFile(dataFile());
        ASSERT_TRUE(users.connect());
        users.sqlExecute(QStringLiteral("create table mine (x)"));
        ASSERT_FALSE(users.error()) << users.errorMessage().toStdString();
    }
    // The program's name, which the folders go by, as the running program that uninstalls has it.
    DesktopAppGlobals::framework().setName(App::kName());
    EXPECT_EXIT(
        {
            platform::SafeFile::setFaultHook([](platform::SafeFile::Step, const QString& path) {
                if (path.endsWith(QStringLiteral("/Read Me.txt")))
                    ::kill(::getpid(), SIGKILL);
                return false;
            });
            answer = QStringLiteral("OK");
            BasicUninstaller().uninstall();
        },
        ::testing::KilledBySignal(SIGKILL), "");
    ASSERT_FALSE(QFile::exists(dataFile())) << "the kill left the data file in the holder";

    launch();

    EXPECT_FALSE(calls.contains(QStringLiteral("tour"))) << "no first run";
    EXPECT_FALSE(
        stored(QStringLiteral("Display Settings"))->OVValue(QStringLiteral("NotesHeight")).isValid());
    EXPECT_EQ(testsupport::fileRows(dataFile(),
                                    QStringLiteral("select name from sqlite_master where name = 'mine'")),
              QList<QStringList>{{QStringLiteral("mine")}});
    EXPECT_FALSE(
        platform::SpecialFolder::preferences().child(QStringLiteral("Old Hourmark Settings")).exists());
    const auto told =
        log.containing(QStringLiteral("Hourmark was not uninstalled: its uninstall was interrupted before it "
                                      "ended, and what it had moved is back where it was."));
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0].first, OVLogLevel::Warning);
}

// A settings save that failed is made again at the next change and at quit; a failure at
// quit is logged.
TEST_F(AppTest, ASettingsFileWhoseSaveFailedIsSavedAgainAtQuit)
{
    launch();
    const auto settings = DesktopAppGlobals::framework().settingsModel(true);
    platform::SafeFile::setFaultHook([](platform::SafeFile::Step, const QString& path) {
        return path.endsWith(QStringLiteral("/Settings.xpref"));
    });
    settings->setOVValue(QStringLiteral("TagTextSize"), 18);
    EXPECT_EQ(stored(QStringLiteral("Settings"))->OVValue(QStringLiteral("TagTextSize")).toString(),
              QStringLiteral("13"));
    EXPECT_EQ(log.containing(QStringLiteral("Trouble saving to file Settings.xpref")).size(), 1);

    platform::SafeFile::setFaultHook(nullptr);
    EXPECT_TRUE(app->quit());
    EXPECT_EQ(stored(QStringLiteral("Settings"))->OVValue(QStringLiteral("TagTextSize")).toString(),
              QStringLiteral("18"));
}

// Told once at the change, the failure is told again at quit only for a cause of its own.
TEST_F(AppTest, ASettingsSaveThatFailsAgainAtQuitForAnotherCauseIsLogged)
{
    launch();
    using platform::SafeFile::Step;
    Step failing = Step::Write;
    platform::SafeFile::setFaultHook([&failing](Step step, const QString& path) {
        return step == failing && path.endsWith(QStringLiteral("/Display Settings.xpref"));
    });
    OVModelGlobals::displayPrefsModel()->setOVValue(QStringLiteral("NotesHeight"), 40);
    OVModelGlobals::displayPrefsModel()->setOVValue(QStringLiteral("NotesHeight"), 41);
    failing = Step::Commit;
    EXPECT_TRUE(app->quit());
    platform::SafeFile::setFaultHook(nullptr);
    EXPECT_EQ(log.containing(QStringLiteral("Trouble saving to file Display Settings.xpref")).size(), 2)
        << "once for the changes, once at quit";
    EXPECT_EQ(stored(QStringLiteral("Display Settings"))->OVValue(QStringLiteral("NotesHeight")).toString(),
              QStringLiteral("27"));
}

// On a full disk, each of the launch's changes to the display settings (here a first launch's
// defaults, one save each) fails alike: the user hears of it once.
TEST_F(AppTest, ASettingsFileThatNoSaveOfTheLaunchCanWriteIsToldOnce)
{
    platform::SafeFile::setFaultHook([](platform::SafeFile::Step step, const QString& path) {
        return step == platform::SafeFile::Step::Write &&
               path.endsWith(QStringLiteral("/Display Settings.xpref"));
    });
    launch();
    clock->advance(1000);
    platform::SafeFile::setFaultHook(nullptr);
    EXPECT_EQ(log.containing(QStringLiteral("Trouble saving to file Display Settings.xpref")).size(), 1);
}

// A data file that cannot be opened stops the launch before the main window, with a message
// naming the file and the cause; the file is the user's and stays as it is, even on a first
// run. Quit ends the launch. A pipe or a link to a device in its place is no data file either:
// the engine would wait on the one and write the user's work into the other.
struct UnopenedCase {
    const char* name;
    // Puts something in the file's place; nothing for a named pipe, which the test makes.
    std::function<void(const QString& file)> make;
    const char* cause;
};

void PrintTo(const UnopenedCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnopenedDataFile : public AppTest, public ::testing::WithParamInterface<UnopenedCase> {};

TEST_P(UnopenedDataFile, IsShownAtLaunchAndKeptAsItIs)
{
    const UnopenedCase& c = GetParam();
    QDir().mkpath(QFileInfo(dataFile()).path());
    std::optional<testsupport::NamedPipe> pipe;
    if (c.make)
        c.make(dataFile());
    else
        pipe.emplace(dataFile());
    const QFileInfo before(dataFile());
    answer = QStringLiteral("Quit");
    const testsupport::ExpectedUnhandledExceptions expected;
    launch();

    EXPECT_EQ(expected.messages(), QStringList{"QuittingNow: "});
    EXPECT_EQ(questions, QStringList{QStringLiteral("The data file %1 could not be opened: %2.")
                                         .arg(dataFile(), QLatin1String(c.cause))});
    EXPECT_TRUE(app->isQuitting());
    EXPECT_TRUE(calls.isEmpty()) << "no main window, no network";
    const QFileInfo after(dataFile());
    EXPECT_EQ(after.isSymLink(), before.isSymLink());
    EXPECT_EQ(after.isFile(), before.isFile());
    if (before.isFile()) {
        EXPECT_EQ(contents(dataFile()), QByteArray("the user's own data"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnopenedDataFile,
    ::testing::Values(
        UnopenedCase{"not_a_database",
                     [](const QString& file) { testsupport::writeFile(file, "the user's own data"); },
                     "file is not a database"},
        UnopenedCase{"a_named_pipe", nullptr, "unable to open database file: it is a named pipe"},
        UnopenedCase{"a_link_to_a_device",
                     [](const QString& file) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), file)); },
                     "unable to open database file: it is a link to a device"}),
    [](const auto& info) { return std::string(info.param.name); });

// The user moves the damaged file aside while the message shows: Try Again copies the starter
// and the launch goes on.
TEST_F(AppTest, TryAgainOpensTheDataFileOnceTheDamagedOneIsMovedAside)
{
    QDir().mkpath(QFileInfo(dataFile()).path());
    testsupport::writeFile(dataFile(), "the user's own data");
    const QString aside = dataFile() + QStringLiteral(".damaged");
    platform::Dialogs::setMessageAnswerer([&](const platform::MessageRequest& request) {
        questions << request.message;
        if (questions.size() == 2)
            QFile::rename(dataFile(), aside);
        return platform::MessageAnswer{App::kTryAgainButton(), false};
    });
    launch();

    ASSERT_EQ(questions.size(), 2) << "the file was still there at the first Try Again";
    EXPECT_EQ(questions[0], questions[1]);
    EXPECT_EQ(contents(aside), QByteArray("the user's own data"));
    EXPECT_TRUE(calls.contains(QStringLiteral("main window")));
    EXPECT_FALSE(testsupport::fileRows(dataFile(), QStringLiteral("select label from tags")).isEmpty())
        << "the starter's tags";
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
    clock->advance(1000);
    EXPECT_EQ(calls.count(QStringLiteral("main window")), 2);
    EXPECT_EQ(calls.count(QStringLiteral("version schedule")), 1);
    EXPECT_EQ(calls.count(QStringLiteral("version check 0")), 1);
}

// ---- second copy, quit and bad quits ---------------------------------------------------

TEST_F(AppTest, ASecondCopyThatTheUserQuitsEndsTheLaunchAndLeavesTheFirstCopysTracker)
{
    anotherCopyRuns();
    answer = QStringLiteral("Quit This Copy");
    // The launch ends by the framework's quitting exception, which the last-chance handler
    // turns into the quit.
    const testsupport::ExpectedUnhandledExceptions expected;
    launch();
    EXPECT_EQ(expected.messages(), QStringList{"QuittingNow: "});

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

// Copy A tracks from 19:35:02; copy B is launched and asks the second-copy question; A is
// killed meanwhile; B is let in, runs and quits. The lock tells B that A is gone: B's launch
// is a bad quit, and A's slice ends at A's own last mark.
TEST_F(AppTest, ASliceOfACopyKilledWhileTheSecondCopyAsksEndsAtThatCopysLastMark)
{
    clock->setWallClock(QDateTime(QDate(2026, 12, 14), QTime(19, 35, 2)));
    anotherCopyRuns();
    DesktopAppGlobals::framework().setName(QStringLiteral("Hourmark"));
    auto markOfA = std::make_shared<HMAliveMark>(trackerFile());
    HMSessionHooks::installAliveMark([markOfA] { (*markOfA)(); });
    Models::Session()->setTagStatus(HMTag::create(QStringLiteral("Meetings")), true);
    clock->advance(48000); // A marks every 5 seconds: its last mark is 19:35:47
    const QString sliceId =
        testsupport::fileRows(dataFile(), QStringLiteral("select id from time_slices")).value(0).value(0);
    ASSERT_FALSE(sliceId.isEmpty());
    Models::releaseAll();
    HMSessionHooks::installAliveMark(nullptr);

    platform::Dialogs::setMessageAnswerer([&](const platform::MessageRequest& request) {
        questions << request.message;
        markOfA.reset(); // kill -9 lets go of every lock
        otherCopy.reset();
        return platform::MessageAnswer{QStringLiteral("Let Me Into This Copy"), false};
    });
    launch();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(
        log.containing(QStringLiteral("Hourmark was not quit properly the last time it was run.")).size(), 1);
    EXPECT_TRUE(app->quit());
    EXPECT_FALSE(QFile::exists(trackerFile()));

    const QString select =
        QStringLiteral("select stop_time, elapsed_time from time_slices where id = ") + sliceId;
    EXPECT_EQ(testsupport::fileRows(dataFile(), select),
              (QList<QStringList>{{QStringLiteral("2026-12-14 19:35:47"), QStringLiteral("45")}}));
    EXPECT_EQ(HMAliveMark::marksBeside(trackerFile()), QStringList()) << "no mark outlives a proper quit";
}

// Copy A tracks Meetings from 14:00:00 until it is killed at 21:08:31, its last mark at
// 21:08:30. Beside its mark lies copy B's, launched before it, which this copy may not open
// (left by a copy run with sudo; a seam here, since a test run as root opens anything). Either
// B runs on under the id its mark names, tracking Email, or B was killed long since and a
// process of another program has that id now. Either way A's slice gets the time it ran,
// never the time of the tracker, which holds A's launch; and B's slice, while B runs, runs on.
class AMarkThisCopyMayNotOpen : public AppTest, public ::testing::WithParamInterface<bool> {
protected:
    void TearDown() override
    {
        platform::SafeFileHandle::setFaultHook(nullptr);
        otherProgram.kill();
        otherProgram.waitForFinished();
        AppTest::TearDown();
    }

    static QString lastSliceId()
    {
        return testsupport::fileRows(dataFile(), QStringLiteral("select max(id) from time_slices"))
            .value(0)
            .value(0);
    }
    static QString slice(const QString& id)
    {
        return testsupport::fileRows(
                   dataFile(),
                   QStringLiteral("select start_time, stop_time, elapsed_time from time_slices where id = ") +
                       id)
            .value(0)
            .join(QLatin1Char('|'));
    }

    QProcess otherProgram;
};

TEST_P(AMarkThisCopyMayNotOpen, NeverCostsAKilledCopyItsTimeNorEndsWhatARunningCopyTracks)
{
    const bool copyRuns = GetParam();
    clock->setWallClock(QDateTime(QDate(2026, 3, 2), QTime(14, 0, 0)));
    DesktopAppGlobals::framework().setName(QStringLiteral("Hourmark"));
    // As A's kill leaves it: made at A's launch.
    leaveTracker();
    QFile tracker(trackerFile());
    ASSERT_TRUE(tracker.open(QIODevice::ReadWrite));
    ASSERT_TRUE(tracker.setFileTime(clock->now(), QFileDevice::FileModificationTime));
    tracker.close();

    auto markOfB = std::make_shared<HMAliveMark>(trackerFile());
    QString ofB = markOfB->path();
    QString sliceOfB;
    if (copyRuns) {
        Models::Session()->setTagStatus(HMTag::create(QStringLiteral("Email")), true);
        sliceOfB = lastSliceId();
        Models::releaseAll();
    } else {
        markOfB.reset();
        otherProgram.start(QStringLiteral("sleep"), {QStringLiteral("600")});
        ASSERT_TRUE(otherProgram.waitForStarted());
        const QString renamed =
            QString(ofB).replace(QRegularExpression(QStringLiteral("(\\.alive-\\d+-)\\d+-")),
                                 QStringLiteral("\\1%1-").arg(otherProgram.processId()));
        ASSERT_TRUE(QFile::rename(ofB, renamed));
        ofB = renamed;
    }
    platform::SafeFileHandle::setFaultHook(
        [ofB](const QString& path, int) { return path == ofB ? EACCES : 0; });

    auto markOfA = std::make_shared<HMAliveMark>(trackerFile());
    HMSessionHooks::installAliveMark([markOfA] { (*markOfA)(); });
    HMSessionHooks::installRunningStarts(
        [markOfA](const HMSessionHooks::RunningStarts& starts, qint64 dropsIfEmpty) {
            markOfA->holdStarts(starts, dropsIfEmpty);
        });
    Models::Session()->setTagStatus(HMTag::create(QStringLiteral("Meetings")), true);
    const QString sliceOfA = lastSliceId();
    clock->advance((qint64(7) * 3600 + 8 * 60 + 31) * 1000);
    Models::releaseAll();
    HMSessionHooks::installAliveMark(nullptr);
    HMSessionHooks::installRunningStarts(nullptr);
    markOfA.reset(); // kill -9 lets go of every lock

    launch();

    EXPECT_EQ(slice(sliceOfA), QStringLiteral("2026-03-02 14:00:00|2026-03-02 21:08:30|25710"));
    if (copyRuns) {
        EXPECT_EQ(slice(sliceOfB), QStringLiteral("2026-03-02 14:00:00|NULL|NULL"));
    }
}

INSTANTIATE_TEST_SUITE_P(WhoHasItsId, AMarkThisCopyMayNotOpen, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "a_running_copy" : "another_program");
});

// A run tracks Meetings from 19:35:02 and is killed after its mark at 19:35:47; the next launch
// comes while another program holds the data file (a backup, a shell in a transaction). The
// repair is refused at once, so the launch never stands still for the file, and told once in
// the words of any change the file refuses; the looks every few seconds after it neither wait
// nor tell again, and the first one after the other program lets go ends the slice at the mark.
// The killed run made a mark of its own, or was of an earlier version, which left its tracker
// only.
class ALaunchAfterAKillWhileAnotherProgramHoldsTheFile : public AppTest,
                                                         public ::testing::WithParamInterface<bool> {};

TEST_P(ALaunchAfterAKillWhileAnotherProgramHoldsTheFile, NeverWaitsAndRepairsOnceTheFileIsFree)
{
    using testsupport::HeldDataFile;
    const bool madeAMark = GetParam();
    const QDateTime lastAlive(QDate(2026, 12, 14), QTime(19, 35, 47));
    clock->setWallClock(QDateTime(QDate(2026, 12, 14), QTime(19, 35, 2)));
    DesktopAppGlobals::framework().setName(QStringLiteral("Hourmark"));
    leaveTracker();
    std::shared_ptr<HMAliveMark> mark;
    if (madeAMark) {
        mark = std::make_shared<HMAliveMark>(trackerFile());
        HMSessionHooks::installAliveMark([mark] { (*mark)(); });
    }
    Models::Session()->setTagStatus(HMTag::create(QStringLiteral("Meetings")), true);
    clock->advance(48000); // marks every 5 seconds
    const QString select = QStringLiteral("select stop_time, elapsed_time from time_slices");
    Models::releaseAll();
    HMSessionHooks::installAliveMark(nullptr);
    mark.reset(); // kill -9 lets go of every lock
    QFile tracker(trackerFile());
    ASSERT_TRUE(tracker.open(QIODevice::ReadWrite));
    ASSERT_TRUE(tracker.setFileTime(lastAlive, QFileDevice::FileModificationTime));
    tracker.close();
    Models::Database()->connection()->setBusyTimeout(HeldDataFile::kBusyTimeoutMs);
    HeldDataFile holder(dataFile());

    EXPECT_LT(HeldDataFile::msTaken([this] { launch(); }), HeldDataFile::kBusyTimeoutMs / 2);
    EXPECT_TRUE(calls.contains(QStringLiteral("main window")));
    EXPECT_LT(
        HeldDataFile::msTaken([this] { clock->advance(3 * qint64(HMEndedCopies::kLookSeconds) * 1000); }),
        HeldDataFile::kBusyTimeoutMs / 2);
    EXPECT_EQ(testsupport::fileRows(dataFile(), select),
              (QList<QStringList>{{QStringLiteral("NULL"), QStringLiteral("NULL")}}));
    const auto told = log.containing(QStringLiteral("could not be saved in the data file"));
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0].second,
              QStringLiteral("The change could not be saved in the data file %1: database is locked.")
                  .arg(dataFile()));

    holder.letGo();
    clock->advance(qint64(HMEndedCopies::kLookSeconds) * 1000);
    EXPECT_EQ(testsupport::fileRows(dataFile(), select),
              (QList<QStringList>{{QStringLiteral("2026-12-14 19:35:47"), QStringLiteral("45")}}));
    EXPECT_EQ(log.containing(QStringLiteral("could not be saved")).size(), 1);
    EXPECT_TRUE(log.containing(QStringLiteral("database is locked App.Open")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(KilledRun, ALaunchAfterAKillWhileAnotherProgramHoldsTheFile, ::testing::Bool(),
                         [](const auto& info) {
                             return std::string(info.param ? "with_its_mark" : "of_an_earlier_version");
                         });

// A run of an earlier version, which made no mark, tracks Meetings from 19:35:02 and is killed,
// its tracker last touched at 19:35:47. The next launch comes while another program holds the
// data file, which it holds still when that copy is quit. The repair that launch owed is made by
// the launch after the release, which finds no run that ended badly.
TEST_F(AppTest, ARepairOwedToAnEarlierVersionsRunIsMadeByTheLaunchAfterAQuit)
{
    const QDateTime lastAlive(QDate(2026, 12, 14), QTime(19, 35, 47));
    clock->setWallClock(QDateTime(QDate(2026, 12, 14), QTime(19, 35, 2)));
    DesktopAppGlobals::framework().setName(QStringLiteral("Hourmark"));
    leaveTracker();
    Models::Session()->setTagStatus(HMTag::create(QStringLiteral("Meetings")), true);
    clock->advance(48000);
    Models::releaseAll();
    QFile tracker(trackerFile());
    ASSERT_TRUE(tracker.open(QIODevice::ReadWrite));
    ASSERT_TRUE(tracker.setFileTime(lastAlive, QFileDevice::FileModificationTime));
    tracker.close();
    const QString select = QStringLiteral("select stop_time, elapsed_time from time_slices");
    {
        const testsupport::HeldDataFile holder(dataFile());
        launch();
        clock->advance(3 * qint64(HMEndedCopies::kLookSeconds) * 1000);
        EXPECT_TRUE(app->quit());
    }
    EXPECT_FALSE(QFile::exists(trackerFile()));
    EXPECT_EQ(testsupport::fileRows(dataFile(), select),
              (QList<QStringList>{{QStringLiteral("NULL"), QStringLiteral("NULL")}}));

    TearDown();
    SetUp();
    DesktopAppGlobals::framework().setName(QStringLiteral("Hourmark"));
    launch();

    EXPECT_EQ(log.containing(QStringLiteral("was not quit properly")).size(), 1)
        << "by the first launch only";
    EXPECT_EQ(testsupport::fileRows(dataFile(), select),
              (QList<QStringList>{{QStringLiteral("2026-12-14 19:35:47"), QStringLiteral("45")}}));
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
        EXPECT_EQ(questions, QStringList{QString::fromLatin1(c.message) + QLatin1Char('\n') + blocker +
                                         QStringLiteral(": Not a directory.")});
        EXPECT_TRUE(app->isQuitting());
        EXPECT_EQ(app->exitCode(), 1);
        EXPECT_TRUE(calls.isEmpty()) << "no main window";
        QFile::remove(blocker);
        TearDown();
        SetUp();
    }
}

// A folder that exists but takes no files is not one that could not be made: the user hears
// which folder and why. Permissions bind everyone but the superuser, so this runs as an
// ordinary user.
TEST_F(AppTest, AFolderWithoutWritePermissionIsShownAndTheProgramQuitsWithAFailure)
{
    if (::geteuid() == 0)
        return testsupport::runThisTestAsAnotherUser();
    const QString home = QString::fromLocal8Bit(qgetenv("HOURMARK_HOME"));
    for (const char* folder : {"data/Orvelle Media/Hourmark", "state/Orvelle Media"}) {
        SCOPED_TRACE(folder);
        const QString path = home + QLatin1Char('/') + QLatin1String(folder);
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
        questions.clear();
        launch();
        EXPECT_EQ(questions,
                  QStringList{QStringLiteral("The folder ") + path +
                              QStringLiteral(" exists but cannot be written to: Permission denied.")});
        EXPECT_EQ(app->exitCode(), 1);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        TearDown();
        SetUp();
    }
}

// The watcher cannot make its tracker (a folder stands under the private name it is made
// under): that is logged, and the program runs with all its menus.
TEST_F(AppTest, AWatcherThatFailsIsLoggedAndTheLaunchGoesOn)
{
    QDir().mkpath(trackerFile() + QStringLiteral(".new-%1/in the way").arg(::getpid()));
    launch();
    EXPECT_FALSE(app->isQuitting());
    EXPECT_EQ(app->crashWatcher(), nullptr);
    EXPECT_TRUE(calls.contains(QStringLiteral("main window")));
    EXPECT_TRUE(item(QStringLiteral("Tag")));
    EXPECT_TRUE(item(QStringLiteral("view")));
    EXPECT_FALSE(log.containing(QStringLiteral("Crash Watcher.ovlock")).isEmpty());
    QDir(trackerFile() + QStringLiteral(".new-%1").arg(::getpid())).removeRecursively();
}

// ---- failures -------------------------------------------------------------------------

TEST_F(AppTest, AnExceptionEscapingAMenuCommandIsLoggedAndTheProgramGoesOn)
{
    launch();
    // Without an uninstaller the command has nothing to run: a fault of the program.
    DesktopAppGlobals::framework().setUninstaller(nullptr);
    {
        const testsupport::ExpectedUnhandledExceptions expected;
        item(QStringLiteral("FileUninstallMenu"))->choose();
        EXPECT_EQ(expected.count(), 1);
    }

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
    // The menus every launch starts from, as the program's start-up gives them.
    nameless.setMenuBar(OVBasicMenuBar::instance());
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
