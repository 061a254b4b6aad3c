#include "shell/App.h"

#include "core/OVFileTypes.h"
#include "core/OVFolders.h"
#include "core/OVLog.h"
#include "core/OVUninstaller.h"
#include "core/QuittingNow.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/FileType.h"
#include "platform/LocalizedText.h"
#include "platform/MenuBar.h"
#include "platform/RuntimeException.h"
#include "platform/SafeFile.h"
#include "records/OVFlatFileIO.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "records/OVUnattendedWrite.h"
#include "shell/BasicCrashWatcher.h"
#include "shell/BasicUninstaller.h"
#include "shell/BuildSettings.h"
#include "shell/CommandMenuItem.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/HMMenus.h"
#include "shell/HMStrings.h"
#include "shell/OVFramework.h"
#include "shell/OVPageSetup.h"
#include "shell/OVUpgradeManager.h"
#include "shell/Version12b2.h"
#include "shell/Version13b1.h"
#include "tracking/HMAliveMark.h"
#include "tracking/HMEndedCopies.h"
#include "tracking/HMOwedNotes.h"
#include "tracking/HMSession.h"
#include "tracking/HMSessionHooks.h"
#include "tracking/Models.h"

#include <QFileInfo>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace {

// A failure of the alive marks stops no launch: only the repair after a kill is lost.
void logMarkFailure(const char* location)
{
    OVLog::process(std::current_exception(), QString::fromLatin1(location), false);
}

std::shared_ptr<OVModel> displayPrefs()
{
    return OVModelGlobals::displayPrefsModel();
}

// The settings file of that base name in the preferences folder.
QString settingsFile(const QString& baseName)
{
    const QString extension =
        platform::deref(OVFileTypes::OrvelleSettings().get(), "settings file type").Extensions;
    return OVFolders::prefFolder().child(baseName + extension).path();
}

// What stands at the path, told apart from whatever may stand there later (a link counts as
// itself); nothing when the path is free.
std::optional<std::pair<dev_t, ino_t>> standingAt(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return std::pair{info.st_dev, info.st_ino};
}

// The model's values live in the settings file of that base name. Answers whether the file
// was kept aside: one read whole stays where it is, and one that could not be is moved out of
// the way, so that another file, or none, stands in its place afterwards.
bool attachFile(OVModel& model, const QString& baseName)
{
    const QString file = settingsFile(baseName);
    const auto before = standingAt(file);
    model.setIo(std::make_shared<OVFlatFileIO>(file));
    return before && standingAt(file) != before;
}

// A settings model whose last save failed still holds what its file lacks.
void saveIfModified(OVModel& model)
{
    if (model.io() && model.modified())
        model.save();
}

// The child of that name, which the menus are built to have.
std::shared_ptr<platform::MenuItem> childOf(const platform::MenuItem& menu, const char* name)
{
    return menu.requiredChild(QString::fromLatin1(name));
}

} // namespace

App::App() = default;

App::~App() = default;

App& App::instance()
{
    auto* app = dynamic_cast<App*>(platform::Application::instance());
    if (!app)
        throw platform::NilObjectException(QStringLiteral("there is no application object"));
    return *app;
}

// ---- launch ---------------------------------------------------------------------------

void App::Open()
{
    // Before anything reads the folders an uninstall may have taken.
    putBackAfterAnUnfinishedUninstall();
    // Decided before the files are attached, which may move a damaged one aside.
    const bool firstRun = isMissing(QString::fromLatin1(OVModelGlobals::kDisplayPrefsFile));
    const bool settingsMissing = isMissing(QStringLiteral("Settings"));
    const KeptAside keptAside = attachSettingsFiles();
    myDisplaySettingsKeptAside = keptAside.display;
    // A file kept aside is a missing one: what could not be read of it takes the values of a
    // first run, whatever the other files hold. So does a settings file that is gone (removed by
    // the user, or never written beside display settings kept aside): without its values the
    // tags are drawn black whether on or off.
    writeFirstRunValues(displayDefaultsWanted(), firstRun || settingsMissing || keptAside.settings, firstRun);
    // Before any table model opens the data file.
    copyStarterDatabase();
    // A second copy that the user does not let in ends the launch here. A watcher that
    // cannot work (its tracker cannot be made) costs only the watching: the program runs.
    try {
        myCrashWatcher = OVCrashWatcher::start<BasicCrashWatcher>();
    } catch (const QuittingNow&) {
        throw;
    } catch (...) {
        OVLog::process(std::current_exception(), QStringLiteral("App.Open.CrashWatcher"), false);
    }
    openDataFile();
    if (myCrashWatcher)
        watchOtherCopies(*myCrashWatcher);
    DesktopAppGlobals::framework().setUninstaller(
        std::make_shared<BasicUninstaller>(services().uninstallHelp));
    SetupMenus();
}

