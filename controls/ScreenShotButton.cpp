#include "controls/ScreenShotButton.h"

#include "controls/OVFrameworkImages.h"
#include "platform/Application.h"
#include "platform/Window.h"
#include "shell/OVDesktopApp.h"

platform::PicturePtr ScreenShotButton::getUpImage()
{
    return OVFrameworkImages::image(QStringLiteral("Control Images/iconcamera.tif"));
}

void ScreenShotButton::Action()
{
    auto* app = dynamic_cast<OVDesktopApp*>(platform::Application::instance());
    auto* holder = qobject_cast<platform::Window*>(window());
    if (!app || !holder || !app->services().savePicture)
        return;
    // A failure of the save reaches the button's release handling, which logs it.
    app->services().savePicture(*holder);
}
