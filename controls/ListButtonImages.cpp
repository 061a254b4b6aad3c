/*
 * Serves the list-button pictures from one volume, a function-local static built on the first
 * call, so every caller shares its cache.
 */
#include "controls/ListButtonImages.h"

#include "controls/OVImagesVolume.h"
#include "core/OVFolders.h"

namespace ListButtonImages {

OVImagesVolume& vol()
{
    static OVImagesVolume myVolume(OVFolders::resourcesFolder().child(QStringLiteral("List Buttons.images")));
    return myVolume;
}

platform::PicturePtr image(const QString& name, bool useCache)
{
    return vol().image(name, useCache);
}

} // namespace ListButtonImages
