#include "shell/BasicCrashWatcher.h"

#include "core/OVLog.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/LocalizedText.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/OVFramework.h"

// The first name is the product's, which the tracker's name carries; the second names the
// preferences folder of the tracker file.
BasicCrashWatcher::BasicCrashWatcher()
    : OVCrashWatcher(QStringLiteral("Hourmark"), DesktopAppGlobals::framework().name(), false)
{
}

bool BasicCrashWatcher::SecondInstanceOpened(bool allowMultiples)
{
    if (allowMultiples)
        return true;
    try {
        const QString name = DesktopAppGlobals::framework().name();
        platform::MessageRequest alert;
        alert.message = OVLog::fillintheBlanks(kMessage(), {name});
        alert.explanation = OVLog::fillintheBlanks(kExplanation(), {name});
        // The user decides on what the launch could not see: it is said where they decide.
        if (!trackerDoubt().isEmpty())
            alert.explanation = trackerDoubt() + QStringLiteral("\n\n") + alert.explanation;
        alert.buttons = {kButtonQuit(), kButtonLetMeIn()};
        alert.defaultButton = 0;
        alert.icon = platform::MessageRequest::Icon::Stop;
        const bool letIn = platform::Dialogs::showMessage(alert).button == kButtonLetMeIn();
        // A signal that came while the question showed has already ended the program.
        const auto* app = platform::Application::instance();
        return letIn && !(app && app->isQuitting());
    } catch (...) {
        OVLog::reraise(std::current_exception(), QStringLiteral("BasicCrashWatcher.SecondInstanceOpened"));
    }
}

QString BasicCrashWatcher::kMessage()
{
    return platform::localized("BasicCrashWatcher.kMessage",
                               "It looks like you may have opened a second copy of \\1. Running two copies "
                               "of \\1 can cause problems.");
}

QString BasicCrashWatcher::kExplanation()
{
    return platform::localized("BasicCrashWatcher.kExplanation",
                               "You should probably quit this copy of \\1 and then quit any old copies you "
                               "have running before trying to "
                               "launch this one. If you are certain that no other copies of \\1 are running, "
                               "then this may be a false "
                               "alarm, and you can click 'Let Me In'.");
}

QString BasicCrashWatcher::kButtonQuit()
{
    return platform::localized("BasicCrashWatcher.kButtonQuit", "Quit This Copy");
}

QString BasicCrashWatcher::kButtonLetMeIn()
{
    return platform::localized("BasicCrashWatcher.kButtonLetMeIn", "Let Me Into This Copy");
}
