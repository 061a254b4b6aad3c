#include "core/OVSystemConsolePrinter.h"

#include "core/AppIdentity.h"
#include "core/OVFolderItemExtensions.h"
#include "core/OVFolders.h"
#include "core/OVLog.h"
#include "core/OVLogEntry.h"
#include "platform/Clock.h"
#include "platform/RuntimeException.h"
#include "platform/SafeFileAside.h"
#include "platform/SafeFileHandle.h"
#include "platform/SpecialFolder.h"
#include "platform/SystemConsole.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

namespace {

// Why the log at the path cannot take lines; empty when it can, or when there is none yet.
QString unusableCause(const QString& path)
{
    if (QString notAFile = platform::SafeFileHandle::notAFileCause(path); !notAFile.isEmpty())
        return notAFile;
    const platform::SafeFileHandle probe(path, O_WRONLY | O_APPEND);
    return probe.isOpen() || probe.error() == ENOENT ? QString() : probe.cause();
}

} // namespace

OVSystemConsolePrinter::OVSystemConsolePrinter(bool useRoot) : OVLogEventHandler(1), useRootLog(useRoot)
{
}

void OVSystemConsolePrinter::report(const OVLogEntry& entry)
{
    writeToOSXConsole(entry);
}

void OVSystemConsolePrinter::writeToOSXConsole(const OVLogEntry& entry)
{
    std::lock_guard<std::mutex> guard(myLock);
    const QString time = OVLog::longTimeText(entry.time());
    writeLogLine(time + QStringLiteral(": ") + entry.message());
    if (entry.level() >= OVLogLevel::Warning) {
        platform::SystemConsole::writeLine(time + QLatin1Char(' ') + AppIdentity::ofProcess().name() +
                                           QStringLiteral(": ") + entry.message());
    }
}

void OVSystemConsolePrinter::writeLogLine(const QString& line)
{
    // The log is where failures go, so a failure here has nowhere to be reported but the
    // console; the line is lost and the next entry tries again.
    try {
        const qint64 bytes = line.toUtf8().size();
        if (logLength() + bytes > kMaximumLogLength)
            rotateLogs();
        auto& stream = outputStream();
        stream.writeLine(line);
        stream.flush();
        if (stream.lastErrorCode() != 0)
            throw platform::IOException(QStringLiteral("write failed"));
        myLogLength += bytes + platform::TextOutputStream::lineEnd().toUtf8().size();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Hourmark: cannot write the log file: %s\n", e.what());
        // A stream that failed stays failed: the next entry opens the file afresh and
        // counts from what the file really holds.
        dropCurrentFile();
    }
}

qint64 OVSystemConsolePrinter::logLength()
{
    if (!myConsoleFile)
        consoleFile();
    return myLogLength;
}

platform::FolderItem OVSystemConsolePrinter::consoleFile()
{
    if (!myConsoleFile) {
        myConsoleFile = currentLogFile();
        myLogLength = myConsoleFile->exists() ? myConsoleFile->length() : 0;
    }
    return *myConsoleFile;
}

platform::FolderItem OVSystemConsolePrinter::currentLogFile() const
{
    return orvelleLogsFolder(useRootLog).child(AppIdentity::ofProcess().name() + QStringLiteral(".log"));
}

platform::FolderItem OVSystemConsolePrinter::orvelleLogsFolder(bool) const
{
    platform::FolderItem folder = platform::SpecialFolder::logs().child(QStringLiteral("Orvelle Media"));
    folder.createAsFolder();
    return folder;
}

platform::FolderItem OVSystemConsolePrinter::oldLogsFolder() const
{
    platform::FolderItem old = platform::SpecialFolder::logs().child(QStringLiteral("Old Logs"));
    old.createAsFolder();
    platform::FolderItem mine = old.child(AppIdentity::ofProcess().name());
    mine.createAsFolder();
    return mine;
}

