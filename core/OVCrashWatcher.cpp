#include "core/OVCrashWatcher.h"

#include "core/OVAppLog.h"
#include "core/OVException.h"
#include "core/OVFileTypes.h"
#include "core/OVFolders.h"
#include "core/OVLog.h"
#include "core/OVLogEntry.h"
#include "platform/DateText.h"
#include "platform/FatalSignalLog.h"
#include "platform/LocalizedText.h"
#include "platform/RunningProcesses.h"
#include "platform/TextInputStream.h"
#include "platform/TextOutputStream.h"
#include "shell/QuittingNow.h"

#include <QFile>

namespace {

void check(bool succeeded, const QString& what, const platform::FolderItem& file)
{
    if (!succeeded)
        throw platform::IOException(
            QStringLiteral("Cannot %1 %2 (error %3).").arg(what, file.path()).arg(file.lastErrorCode()));
}

// An empty file; a plain text file and a lock file differ only in their extension here.
void createEmptyFile(const platform::FolderItem& file)
{
    QFile out(file.path());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw platform::IOException(
            QStringLiteral("Cannot create %1: %2").arg(file.path(), out.errorString()));
}

} // namespace

OVCrashWatcher::OVCrashWatcher(const QString& productName, const QString& folderName, bool allowMultiples)
    : allowMultiples(allowMultiples), myAppName(productName)
{
    const QString trackerName = OVLog::fillintheBlanks(QStringLiteral("\\1 Crash Watcher"), {productName});
    const platform::FolderItem folder = OVFolders::prefFolder(folderName);
    const auto lockType = OVFileTypes::OrvelleLockFile();
    crashTrackingFile =
        folder.child(trackerName + platform::deref(lockType.get(), "lock-file type").Extensions);
    oldCrashTrackingFile = folder.child(trackerName);
    // Without a log folder there is simply no crash log to find.
    try {
        crashLogFile = crashLogFor(productName);
    } catch (const std::exception&) {
        crashLogFile.reset();
    }
}

OVCrashWatcher::~OVCrashWatcher()
{
    if (!dontDeleteTracker)
        crashTrackingFile.remove();
}

platform::FolderItem OVCrashWatcher::crashLogFor(const QString& productName)
{
    return OVFolders::logFolder().child(productName + QStringLiteral(".crash.log"));
}

void OVCrashWatcher::installCrashReporting(const QString& productName)
{
    platform::FatalSignalLog::install(crashLogFor(productName).path(), productName);
}

void OVCrashWatcher::launchCheck()
{
    if (!crashTrackingFile.exists() && !oldCrashTrackingFile.exists()) {
        createTracker();
        return;
    }
    // The tracker's time is that of the launch that made it: a crash report written after
    // it belongs to that run.
    if (crashLogFile && crashLogFile->exists() &&
        platform::DateText::totalSeconds(survivingTracker().modificationDate()) <
            platform::DateText::totalSeconds(crashLogFile->modificationDate())) {
        processCrashLog();
    } else if (NumberOfAppsWithThisName() > 1) {
        processSecondInstance();
        return;
    } else {
        processBadQuit();
    }
    takeOverEarlierTracker();
}

platform::FolderItem OVCrashWatcher::survivingTracker() const
{
    return crashTrackingFile.exists() ? crashTrackingFile : oldCrashTrackingFile;
}

void OVCrashWatcher::takeOverEarlierTracker()
{
    // A tracker left under the earlier name becomes this run's tracker, so that the next
    // normal quit retires it.
    if (!crashTrackingFile.exists() && oldCrashTrackingFile.exists()) {
        platform::FolderItem earlier = oldCrashTrackingFile;
        check(earlier.rename(crashTrackingFile.name()), QStringLiteral("rename"), oldCrashTrackingFile);
    }
}

void OVCrashWatcher::createTracker() const
{
    createEmptyFile(crashTrackingFile);
}

int OVCrashWatcher::NumberOfAppsWithThisName() const
{
    int count = 1;
    for (const QString& name : otherProcessNames()) {
        if (name.compare(myAppName, Qt::CaseInsensitive) == 0)
            ++count;
    }
    return count;
}

QStringList OVCrashWatcher::otherProcessNames() const
{
    QStringList names = platform::RunningProcesses::names();
    names.removeOne(platform::RunningProcesses::currentName());
    return names;
}

void OVCrashWatcher::processCrashLog()
{
    myLastRunEndedBadly = true;
    const QString text = platform::TextInputStream::open(*crashLogFile)->readAll();

    const platform::FolderItem archive =
        crashLogFile->parent()->child(myAppName + QStringLiteral(".archive.crash.log"));
    auto out = platform::TextOutputStream::append(archive);
    out->writeLine(text);
    out->close();
    check(out->lastErrorCode() == 0, QStringLiteral("write"), archive);
    check(crashLogFile->remove(), QStringLiteral("delete"), *crashLogFile);

    if (LastRunCrashed(text))
        return;
    // Kept for the recent-activity text of an error report, without troubling any sink.
    OVLog::log().entries.append(OVLog::makeLogEntry(text, OVLogLevel::Status));

    OVException crash(OVLog::fillintheBlanks(kCrash(), {myAppName}));
    crash.setLevel(OVLogLevel::Warning);
    crash.setSuppressDebugInfo(true);
    crash.setReport(true);
    OVLog::process(std::make_exception_ptr(crash), QStringLiteral("OVCrashWatcher.ProcessCrashLog"), false);
}

void OVCrashWatcher::processBadQuit()
{
    myLastRunEndedBadly = true;
    if (LastRunQuitImproperly())
        return;
    OVException badQuit(OVLog::fillintheBlanks(kBadQuit(), {myAppName}));
    badQuit.setLevel(OVLogLevel::Warning);
    badQuit.setSuppressDebugInfo(true);
    OVLog::process(std::make_exception_ptr(badQuit), QStringLiteral("OVCrashWatcher.ProcessBadQuit"), false);
}

void OVCrashWatcher::processSecondInstance()
{
    OVLog::AddLogEntry(QStringLiteral("Second instance has been opened."), OVLogLevel::Status);
    const bool letIn = SecondInstanceOpened(allowMultiples);
    if (!allowMultiples && !letIn) {
        dontDeleteTracker = true;
        throw QuittingNow();
    }
    // This copy runs: the tracker is made anew so that its time is this launch's. Whether
    // an earlier-name tracker went away matters to nobody.
    oldCrashTrackingFile.remove();
    if (crashTrackingFile.exists())
        check(crashTrackingFile.remove(), QStringLiteral("delete"), crashTrackingFile);
    createTracker();
}

bool OVCrashWatcher::LastRunCrashed(const QString&)
{
    return false;
}

bool OVCrashWatcher::LastRunQuitImproperly()
{
    return false;
}

bool OVCrashWatcher::SecondInstanceOpened(bool)
{
    return false;
}

QString OVCrashWatcher::kBadQuit()
{
    return platform::localized(
        "OVCrashWatcher.kBadQuit",
        "\\1 was not quit properly the last time it was run. This probably doesn't indicate a "
        "serious problem, but if you are having trouble with \\1, please contact tech support.");
}

QString OVCrashWatcher::kCrash()
{
    return platform::localized(
        "OVCrashWatcher.kCrash",
        "It looks like \\1 crashed the last time it was run. If you are having trouble with "
        "\\1, please contact technical support after you report this error.");
}
