/*
 * Makes the stop button's two looks as 13 by 13 pictures. Each is a black square whose mask is
 * copied from a 13-pixel-wide window of the mask strip, at x 13 for up and x 26 for down.
 */
#include "controls/OVStopButton.h"

#include "controls/OVFrameworkImages.h"

using platform::Picture;
using platform::PicturePtr;

namespace {
constexpr int kSide = 13;
}

PicturePtr OVStopButton::source()
{
    // Only a non-null strip is kept; a null result is fetched again on the next call.
    if (!mySource)
        mySource = OVFrameworkImages::image(QStringLiteral("Control Images/StopIconMasks.pict"));
    return mySource;
}

Picture OVStopButton::blackSquare() const
{
    Picture square(kSide, kSide);
    square.graphics()->fillRect(square.rect(), Qt::black);
    return square;
}

PicturePtr OVStopButton::squareThroughStrip(int stripX)
{
    auto picture = std::make_shared<Picture>(kSide, kSide);
    blackSquare().drawOn(*picture->graphics(), 0, 0);
    source()->drawOn(*picture->maskGraphics(), QRect(0, 0, kSide, kSide), QRect(stripX, 0, kSide, kSide));
    return picture;
}

PicturePtr OVStopButton::getUpImage()
{
    return squareThroughStrip(13);
}

PicturePtr OVStopButton::getDownImage()
{
    return squareThroughStrip(26);
}
