/*
 * Serves named pictures from one resource volume and draws them stretched. Each getter asks the
 * shared volume for one file by name, and the draw functions scale a picture's full rect onto the
 * given area.
 */
#include "controls/HMImages.h"

#include "controls/OVImagesVolume.h"
#include "core/OVFolders.h"

#include <QPainter>

using platform::PicturePtr;

namespace HMImages {

namespace {

void stretch(QPainter& g, const platform::Picture& picture, const QRect& area)
{
    picture.drawOn(g, area, picture.rect());
}

} // namespace

OVImagesVolume& ImageVolume()
{
    // A function-local static, so the volume is opened once, on the first call, and lives until
    // the program exits.
    static OVImagesVolume myVolume(OVFolders::resourcesFolder().child(QStringLiteral("Hourmark.images")));
    return myVolume;
}

PicturePtr Background()
{
    return ImageVolume().image(QStringLiteral("background.tif"), true);
}

PicturePtr ListSelectedBG()
{
    return ImageVolume().image(QStringLiteral("list_selected.tif"), true);
}

PicturePtr ListUnselectedBG()
{
    return ImageVolume().image(QStringLiteral("list_unselected.tif"), true);
}

PicturePtr pulltab()
{
    return ImageVolume().image(QStringLiteral("pull_tab_masked.tif"), true);
}

void drawWorkBackground(QPainter& g, const QRect& area)
{
    stretch(g, *Background(), area);
}

void drawListBackground(QPainter& g, const QRect& area, bool selected, bool useImages)
{
    // Without images the selected flag changes nothing.
    if (useImages)
        stretch(g, selected ? *ListSelectedBG() : *ListUnselectedBG(), area);
    else
        g.fillRect(area, QColor(0xe5, 0xe5, 0xe5));
}

} // namespace HMImages
