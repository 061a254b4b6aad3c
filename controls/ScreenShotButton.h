#pragma once

#include "controls/OVButton.h"

// The camera button: a click saves a picture of its window on the user's desktop, through
// the application's window-picture service.
class ScreenShotButton : public OVButton {
    Q_OBJECT
public:
    using OVButton::OVButton;

protected:
    platform::PicturePtr getUpImage() override;
    void Action() override;
};
