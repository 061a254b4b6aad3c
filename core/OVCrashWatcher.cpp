#include "core/OVCrashWatcher.h"

#include "core/OVAppLog.h"
#include "core/OVException.h"
#include "core/OVFileTypes.h"
#include "core/OVFolders.h"
#include "core/OVLog.h"
#include "core/OVLogEntry.h"
#include "core/QuittingNow.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/FatalSignalLog.h"
#include "platform/LocalizedText.h"
#include "platform/SafeFile.h"
#include "platform/SafeFileAside.h"
#include "platform/SafeFileHandle.h"
#include "platform/TextOutputStream.h"

namespace {

// A crash report holds a few lines for each crash; one this long is no report of ours.
constexpr qint64 kMaxCrashLogBytes = 256 * 1024;

// The tracker, the crash report and its archive are ordinary files; anything else in their
// place (a pipe, a link to a device) would make the launch wait or read without end. It is
// kept aside and the launch goes on without it.
void keepAsideUnlessAFile(const platform::FolderItem& file)
{
    const QString cause = platform::SafeFileHandle::notAFileCause(file.path());
    if (!cause.isEmpty())
        OVLog::AddLogEntry(platform::SafeFileAside::moveAside(file.path(), cause), OVLogLevel::Warning);
}

void check(bool succeeded, const QString& what, const platform::FolderItem& file)
{
    if (!succeeded)
        throw platform::IOException(QStringLiteral("Cannot %1 %2 (error %3).")
                                        .arg(what, file.path(), QString::number(file.lastErrorCode())));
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
    if (myTrackerLock && !dontDeleteTracker)
        myTrackerLock->releaseAndRemoveIfLast();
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
    keepAsideUnlessAFile(crashTrackingFile);
    myTrackerLock = std::make_unique<platform::LockFile>(crashTrackingFile.path());
    platform::LockFile::Found found = myTrackerLock->claim();
    if (found == platform::LockFile::Found::Held || found == platform::LockFile::Found::Unusable) {
        myFinding = Finding::SecondCopy;
        // A tracker this copy may not open (another user's, left by a copy started with sudo;
        // mode 000) hides whether a copy runs on it: the user, asked as for a second copy, is
        // the one who can tell, as the question's own words allow.
        if (found == platform::LockFile::Found::Unusable) {
            myTrackerDoubt = QStringLiteral("The crash tracker %1 cannot be opened (%2), so whether another "
                                            "copy runs cannot be told.")
                                 .arg(crashTrackingFile.path(), myTrackerLock->unusableCause());
            OVLog::AddLogEntry(myTrackerDoubt, OVLogLevel::Status);
        }
        askAboutSecondInstance();
        // The other copy may have ended while the user was asked. The lock, not the way this
        // launch began, tells whether it still runs: a copy killed meanwhile left what a
        // bad quit leaves.
        found = myTrackerLock->claim();
        if (found == platform::LockFile::Found::Unusable) {
            takeOverUnusableTracker();
            return;
        }
        if (found == platform::LockFile::Found::Held) {
            joinRunningCopy();
            return;
        }
    }
    if (found == platform::LockFile::Found::Created && !oldCrashTrackingFile.exists()) {
        myFinding = Finding::CleanStart;
        return;
    }
    // A tracker that nobody holds: its time is that of the launch that made it, so a crash
    // report written after it belongs to that run.
    const QDateTime trackerTime = survivingTrackerTime(found);
    const std::optional<QString> crashReport =
        crashLogFile && crashLogFile->exists() &&
                platform::DateText::totalSeconds(trackerTime) <
                    platform::DateText::totalSeconds(crashLogFile->modificationDate())
            ? readCrashLog()
            : std::nullopt;
    if (crashReport) {
        myFinding = Finding::Crash;
        processCrashLog(*crashReport);
    } else {
        myFinding = Finding::BadQuit;
        processBadQuit();
    }
    retireEarlierTracker();
}

QDateTime OVCrashWatcher::survivingTrackerTime(platform::LockFile::Found found) const
{
    // A tracker under the earlier name holds no lock; only its presence and time count.
    return found == platform::LockFile::Found::Abandoned ? crashTrackingFile.modificationDate()
                                                         : oldCrashTrackingFile.modificationDate();
}

void OVCrashWatcher::retireEarlierTracker() const
{
    // This run holds the tracker under the current name; the next normal quit retires it,
    // and one under the earlier name would only be found again.
    if (oldCrashTrackingFile.exists())
        check(oldCrashTrackingFile.remove(), QStringLiteral("delete"), oldCrashTrackingFile);
}

std::optional<QString> OVCrashWatcher::readCrashLog() const
{
    const platform::SafeFile::ReadBytes read =
        platform::SafeFile::read(crashLogFile->path(), kMaxCrashLogBytes);
    const QString cause = read.whole ? read.cause : platform::SafeFile::tooLarge(kMaxCrashLogBytes);
    if (cause.isEmpty())
        return QString::fromUtf8(read.bytes);
    // Kept out of the way, so that the next launch does not meet it again.
    OVLog::AddLogEntry(platform::SafeFileAside::moveAside(crashLogFile->path(), cause), OVLogLevel::Warning);
    return std::nullopt;
}

void OVCrashWatcher::processCrashLog(const QString& text)
{
    const platform::FolderItem archive =
        crashLogFile->parent()->child(myAppName + QStringLiteral(".archive.crash.log"));
    // An archive this copy may not write (another user's) costs the archive only: the crash
    // is still told, and the watcher goes on to watch.
    try {
        keepAsideUnlessAFile(archive);
        auto out = platform::TextOutputStream::append(archive);
        out->writeLine(text);
        out->close();
        check(out->lastErrorCode() == 0, QStringLiteral("write"), archive);
    } catch (const platform::IOException& unwritten) {
        OVLog::AddLogEntry(unwritten.message(), OVLogLevel::Warning);
    }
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
    if (LastRunQuitImproperly())
        return;
    OVException badQuit(OVLog::fillintheBlanks(kBadQuit(), {myAppName}));
    badQuit.setLevel(OVLogLevel::Warning);
    badQuit.setSuppressDebugInfo(true);
    OVLog::process(std::make_exception_ptr(badQuit), QStringLiteral("OVCrashWatcher.ProcessBadQuit"), false);
}

void OVCrashWatcher::askAboutSecondInstance()
{
    OVLog::AddLogEntry(QStringLiteral("Second instance has been opened."), OVLogLevel::Status);
    const bool letIn = SecondInstanceOpened(allowMultiples);
    if (!allowMultiples && !letIn) {
        dontDeleteTracker = true;
        throw QuittingNow();
    }
}

void OVCrashWatcher::joinRunningCopy()
{
    // This copy runs beside the other: it holds the one tracker too, so the last of them to
    // quit deletes it, and the tracker's time becomes this launch's. Whether an
    // earlier-name tracker went away matters to nobody.
    oldCrashTrackingFile.remove();
    if (!myTrackerLock->share())
        OVLog::AddLogEntry(QStringLiteral("The crash tracker %1 could not be shared with the running copy.")
                               .arg(crashTrackingFile.path()),
                           OVLogLevel::Status);
    check(crashTrackingFile.setModificationDate(platform::Clock::current().now()), QStringLiteral("touch"),
          crashTrackingFile);
}

void OVCrashWatcher::takeOverUnusableTracker()
{
    // The user let this copy in: the tracker nobody can be shown to hold goes out of the way,
    // told with its cause, so that this run holds one of its own and the next launch is not
    // asked again. A tracker that cannot be moved leaves this run without one; every later
    // launch then still asks.
    OVLog::AddLogEntry(
        platform::SafeFileAside::moveAside(crashTrackingFile.path(), myTrackerLock->unusableCause()),
        OVLogLevel::Warning);
    if (myTrackerLock->claim() == platform::LockFile::Found::Held)
        joinRunningCopy();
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