// An uninstall killed before its end left the user's settings and data where no launch
// looks; this launch puts them back and says so.
void App::putBackAfterAnUnfinishedUninstall()
{
    try {
        const QString told = OVUninstaller::putBackUnfinished();
        if (!told.isEmpty())
            OVLog::AddLogEntry(told, OVLogLevel::Warning);
    } catch (...) {
        OVLog::process(std::current_exception(), QStringLiteral("App.Open.Uninstall"), false);
    }
}

// A running slice marks this copy alive in a mark of its own; after a kill or a crash, the
// slices a copy left running end at its last mark, and what a copy that still runs may track
// stays as it is. A run of an earlier version left only its tracker, whose time was its last
// mark.
void App::watchOtherCopies(const OVCrashWatcher& watcher)
{
    const QString tracker = watcher.trackerPath();
    try {
        myAliveMark = std::make_shared<HMAliveMark>(tracker);
        HMSessionHooks::installAliveMark([mark = myAliveMark] { (*mark)(); });
        HMSessionHooks::installRunningStarts(
            [mark = myAliveMark](const HMSessionHooks::RunningStarts& starts, qint64 dropsIfEmpty) {
                mark->holdStarts(starts, dropsIfEmpty);
            });
    } catch (const std::exception&) {
        logMarkFailure("App.Open.AliveMark");
    }
    myEndedCopies = std::make_unique<HMEndedCopies>(tracker, myAliveMark ? myAliveMark->path() : QString());
    myEndedCopies->lookAtLaunch(watcher.lastRunEndedBadly());
    myEndedCopies->watch();
}

void App::oweNote(int sliceID, const QString& stored, const QString& typed)
{
    if (myEndedCopies)
        myEndedCopies->owedNotes().owe(sliceID, stored, typed);
    else
        HMOwedNotes::tellLost(sliceID, typed, QStringLiteral("there is no crash tracker to keep it beside"));
}

App::KeptAside App::attachSettingsFiles()
{
    KeptAside kept;
    kept.display = attachFile(*displayPrefs(), QString::fromLatin1(OVModelGlobals::kDisplayPrefsFile));
    // Every entry of the error skips is the user's own choice: a first run has none to write.
    attachFile(*OVModelGlobals::errorSkipModel(), QString::fromLatin1(OVModelGlobals::kErrorSkipsFile));
    kept.settings =
        attachFile(*DesktopAppGlobals::framework().settingsModel(true), QStringLiteral("Settings"));
    // The log was given the build's error-report address before the user's settings were
    // read; a user's own address takes over now.
    OVLog::setBugReportAddress(BuildSettings::errorReportAddress());
    return kept;
}

// The files may hold the user's values already (the display settings lost beside the others,
// or a damaged file kept aside and what could be read of it written back): the defaults fill
// only what a file did not hold.
void App::writeFirstRunValues(bool display, bool settings, bool newUser)
{
    const auto prefs = displayPrefs();
    if (display) {
        if (!prefs->heldWhenRead(QStringLiteral("ErrorWindowLevel")))
            setErrorWindowLevel(3);
        if (BuildSettings::version().isPreRelease() && !prefs->heldWhenRead(QStringLiteral("debugMode")))
            OVLog::setDebugMode(true);
    }
    if (settings) {
        const auto model = DesktopAppGlobals::framework().settingsModel(true);
        model->setDefaultValue(QStringLiteral("TagTextSize"), kFirstRunTagTextSize);
        // Light blue (BAE2F5) for a tag that is off, stronger blue (3F7CF0) for one that is on.
        model->setDefaultValue(QStringLiteral("TagColorOff"), quint32(12247797));
        model->setDefaultValue(QStringLiteral("TagColorOn"), quint32(4160752));
        model->setDefaultValue(QStringLiteral("interruptOnScreenSaver"), false);
        model->setDefaultValue(QStringLiteral("StopTagsOnSleep"), true);
    }
    if (display) {
        // The tour greets a new user: one whose display settings were damaged and kept aside
        // has used the program, whatever else those settings lost.
        prefs->setDefaultValue(QStringLiteral("RidezuTourShown"), !newUser && myDisplaySettingsKeptAside);
        prefs->setDefaultValue(QStringLiteral("toolbar_Hourmark"), true);
        prefs->setDefaultValue(QStringLiteral("weeksUnused"), 8);
        prefs->setDefaultValue(QStringLiteral("NotesHeight"), 27);
    }
}

