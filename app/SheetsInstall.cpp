#include "app/SheetsInstall.h"

#include "editors/OVQueryListboxBusySheet.h"
#include "platform/Application.h"
#include "platform/Window.h"
#include "sheets/BusySheet.h"
#include "sheets/ForcedQuitSeam.h"
#include "sheets/LogWindow.h"
#include "sheets/OVErrorWindowPopper.h"
#include "sheets/OVSheet.h"
#include "sheets/SaveChangesSheet.h"
#include "shell/AppServices.h"
#include "shell/SaveChangesQuestion.h"
#include "tracking/HMSessionHooks.h"

namespace SheetsInstall {

namespace {

QString askInSheet(const HMSessionHooks::Question& question)
{
    QWidget* parent = nullptr;
    if (platform::Application* app = platform::Application::instance())
        parent = app->frontWindow();
    auto* sheet = new OVSheet(parent);
    sheet->setAllowSkipping(question.allowSkipping);
    sheet->setButtons(question.buttons);
    sheet->setMessage(question.message);
    sheet->setExplanation(question.explanation);
    return sheet->ShowSheet(parent);
}

int askToSave(platform::Window& window, bool saveAs)
{
    auto* sheet = new SaveChangesSheet(&window);
    const int answer = sheet->askToSave(window, saveAs);
    // Gone without an answer (a forced quit): keeping the window open loses nothing.
    return answer == 0 ? SaveChangesQuestion::Cancel : answer;
}

// The sheet follows the thread over the list's window until the list lets it go.
std::shared_ptr<void> showBusySheet(QWidget* window, const std::shared_ptr<OVBroadcastingThread>& thread)
{
    const QPointer<BusySheet> sheet = new BusySheet(window, -1);
    sheet->setThread(thread);
    return std::shared_ptr<void>(nullptr, [sheet](void*) {
        if (sheet)
            sheet->close();
    });
}

} // namespace

void install(AppServices& services)
{
    // A termination signal quits without asking: an unanswered sheet then goes too.
    ForcedQuitSeam::install([] {
        const platform::Application* app = platform::Application::instance();
        return app && app->isForcedQuit();
    });
    HMSessionHooks::installAsker(askInSheet);
    OVQueryListboxBusySheet::install(showBusySheet);
    // Serves the question with or without the "Save…" flag, whichever form the shell asks.
    SaveChangesQuestion::install([](platform::Window& window, auto... saveAs) {
        return askToSave(window, (false || ... || bool(saveAs)));
    });
    services.makeErrorWindowSink = [] { return std::make_shared<OVErrorWindowPopper>(); };
    services.showLogWindow = [] { LogWindow::instance().bringToFront(); };
}

void uninstall(AppServices& services)
{
    ForcedQuitSeam::install(nullptr);
    HMSessionHooks::installAsker(nullptr);
    OVQueryListboxBusySheet::install(nullptr);
    SaveChangesQuestion::install(nullptr);
    services.makeErrorWindowSink = nullptr;
    services.showLogWindow = nullptr;
}

} // namespace SheetsInstall
