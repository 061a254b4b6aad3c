#pragma once

#include "platform/FileType.h"

#include <memory>

// The program's file types, made once at start-up and shared by every caller.
namespace OVFileTypes {

void _Initialize();
// Each answers nil before _Initialize has run.
std::shared_ptr<const platform::FileType> OrvelleDatabase();
std::shared_ptr<const platform::FileType> OrvelleSettings();
std::shared_ptr<const platform::FileType> OrvelleLockFile();

} // namespace OVFileTypes