// Only a launch without any display settings is a first run for the other settings: display
// settings kept aside, or without their defaults, must not cost the user the others. What
// could be read of a file kept aside is written anew at once, so no later launch is a first run
// either.
bool App::isMissing(const QString& settingsName)
{
    const QFileInfo file(settingsFile(settingsName));
    return !file.exists() && !file.isSymLink();
}

// At every launch, not only the first: a copy that failed once (a read-only folder, a full
// disk) or an empty file left by one must not leave the user without board and tags for
// good. A data file with anything in it is the user's and stays as it is, and so is an empty
// one whose write-ahead log holds pages: that is a new file whose rows the engine has not
// folded in yet. Without a starter the data layer makes a new file on first use, so the
// launch goes on either way.
void App::copyStarterDatabase()
{
    const QString starter = OVFolders::resourcesFolder().child(kStarterDatabase()).path();
    const QString target = OVFolders::dataFolder().child(kStarterDatabase()).path();
    const QFileInfo existing(target);
    const QFileInfo journal(target + QStringLiteral("-wal"));
    const bool empty = existing.isFile() && existing.size() == 0 && !(journal.exists() && journal.size() > 0);
    if ((existing.exists() || existing.isSymLink()) && !empty)
        return;
    // The starter holds a board and a few tags: anything far longer, or no regular file (which
    // would make the launch wait or read without end), is no starter of ours.
    constexpr qint64 kMaxStarterBytes = 64 * 1024 * 1024;
    const platform::SafeFile::ReadBytes source = platform::SafeFile::read(starter, kMaxStarterBytes);
    try {
        if (!source.cause.isEmpty() || !source.whole)
            throw platform::IOException(source.whole ? source.cause
                                                     : platform::SafeFile::tooLarge(kMaxStarterBytes));
        // Whole or not at all: an empty or torn copy would pass for the user's file next time.
        platform::SafeFile::write(target, source.bytes);
    } catch (const platform::IOException& error) {
        OVLog::AddLogEntry(QStringLiteral("The starter database %1 could not be copied to %2: %3")
                               .arg(starter, target, error.message()),
                           OVLogLevel::Warning);
    }
}

// Without its data file the program would show an empty board that keeps nothing the user
// does, so the launch goes no further: the user is told which file and why, and may try again
// once the cause is gone (room on the disk, the file moved aside) or quit. The file is left
// as it is either way.
void App::openDataFile()
{
    while (!Models::Database()) {
        platform::MessageRequest alert;
        alert.title = DesktopAppGlobals::framework().name();
        alert.message = Models::dataFileProblem();
        alert.buttons = {kQuitButton(), kTryAgainButton()};
        alert.defaultButton = 0;
        alert.cancelButton = 0;
        alert.icon = platform::MessageRequest::Icon::Stop;
        const bool again = platform::Dialogs::showMessage(alert).button == kTryAgainButton();
        // A signal that came while the message showed has already ended the program.
        const auto* app = platform::Application::instance();
        if (!again || (app && app->isQuitting()))
            throw QuittingNow();
        // A file moved aside leaves room for the starter's copy.
        copyStarterDatabase();
    }
}

QString App::kTryAgainButton()
{
    return platform::localized("App.kTryAgainButton", "Try Again");
}

// Every change was saved when it was made, unless that save failed (a full disk): such a
// store is saved once more, and a failure now is logged by the save itself.
void App::Close()
{
    retireAliveMark();
    saveIfModified(*displayPrefs());
    saveIfModified(*OVModelGlobals::errorSkipModel());
    if (const auto settings = DesktopAppGlobals::framework().settingsModel(false))
        saveIfModified(*settings);
}

// A termination signal or the desktop session's end waits on nothing: while another program
// holds the data file, each write of the quit is refused at once instead of after the busy
// timeout. What it could not stop keeps its mark, for the next launch to end.
void App::runForcedQuit(const std::function<void()>& quit)
{
    const OVUnattendedWrite::NoWait noWait(Models::DatabaseIfOpen().get());
    quit();
}

