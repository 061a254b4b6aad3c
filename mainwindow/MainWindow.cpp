#include "mainwindow/MainWindow.h"

#include "core/OVLog.h"
#include "platform/Application.h"
#include "platform/Keyboard.h"
#include "platform/MenuBar.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/ImplicitWindow.h"
#include "shell/OVBasicMenuBar.h"
#include "shell/OVFramework.h"
#include "tagboard/HMTagCanvas.h"
#include "tagboard/OVUserActionHistory.h"
#include "tagboard/TypeSelector.h"
#include "tracking/HMSession.h"
#include "tracking/Models.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

std::shared_ptr<platform::MenuItem> barItem(const platform::Window& window, const char* menu,
                                            const char* item)
{
    const auto bar = window.menuBarModel();
    const auto owner = bar ? bar->child(QString::fromLatin1(menu)) : nullptr;
    return owner ? owner->child(QString::fromLatin1(item)) : nullptr;
}

} // namespace

MainWindow::MainWindow() : myHistory(std::make_unique<OVUserActionHistory>())
{
    setMenuBarModel(OVBasicMenuBar::instance());
    resize(650, 317);
    setMinimumSize(650, 312);
    setMaximumSize(32000, 32000);

    // The board fills the window and grows and shrinks with it.
    auto* layout = new QVBoxLayout(content());
    layout->setContentsMargins(0, 0, 0, 0);
    HMTagCanvas1 = new HMTagCanvas(content());
    HMTagCanvas1->setObjectName(QStringLiteral("HMTagCanvas1"));
    layout->addWidget(HMTagCanvas1);
    HMTagCanvas1->ViewCurrentSlice = true;
    try {
        HMTagCanvas1->setViewName(QStringLiteral("MainView"));
    } catch (...) {
        // A data file that cannot be reached costs the board, not the window: the reason goes
        // to the log (and the error window) and the window opens with an empty board.
        OVLog::process(std::current_exception(), QStringLiteral("MainWindow.Constructor"), false);
    }
    HMTagCanvas1->PerformUserActionEvent = [this](const std::shared_ptr<ovUserAction>& action) {
        Perform(action);
        return true;
    };
    bindCanvasCommands();
}

MainWindow::~MainWindow()
{
    // An open label edit saves itself when the board closes, and that save comes back here as
    // an action for the history: end it while this window is still whole, not from the board's
    // own destructor once Qt deletes the children.
    try {
        HMTagCanvas1->close();
    } catch (...) {
        OVLog::process(std::current_exception(), QStringLiteral("MainWindow.Destructor"), false);
    }
    HMTagCanvas1->PerformUserActionEvent = nullptr;
}

MainWindow& MainWindow::instance()
{
    return ImplicitWindow<MainWindow>::get();
}

MainWindow* MainWindow::existing()
{
    return ImplicitWindow<MainWindow>::existing();
}

void MainWindow::Open()
{
    setTitle(DesktopAppGlobals::framework().name());
    adoptFixedMenuItem(QStringLiteral("WindowMainMenu"));
    HMTagCanvas1->open();
    HMTagCanvas1->setFocus();
}

void MainWindow::Close()
{
    // Deselecting stores every moved or new item before the window goes.
    HMTagCanvas1->close();
}

void MainWindow::Perform(const std::shared_ptr<ovUserAction>& action)
{
    if (!action)
        return;
    action->Perform();
    myHistory->add(action);
}

void MainWindow::bindCanvasCommands()
{
    bindMenuHandler(QStringLiteral("EditUndo"), [this] {
        myHistory->undoLastAction();
        return true;
    });
    bindMenuHandler(QStringLiteral("EditRedo"), [this] {
        myHistory->redoLastAction();
        return true;
    });
    bindMenuHandler(QStringLiteral("Cleanup"), [this] {
        HMTagCanvas1->CleanUp();
        return true;
    });
    bindMenuHandler(QStringLiteral("RemoveOldTagsConfirm"), [this] {
        HMTagCanvas1->setFocus();
        HMTagCanvas1->RemoveOldTags();
        return true;
    });
    bindMenuHandler(QStringLiteral("SnapToGrid"), [this] {
        HMTagCanvas1->ToggleSnapToGrid();
        return true;
    });
    bindMenuHandler(QStringLiteral("TagNew"), [this] {
        HMTagCanvas1->setFocus();
        HMTagCanvas1->MakeNewTag();
        return true;
    });
    bindMenuHandler(QStringLiteral("TagsOff"), [] {
        const auto session = Models::Session();
        // Without a running slice every tag is off already.
        if (session->ActiveSlice())
            session->AllTagsOff();
        return true;
    });
}

void MainWindow::EnableMenuItems()
{
    if (!HMTagCanvas1->EditingLabel()) {
        if (const auto undo = barItem(*this, "EditMenu", "EditUndo")) {
            undo->setCaption(myHistory->NextUndoDescription());
            undo->setEnabled(myHistory->canUndo());
        }
        if (const auto redo = barItem(*this, "EditMenu", "EditRedo")) {
            redo->setCaption(myHistory->NextRedoDescription());
            redo->setEnabled(myHistory->CanRedo());
        }
    }
    // The old-tag remover does not exist yet: its command stays unavailable until it does.
    if (const auto removeOld = barItem(*this, "View", "RemoveOldTagsConfirm");
        removeOld && !HMTagCanvas::hasRemoverOpener())
        removeOld->setEnabled(false);
    HMTagCanvas1->EnableMenuItems();
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    if (!platform::Keyboard::commandKey() && TypeSelector::isTypeToSelectKey(event->text())) {
        HMTagCanvas1->setFocus();
        HMTagCanvas1->TypeToSelect(event->text());
    }
    OVSettingsWindow::keyPressEvent(event);
}
