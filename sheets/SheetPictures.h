#pragma once

#include "platform/Picture.h"

// The pictures of the error and log windows' options button.
namespace SheetPictures {

// "Control Images/warning_prefs_masked.tif" of the framework's images volume (its
// placeholder when the picture cannot be read).
platform::PicturePtr preferencesPicture();

} // namespace SheetPictures
