#pragma once

#include <QString>
#include <functional>
#include <memory>

class OVLogEventHandler;

namespace platform {
class Window;
}

// What the application object calls in the parts of the program that stand above the shell
// (the windows, the error window, help, the online checks) and in the session. The
// composition root (app/CompositionRoot) fills them in from those parts; one that is not
// filled in does nothing, and the menu items of its commands stay disabled.
struct AppServices {
    // ---- the session (time tracking) ----
    struct Session {
        std::function<bool()> isInterrupted;
        std::function<bool()> canInterrupt;
        std::function<bool()> hasActiveSlice;
        std::function<void()> startInterruption;
        std::function<void()> finishInterruption;
        // Stops what is being tracked; a clean quit calls it before the crash tracker goes.
        std::function<void()> stopTracking;
    } session;

    // ---- windows ----
    // Shows the main window, making it on first use.
    std::function<void()> showMainWindow;
    std::function<void()> showTagsWindow;
    std::function<void()> closeTagsWindow;
    std::function<void()> showReportsWindow;
    std::function<void()> showAboutWindow;
    std::function<void()> showPreferencesWindow;
    std::function<void()> showTourWindow;
    std::function<void()> showLogWindow;
    std::function<void()> showMemoryWindow;
    // Saves a picture of the window on the user's desktop.
    std::function<void(platform::Window&)> savePicture;

    // ---- errors ----
    // The log sink named "ErrorWindowPopper" that shows errors to the user.
    std::function<std::shared_ptr<OVLogEventHandler>()> makeErrorWindowSink;

    // ---- help and tips ----
    std::function<void(bool retrying)> registerHelpFiles;
    std::function<bool()> helpRegistered;
    // A page of the help folder by file name; the empty name is the index.
    std::function<void(const QString& page)> openHelpFile;
    // A help page by its title.
    std::function<void(const QString& title)> openHelpPage;
    std::function<void()> uninstallHelp;
    std::function<bool()> tipsEnabled;
    std::function<void(bool wrap)> showNextTip;

    // ---- online checks ----
    std::function<void()> startVersionSchedule;
    std::function<void()> startIncompatibilitySchedule;
    // explicitly: the user asked, so the answer is shown whatever it is.
    std::function<void(bool explicitly)> checkVersion;
    std::function<void(bool explicitly)> showIncompatibilities;
    std::function<QString()> downloadURL;

    // ---- the system ----
    // Whether the system reports a network connection.
    std::function<bool()> networkConnected;

    // The system's own answers where the platform has them; everything else empty.
    static AppServices withSystemDefaults();
};
