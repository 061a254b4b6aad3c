#pragma once

#include "platform/Application.h"
#include "shell/AppServices.h"

#include <QList>
#include <QString>
#include <exception>
#include <memory>
#include <utility>

namespace platform {
class AfterFirstPaint;
}

class OVCrashWatcher;
class OVLogEventHandler;
class PostLaunchTimer;

// The maker's base for a desktop application. It handles the framework's application events
// (Open, NewDocument, OpenDocument, EnableMenuItems, Activate, Close and escaped exceptions),
// does its own share of each and raises a hook of the same kind for the class below, so that
// the product adds its steps at fixed points of a fixed order: naming the program, standard
// error handling, first-run and first-install marks, upgrades, menu captions, the end of the
// launch, the network services and the application-level menu commands.
class OVDesktopApp : public platform::Application {
    Q_OBJECT
public:
    OVDesktopApp();
    ~OVDesktopApp() override;

    // What the application calls in the parts above the shell; see AppServices.
    AppServices& services() { return myServices; }
    const AppServices& services() const { return myServices; }

    // True once the first turn of the event loop after Open has ended the launch.
    bool launchComplete() const { return myLaunchComplete; }
    // The crash watcher of this run, or nullptr (before Open made it, after Close, or when it
    // could not be made); it tells whether the previous run ended badly and where the
    // tracker lies.
    const OVCrashWatcher* crashWatcher() const { return myCrashWatcher.get(); }
    // The caption of the button that ends the program after a start-up failure.
    static QString kQuitButton();

    // Brings the program's windows to the front, as the session's sleep and screen-saver
    // reactions ask.
    void BringToFront();
    // Opens the maker's support page in the web browser.
    void SendHelpRequest();
    // The application name as the server's addresses carry it: each blank written "%20",
    // nothing else encoded.
    static QString nameForAddress();
    // The application log keeps its last 40 entries; the error window's sink and the log
    // file's sink are added; the error-report address is handed to the log.
    void SetStandardErrorHandling();
    // Ends the launch: drops the post-launch timer, raises OpenComplete.
    void OpeningIsComplete();
    // A failure of a step taken before the launch has its log (the crash reporting's set-up):
    // logged at the place given as soon as the log has its sinks, or said on the console when
    // the launch ends before. Nothing for a null failure.
    void logOnceOpen(std::exception_ptr failure, const QString& location);

    // The application-level menu commands, bound to their item names at start-up. Each
    // answers true when the command ends there.
    virtual bool AppleAboutAction();
    virtual bool EditPreferencesAction();
    virtual bool FileUninstallMenuAction();
    virtual bool GoIncompatibilitiesMenuAction();
    virtual bool GoOrvelleMenuAction();
    virtual bool GoVersionsMenuAction();
    virtual bool HelpDownloadMenuAction();
    virtual bool HelpMainMenuAction();
    virtual bool HelpSendRequestMenuAction();
    virtual bool HelpSupportMenuAction();
    virtual bool HelpVersionHistoryMenuAction();
    virtual bool HelpWithWindowMenuAction();
    virtual bool MenuAlertBetasAction();
    virtual bool MenuShowTipAction();
    virtual bool WindowBringAllToFrontAction();
    virtual bool WindowLogMenuAction();
    virtual bool WindowMainMenuAction();
    virtual bool WindowMemoryMenuAction();
    virtual bool WindowTakePictureMenuAction();

protected:
    // Hooks for the classes below, each raised at its fixed point; unanswered they do nothing,
    // and Name answers the empty text.
    virtual void Activate() {}
    virtual void Close() {}
    virtual void EnableMenuItems() {}
    virtual QString Name() { return {}; }
    virtual void NewDocument() {}
    virtual void Open() {}
    virtual void OpenComplete() {}
    virtual void OpenDocument(const QString& path) { Q_UNUSED(path); }
    virtual void SetupUpgrades() {}

    // Shows the main window.
    void ShowMainWindow();
    // Sets the error window's level; its sink keeps it in the display preferences, and so
    // does this call when the error window does not exist.
    static void setErrorWindowLevel(int level);
    // Calls a service when it is there.
    template <typename Service, typename... Args> static void call(const Service& service, Args&&... args)
    {
        if (service)
            service(std::forward<Args>(args)...);
    }

    // The crash watcher made during Open and held until Close.
    std::shared_ptr<OVCrashWatcher> myCrashWatcher;
    // Open found the display settings file damaged and kept it aside: its "DefaultsSet" mark
    // no longer vouches for what it held.
    bool myDisplaySettingsKeptAside = false;
    // Whether the display preferences take the values of a first run, where their file did not
    // hold them: it lacked the mark that they were set, or was kept aside. Known once Open has
    // attached the file, and until the display defaults set the mark.
    bool displayDefaultsWanted() const;

private:
    void onOpen() final;
    void onNewDocument() final;
    void onOpenDocument(const QString& path) final;
    void onActivate() final;
    void onClose() final;
    void onEnableMenuItems() final;
    bool onUnhandledException(std::exception_ptr error) final;

    // The preferences, data and log folders exist or could be made; otherwise the user has
    // been told which one failed.
    bool foldersAreUsable();
    void SetDisplayDefaults();
    void StartNetworkServices();
    void enableApplicationItems();
    void disableCommandsWithoutService();
    // Opens a page of the application server: the path and query template filled with the
    // values, the application name's blanks written as "%20".
    void openServerPage(const QString& pathTemplate, const QStringList& values,
                        const QString& suffix = {}) const;

    AppServices myServices = AppServices::withSystemDefaults();
    // What logOnceOpen was given, with its place, until the log has its sinks.
    QList<std::pair<std::exception_ptr, QString>> myEarlyFailures;
    bool myLaunchComplete = false;
    bool myNetworkServicesStarted = false;
    std::unique_ptr<platform::AfterFirstPaint> myNetworkServicesStart;
    std::unique_ptr<PostLaunchTimer> myPostLaunch;
};
