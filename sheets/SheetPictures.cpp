/*
 * Loads the options button's picture from the framework's images by its fixed path.
 */
#include "sheets/SheetPictures.h"

#include "controls/OVFrameworkImages.h"

namespace SheetPictures {

platform::PicturePtr preferencesPicture()
{
    return OVFrameworkImages::image(QStringLiteral("Control Images/warning_prefs_masked.tif"));
}

} // namespace SheetPictures
