/*
 * Asks whether to save a window's changes, either through the asker installed in a function-local
 * static or, while none is installed, through a caution message over the window. The caption of
 * the pushed button is compared with the localized texts to pick the Answer, so those captions
 * must differ from each other.
 */
#include "shell/SaveChangesQuestion.h"

#include "core/OVLog.h"
#include "platform/Attention.h"
#include "platform/Dialogs.h"
#include "platform/LocalizedText.h"
#include "platform/Window.h"
#include "shell/CarbonDeclares.h"

namespace SaveChangesQuestion {

namespace {

Asker& installed()
{
    // A function-local static, so it exists before any install call and starts out empty.
    static Asker asker;
    return asker;
}

QString kMessage()
{
    return platform::localized("SaveChangesQuestion.kMessage",
                               "Do you want to save the changes you made in the window \u201c\\1\u201d?");
}
QString kSave()
{
    return platform::localized("SaveChangesQuestion.kSave", "Save");
}
QString kCancel()
{
    return platform::localized("SaveChangesQuestion.kCancel", "Cancel");
}
QString kDontSave()
{
    return platform::localized("SaveChangesQuestion.kDontSave", "Don\u2019t Save");
}

QString kSaveAs()
{
    return platform::localized("SaveChangesQuestion.kSaveAs", "Save\u2026");
}

int askWithMessage(platform::Window& window, bool saveAs)
{
    // The user hears a beep before the question only when the application is not frontmost.
    if (!CarbonDeclares::GetIsAppFrontmost()) {
        platform::Attention::beep();
        CarbonDeclares::NotifyStop();
        CarbonDeclares::NotifyStart(QString());
    }
    platform::MessageRequest request;
    request.parent = &window;
    request.message = OVLog::fillintheBlanks(kMessage(), {window.title()});
    const QString save = saveAs ? kSaveAs() : kSave();
    request.buttons = {save, kCancel(), kDontSave()};
    // These are indices into buttons: Save is the default button and Cancel is the cancel button.
    request.defaultButton = 0;
    request.cancelButton = 1;
    request.icon = platform::MessageRequest::Icon::Caution;
    const QString pushed = platform::Dialogs::showMessage(request).button;
    if (pushed == save)
        return Save;
    if (pushed == kDontSave())
        return DontSave;
    // Dismissed without a button: nothing is lost by keeping the window open.
    return Cancel;
}

} // namespace

void install(Asker asker)
{
    installed() = std::move(asker);
}

int ask(platform::Window& window, bool saveAs)
{
    // An empty std::function converts to false, so after install(nullptr) the plain message asks
    // again.
    if (const Asker& asker = installed())
        return asker(window, saveAs);
    return askWithMessage(window, saveAs);
}

} // namespace SaveChangesQuestion
