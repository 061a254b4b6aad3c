/*
 * Hands out the kit's pictures from one lazily built volume, always through its cache, so repeated
 * paths share a picture.
 */
#include "controls/OVFrameworkImages.h"

#include "controls/OVImagesVolume.h"
#include "core/OVFolders.h"

namespace OVFrameworkImages {

OVImagesVolume& volume()
{
    static OVImagesVolume myVolume(OVFolders::resourcesFolder().child(QStringLiteral("Framework images")));
    return myVolume;
}

platform::PicturePtr image(const QString& path)
{
    return volume().image(path, true);
}

} // namespace OVFrameworkImages
