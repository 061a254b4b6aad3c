#pragma once

#include "platform/FolderItem.h"
#include "platform/LockFile.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// Tells at launch whether the previous run crashed, ended without a proper quit, or is
// still running as another copy, by one marker file (the crash tracker) that exists exactly
// while a copy runs: made at launch, deleted by the destructor at a normal quit.
//
// A running copy holds the tracker with an advisory lock for the whole run, so the tracker
// itself tells the cases apart: a tracker whose lock is held belongs to a copy running on
// the same data; one that nobody holds was left by a run that crashed or was not quit
// properly. Copies on other data folders have trackers of their own and never meet. A copy
// let in beside another looks at the lock again once the user has answered: when the other
// copy ended while the question showed, this launch finds what it left (a bad quit, a crash,
// or nothing after a proper quit). A tracker this copy may not open tells nothing either way,
// so the user is asked as for a second copy; let in, this copy keeps that tracker aside.
//
// C++ runs no subclass override while the base is being built, so the launch check is not
// the constructor's work: start() makes the watcher and runs it. It may raise QuittingNow
// when this copy must not run; the watcher is then released at once and the other copy's
// tracker stays.
class OVCrashWatcher {
public:
    // What the launch check found.
    enum class Finding { None, CleanStart, BadQuit, Crash, SecondCopy };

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

    // The crash tracker; an ordinary empty file whose times others may read and touch.
    const platform::FolderItem& trackerFile() const { return crashTrackingFile; }
    Finding finding() const { return myFinding; }
    QString trackerPath() const { return crashTrackingFile.path(); }
    // True when the previous run on this data crashed or was not quit properly, so that
    // what it left running may be put in order.
    bool lastRunEndedBadly() const { return myFinding == Finding::BadQuit || myFinding == Finding::Crash; }

protected:
    // Hooks; true means the subclass handled the case.
    virtual bool LastRunCrashed(const QString& crashLogText);
    virtual bool LastRunQuitImproperly();
    // True lets this copy run beside the other.
    virtual bool SecondInstanceOpened(bool allowMultiples);
    // Why the question is asked without knowing whether another copy runs (a tracker this copy
    // may not open, with its path and cause); empty when a copy was seen holding it.
    const QString& trackerDoubt() const { return myTrackerDoubt; }

private:
    // The crash report's text; nil when it is no regular file or too large to be one, and it
    // was kept aside.
    std::optional<QString> readCrashLog() const;
    void processCrashLog(const QString& text);
    void processBadQuit();
    // Raises QuittingNow unless this copy may run beside the other.
    void askAboutSecondInstance();
    void joinRunningCopy();
    // After the user let this copy in beside a tracker it may not open.
    void takeOverUnusableTracker();
    // The time of the launch that left the tracker.
    QDateTime survivingTrackerTime(platform::LockFile::Found found) const;
    void retireEarlierTracker() const;

    static QString kBadQuit();
    static QString kCrash();

    bool allowMultiples = false;
    std::optional<platform::FolderItem> crashLogFile;
    platform::FolderItem crashTrackingFile{QString()};
    bool dontDeleteTracker = false;
    QString myAppName;
    platform::FolderItem oldCrashTrackingFile{QString()};
    std::unique_ptr<platform::LockFile> myTrackerLock;
    Finding myFinding = Finding::None;
    QString myTrackerDoubt;
};
