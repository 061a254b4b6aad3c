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
namespace SafeFile {

// The steps of one write, in order.
enum class Step { Open, Write, Commit };

// Test seam: consulted before each step of every write; answering true makes that step fail
// as if the system had refused it. An empty hook removes the seam.
using FaultHook = std::function<bool(Step step, const QString& path)>;
void setFaultHook(FaultHook hook);

// Replaces the file's contents; a target that is a symbolic link keeps the link and has the
// file it points to replaced, provided the link (and every link it leads through) belongs to
// the user and it ends at an existing file: any other link is refused, so a dangling link or
// one planted by another user never makes the write land elsewhere. Raises IOException,
// whose message names the folder (or the refused link) and the system's reason, when any
// step fails (a short write on a full disk or over the file-size limit included); the target
// is then exactly as it was and no temporary file is left behind.
void write(const QString& path, const QByteArray& content);

} // namespace SafeFile

} // namespace platform
