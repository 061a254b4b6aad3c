#pragma once

#include "platform/FolderItem.h"

// Swaps two files in one atomic step, so that a reader sees either the old or the new one,
// never a half. The two keep their paths and trade what lies at them.
namespace platform::FileExchange {

enum class Outcome {
    Exchanged,
    // The file system (or the kernel) cannot exchange atomically; nothing changed.
    Unsupported,
    // The exchange was refused for another reason, given as errno; nothing changed.
    Failed,
};

struct Result {
    Outcome outcome = Outcome::Failed;
    int error = 0;
};

Result exchange(const FolderItem& first, const FolderItem& second);

} // namespace platform::FileExchange
