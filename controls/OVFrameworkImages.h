#pragma once

#include "platform/Picture.h"

#include <QString>

class OVImagesVolume;

// The kit's own pictures: the volume "Framework images" of the resources folder, opened on
// first use and kept (valid or not) until the program ends.
namespace OVFrameworkImages {

OVImagesVolume& volume();
// The picture at the path, through the volume's cache; never null.
platform::PicturePtr image(const QString& path);

} // namespace OVFrameworkImages