// A slice that quitting could not stop (a full disk) keeps the mark, so that the next launch
// ends it where this run was last known to run.
void App::retireAliveMark()
{
    myEndedCopies.reset();
    if (!myAliveMark)
        return;
    HMSessionHooks::installAliveMark(nullptr);
    HMSessionHooks::installRunningStarts(nullptr);
    const auto session = Models::SessionIfMade();
    if (!(session && session->isTracking()))
        myAliveMark->retire();
    myAliveMark.reset();
}

void App::SetupUpgrades()
{
    OVUpgradeManager::Add(std::make_shared<Version12b2>());
    OVUpgradeManager::Add(std::make_shared<Version13b1>());
}

void App::SettingsNewDocument()
{
    showTourUntilSeen();
}

void App::SettingsOpenDocument()
{
    showTourUntilSeen();
}

// Auto-quit stays on: with the menu bar in the windows, a program without a document
// window could not be reached, so closing the last one quits.
void App::showTourUntilSeen()
{
    if (!displayPrefs()->OVValue(QStringLiteral("RidezuTourShown")).toBool())
        call(services().showTourWindow);
}

// ---- menus ----------------------------------------------------------------------------

void App::SetupMenus()
{
    const auto bar = menuBar();
    if (!bar)
        throw platform::NilObjectException(QStringLiteral("the application has no menu bar"));
    const auto product = HMMenus::instance();

    bar->remove(0);
    bar->insert(0, childOf(*product, "FileMenu"));
    bar->insert(2, childOf(*product, "view"));
    bar->insert(2, childOf(*product, "tag"));
    const auto extra = childOf(*product, "Extra");
    childOf(*bar, "EditMenu")->append(childOf(*extra, "EditSlice"));
    childOf(*bar, "HelpMenu")->insert(0, childOf(*extra, "RidezuTour"));
    const auto windowMenu = childOf(*bar, "WindowMenu");
    childOf(*windowMenu, "WindowMainMenu")->setShortcut(QStringLiteral("cmd-T"));
    windowMenu->insert(7, childOf(*extra, "TagsWindow"));
    windowMenu->insert(8, childOf(*extra, "ReportsWindow"));
}

void App::SettingsEnableMenuItems()
{
    const auto bar = menuBar();
    const auto windowMenu = bar ? bar->child(QStringLiteral("windowMenu")) : nullptr;
    if (!windowMenu)
        return;
    if (const auto tagsWindow = windowMenu->child(QStringLiteral("tagswindow")))
        tagsWindow->setChecked(TagsWindowVisible);

    const AppServices::Session& session = services().session;
    const auto ask = [](const std::function<bool()>& question) { return question && question(); };
    const auto tagMenu = bar->child(QStringLiteral("Tag"));
    if (!tagMenu)
        return;
    if (const auto interruption = tagMenu->child(QStringLiteral("TagInterruption"))) {
        if (ask(session.isInterrupted)) {
            interruption->setEnabled(bool(session.finishInterruption));
            interruption->setCaption(HMStrings::kFinishInterruption());
        } else {
            interruption->setCaption(HMStrings::kStartInterruption());
            interruption->setEnabled(ask(session.canInterrupt) && bool(session.startInterruption));
        }
    }
    // Only while something handles it: a command that does nothing must not look available.
    if (const auto allOff = tagMenu->child(QStringLiteral("TagsOff")))
        allOff->setEnabled(ask(session.hasActiveSlice) && CommandMenuItem::commandIsBound(allOff->name()));
}

OVPageSetup& App::PageSetup()
{
    if (!myPageSetup)
        myPageSetup = std::make_unique<OVPageSetup>();
    return *myPageSetup;
}

bool App::RidezuTourAction()
{
    call(services().showTourWindow);
    return true;
}

bool App::PageSetupAction()
{
    PageSetup().showDialog(nullptr);
    return true;
}

bool App::ReportsWindowAction()
{
    call(services().showReportsWindow);
    return false;
}

bool App::TagInterruptionAction()
{
    const AppServices::Session& session = services().session;
    if (session.canInterrupt && session.canInterrupt())
        call(session.startInterruption);
    else if (session.isInterrupted && session.isInterrupted())
        call(session.finishInterruption);
    return true;
}

bool App::TagsWindowAction()
{
    call(TagsWindowVisible ? services().closeTagsWindow : services().showTagsWindow);
    return false;
}
