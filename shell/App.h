#pragma once

#include "shell/OVSettingsApp.h"

#include <memory>

class HMAliveMark;
class HMEndedCopies;
class OVCrashWatcher;
class OVPageSetup;

// The product's application object, the end of the application chain: it names the program
// "Hourmark", attaches the three settings files, writes the first-run settings, copies the
// starter database, watches for crashes and second copies, attaches the uninstaller, merges
// the product's menus into the shared menu bar, registers the upgrade steps and answers the
// product's own application-level commands.
class App final : public OVSettingsApp {
    Q_OBJECT
public:
    App();
    ~App() override;

    // The one application object; raises NilObjectException before it is made.
    static App& instance();

    // The application's page setup, read from its file on first use.
    OVPageSetup& PageSetup();

    // Whether the Tags window is open and in front; the window keeps it up to date. While it
    // is true the Tag Summary item is checked and closes the window, otherwise it shows it.
    bool TagsWindowVisible = false;

    // Merges the product menus into the shared menu bar; once, at the end of Open.
    void SetupMenus();

    // Keeps the notes typed for the slice that the data file still refuses as their window
    // closes, beside the crash tracker, for a later look to store (HMOwedNotes); without a
    // tracker the user is told now, with the text. `stored` is what the file held when the
    // typing began.
    void oweNote(int sliceID, const QString& stored, const QString& typed);

    bool RidezuTourAction();
    bool PageSetupAction();
    bool ReportsWindowAction();
    bool TagInterruptionAction();
    bool TagsWindowAction();

    // The program's name, which its folders and files carry.
    static QString kName() { return QStringLiteral("Hourmark"); }
    // The starter data file of the resources folder, copied into the data folder at a
    // launch that finds the data file missing or empty.
    static QString kStarterDatabase() { return QStringLiteral("Hourmark.xdb"); }
    // The button of the launch's message about a data file that cannot be opened.
    static QString kTryAgainButton();
    // The setting "TagTextSize" as a first run writes it.
    static constexpr int kFirstRunTagTextSize = 13;

protected:
    QString Name() override { return kName(); }
    void Open() override;
    void Close() override;
    void runForcedQuit(const std::function<void()>& quit) override;
    void SetupUpgrades() override;
    void SettingsEnableMenuItems() override;
    void SettingsNewDocument() override;
    void SettingsOpenDocument() override;

private:
    // Which settings files the launch found damaged and kept aside.
    struct KeptAside {
        bool display = false;
        bool settings = false;
    };

    static void putBackAfterAnUnfinishedUninstall();
    // Whether the launch finds no settings file of that name: none of display settings is a
    // first run.
    static bool isMissing(const QString& settingsName);
    KeptAside attachSettingsFiles();
    // The first-run values of the display preferences, of the settings, or of both; the tour
    // counts as unseen only for a new user.
    void writeFirstRunValues(bool display, bool settings, bool newUser);
    void copyStarterDatabase();
    void openDataFile();
    void showTourUntilSeen();
    void watchOtherCopies(const OVCrashWatcher& watcher);
    void retireAliveMark();

    std::unique_ptr<OVPageSetup> myPageSetup;
    std::shared_ptr<HMAliveMark> myAliveMark;
    std::unique_ptr<HMEndedCopies> myEndedCopies;
};
