#pragma once

#include "platform/Picture.h"

#include <QRect>

class OVImagesVolume;
class QPainter;

// The product's pictures: the volume "Hourmark.images" of the resources folder, opened on
// first use and kept until the program ends, and the two backgrounds the product's views
// share. Every picture comes through the volume's cache and is never null (the volume's "?"
// placeholder stands in for anything missing).
namespace HMImages {

OVImagesVolume& ImageVolume();

platform::PicturePtr Background();
platform::PicturePtr ListSelectedBG();
platform::PicturePtr ListUnselectedBG();
// The notes pane's pull tab, a masked picture.
platform::PicturePtr pulltab();

// The work-area background stretched over the whole area.
void drawWorkBackground(QPainter& g, const QRect& area);
// A list row's background: with useImages the selected or unselected row picture stretched
// over the area; without, flat grey E5E5E5 whether selected or not.
void drawListBackground(QPainter& g, const QRect& area, bool selected, bool useImages);

} // namespace HMImages
