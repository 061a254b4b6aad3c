#pragma once

#include "platform/FolderItem.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// Tells at launch whether the previous run crashed, ended without a proper quit, or is
// still running as another copy, by one marker file (the crash tracker) that exists exactly
// while a copy runs: made at launch, deleted by the destructor at a normal quit.
//
// C++ runs no subclass override while the base is being built, so the launch check is not
// the constructor's work: start() makes the watcher and runs it. It may raise QuittingNow
// when this copy must not run; the watcher is then released at once and the other copy's
// tracker stays.
class OVCrashWatcher {
public:
    OVCrashWatcher(const QString& productName, const QString& folderName, bool allowMultiples);
    virtual ~OVCrashWatcher();
    OVCrashWatcher(const OVCrashWatcher&) = delete;
    OVCrashWatcher& operator=(const OVCrashWatcher&) = delete;

    template <class Watcher, class... Args> static std::shared_ptr<Watcher> start(Args&&... args)
    {
        auto watcher = std::make_shared<Watcher>(std::forward<Args>(args)...);
        watcher->launchCheck();
        return watcher;
    }

    // Where a crash of the product is reported for the next launch: the log folder, then
    // the product name followed by ".crash.log".
    static platform::FolderItem crashLogFor(const QString& productName);
    // Makes a fatal signal of this process leave its report there.
    static void installCrashReporting(const QString& productName);

    void launchCheck();

    // The crash tracker; a running slice keeps its modification time as its alive mark.
    QString trackerPath() const { return crashTrackingFile.path(); }
    // Whether the launch check found that the previous run crashed or did not quit properly.
    bool lastRunEndedBadly() const { return myLastRunEndedBadly; }

protected:
    // Hooks; true means the subclass handled the case.
    virtual bool LastRunCrashed(const QString& crashLogText);
    virtual bool LastRunQuitImproperly();
    // True lets this copy run beside the other.
    virtual bool SecondInstanceOpened(bool allowMultiples);
    // The executable names of this user's running processes other than this one.
    virtual QStringList otherProcessNames() const;

private:
    // The running copies, this one included.
    int NumberOfAppsWithThisName() const;
    void processCrashLog();
    void processBadQuit();
    void processSecondInstance();
    // The surviving tracker under the current name, else under the earlier one.
    platform::FolderItem survivingTracker() const;
    void takeOverEarlierTracker();
    void createTracker() const;

    static QString kBadQuit();
    static QString kCrash();

    bool allowMultiples = false;
    std::optional<platform::FolderItem> crashLogFile;
    platform::FolderItem crashTrackingFile{QString()};
    bool dontDeleteTracker = false;
    bool myLastRunEndedBadly = false;
    QString myAppName;
    platform::FolderItem oldCrashTrackingFile{QString()};
};
