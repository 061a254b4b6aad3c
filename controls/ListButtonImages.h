#pragma once

#include "platform/Picture.h"

#include <QString>

class OVImagesVolume;

// The pictures of the list buttons and the pane width grip: the volume "List Buttons.images"
// of the resources folder, opened on first use and kept (valid or not) until the program ends.
namespace ListButtonImages {

OVImagesVolume& vol();
// The picture of that name; never null. Callers pass true to use the volume's cache.
platform::PicturePtr image(const QString& name, bool useCache);

} // namespace ListButtonImages
