#pragma once

#include <QIcon>

// The pictures of the error and log windows' options button.
namespace SheetPictures {

// "Control Images/warning_prefs_masked.tif" of the framework's images volume; a stand-in
// from the style when the volume or its picture cannot be read.
QIcon preferencesButton();

} // namespace SheetPictures
