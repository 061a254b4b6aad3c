#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace platform {

// Whole-file writes that neither a crash nor a full disk can tear: the bytes go to a
// temporary file in the same folder, every one of them written or the write fails; the file
// is synced, renamed over the target in one step, and the folder is synced so the rename
// itself survives a power cut. At any moment the target holds either its old bytes or all of
// the new ones.
//
// And whole-file reads that end: only a regular file is read, and never more of it than the
// reader's bound.
namespace SafeFile {

// What read() found: the file's bytes, or its first maxBytes when it holds more; or why it could
// not be read.
struct ReadBytes {
    QByteArray bytes;
    bool whole = true;
    // Empty when the file was read; otherwise the system's reason, or what stands at the path
    // instead of a file ("it is a named pipe"), as the end of a sentence.
    QString cause;
};

// Reads the regular file at the path (a link is followed to one), at most maxBytes of it. It
// never waits and never reads without end: a named pipe, a device, a socket or a folder is
// refused before a byte is read.
ReadBytes read(const QString& path, qint64 maxBytes);
// The cause of a file refused for its size: "it is larger than <maxBytes> bytes".
QString tooLarge(qint64 maxBytes);

// The steps of one write, in order.
enum class Step { Open, Write, Commit };

// Test seam: consulted before each step of every write; answering true makes that step fail
// as if the system had refused it. An empty hook removes the seam.
using FaultHook = std::function<bool(Step step, const QString& path)>;
void setFaultHook(FaultHook hook);

// Replaces the file's contents; a target that is a symbolic link keeps the link and has the
// file it points to replaced, provided the link (and every link it leads through) belongs to
// the user and it ends at an existing regular file: any other link is refused, so a dangling link or
// one planted by another user never makes the write land elsewhere. Raises IOException,
// whose message names the folder (or the refused link) and the system's reason, when any
// step fails (a short write on a full disk or over the file-size limit included); the target
// is then exactly as it was and no temporary file is left behind.
void write(const QString& path, const QByteArray& content);
// Takes the file (or the link) at the path away, as durably as write() puts one there; a path
// where nothing stands is no failure. Raises IOException naming the path and the system's reason.
void remove(const QString& path);

} // namespace SafeFile

} // namespace platform