platform::TextOutputStream& OVSystemConsolePrinter::outputStream()
{
    if (!myTextOutputStream) {
        const platform::FolderItem file = consoleFile();
        // A pipe in the log's place would make the open wait for a reader, a link to a device
        // would swallow every line, and a log this user may not write (another user's, left by
        // a copy started with sudo) would lose them all: it is kept aside, and the log begins
        // anew, saying so.
        const QString cause = unusableCause(file.path());
        const QString keptAside =
            cause.isEmpty() ? QString() : platform::SafeFileAside::moveAside(file.path(), cause);
        if (!keptAside.isEmpty())
            myLogLength = file.length();
        // Appending makes a missing file too. Copies on one home share the log: a copy that
        // found no file and made it anew would wipe what another copy wrote in the meantime.
        myTextOutputStream = platform::TextOutputStream::append(file);
        if (!myTextOutputStream)
            throw platform::IOException(QStringLiteral("cannot open ") + file.path());
        if (!keptAside.isEmpty()) {
            const QString time = OVLog::longTimeText(platform::Clock::current().now());
            const QString line = time + QStringLiteral(": ") + keptAside;
            myTextOutputStream->writeLine(line);
            myLogLength += line.toUtf8().size() + platform::TextOutputStream::lineEnd().toUtf8().size();
            platform::SystemConsole::writeLine(time + QLatin1Char(' ') + AppIdentity::ofProcess().name() +
                                               QStringLiteral(": ") + keptAside);
        }
    }
    return *myTextOutputStream;
}

void OVSystemConsolePrinter::rotateLogs()
{
    platform::FolderItem current = consoleFile();
    // With nothing to move, or nowhere to move it, renumbering would only throw away the
    // oldest file; the line then goes to the current file as it is.
    if (!current.exists())
        return;
    const platform::FolderItem folder = oldLogsFolder();
    if (!folder.isFolderOrLinkToFolder())
        return;
    QString stem = current.creationDate().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    stem.replace(QLatin1Char(':'), QLatin1Char('-'));
    dropCurrentFile();
    // Moved in under a name that no rotated file ends with, before anything is renumbered:
    // when the move fails the old logs keep their numbers and the current file stays.
    const platform::FolderItem inTransit = folder.child(current.name() + QStringLiteral(".rotating"));
    platform::FolderItem moving = current;
    if (inTransit.exists() || !moving.moveTo(inTransit))
        return;
    renumberRotatedFiles(folder);
    // A file left under the mover's name would stop every later rotation: one that cannot
    // take its own name goes back to being the current file.
    if (!moving.rename(stem + QStringLiteral(".log")))
        moving.moveTo(current);
}

void OVSystemConsolePrinter::renumberRotatedFiles(const platform::FolderItem& folder)
{
    const QString last = QStringLiteral(".log.%1").arg(kRotatedFilesKept - 1);
    if (auto oldest = OVFolderItemExtensions::FileEndingWith(folder, last))
        oldest->remove();
    for (int n = kRotatedFilesKept - 1; n >= 1; --n) {
        const QString ending = QStringLiteral(".log.%1").arg(n);
        if (auto file = OVFolderItemExtensions::FileEndingWith(folder, ending)) {
            QString name = file->name();
            name.replace(name.indexOf(ending), ending.size(), QStringLiteral(".log.%1").arg(n + 1));
            file->rename(name);
        }
    }
    if (auto newest = OVFolderItemExtensions::FileEndingWith(folder, QStringLiteral(".log"))) {
        QString name = newest->name();
        name.replace(name.indexOf(QStringLiteral(".log")), 4, QStringLiteral(".log.1"));
        newest->rename(name);
    }
}

void OVSystemConsolePrinter::dropCurrentFile()
{
    if (myTextOutputStream)
        myTextOutputStream->close();
    myTextOutputStream.reset();
    myConsoleFile.reset();
}
