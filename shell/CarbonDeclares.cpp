#include "shell/CarbonDeclares.h"

#include "platform/Attention.h"
#include "platform/Window.h"

#include <QString>
#include <QWidget>

namespace CarbonDeclares {

namespace {
// True while an attention request stands; the desktop ends it by itself once the program
// is activated, and NotifyStop lets the next NotifyStart ask again.
bool notificationFlag = false;
} // namespace

bool GetIsAppFrontmost()
{
    return platform::Attention::applicationIsActive();
}

void NotifyStart(const QString& message)
{
    // The desktop shows no text with an attention request.
    Q_UNUSED(message);
    if (notificationFlag)
        return;
    notificationFlag = true;
    platform::Attention::request();
}

void NotifyStop()
{
    notificationFlag = false;
}

bool isNotifying()
{
    return notificationFlag;
}

void SetWindowCollapseWidget(QWidget& window, bool on)
{
    if (auto* ours = qobject_cast<platform::Window*>(&window))
        ours->setHasMinimizeBox(on);
    else
        window.setWindowFlag(Qt::WindowMinimizeButtonHint, on);
}

} // namespace CarbonDeclares
