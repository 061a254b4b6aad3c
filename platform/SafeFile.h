#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace platform {

// Whole-file writes that a crash cannot tear: the bytes go to a temporary file in the same
// folder, which is synced and then renamed over the target in one step (QSaveFile). At any
// moment the target holds either its old bytes or the new ones.
namespace SafeFile {

// The steps of one write, in order.
enum class Step { Open, Write, Commit };

// Test seam: consulted before each step of every write; answering true makes that step fail
// as if the system had refused it. An empty hook removes the seam.
using FaultHook = std::function<bool(Step step, const QString& path)>;
void setFaultHook(FaultHook hook);

// Replaces the file's contents. Raises IOException, whose message names the folder and the
// system's reason, when any step fails; the target is then exactly as it was and no
// temporary file is left behind.
void write(const QString& path, const QByteArray& content);

} // namespace SafeFile

} // namespace platform
