#pragma once

#include "controls/OVButton.h"

// A small black stop square, shaped by the strip "Control Images/StopIconMasks.pict" of the
// framework images: the up look through the strip's mask at x 13, the pressed look at x 26.
class OVStopButton : public OVButton {
    Q_OBJECT
public:
    using OVButton::OVButton;

protected:
    platform::PicturePtr getUpImage() override;
    platform::PicturePtr getDownImage() override;

    // The mask strip, fetched on first use and kept.
    platform::PicturePtr source();
    // A new 13 by 13 black picture on every call.
    platform::Picture blackSquare() const;

private:
    platform::PicturePtr squareThroughStrip(int stripX);

    platform::PicturePtr mySource;
};
