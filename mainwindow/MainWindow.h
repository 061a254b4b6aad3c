#pragma once

#include "shell/OVSettingsWindow.h"

#include <memory>

class HMTagCanvas;
class OVUserActionHistory;
class ovUserAction;

// The main window, where time is tracked: its title (the application name), its size, the
// shared menu bar and the Window menu's "Main Window" item as its own, and the tag board of
// the view "MainView", which follows the running slice and whose undoable changes go to the
// window's undo history (Edit > Undo and Redo). Today's list and the slice editor come later.
class MainWindow final : public OVSettingsWindow {
    Q_OBJECT
public:
    MainWindow();
    ~MainWindow() override;

    // The implicit instance: made and shown on the first reference, and made anew after the
    // previous window has closed.
    static MainWindow& instance();
    // The open main window, or nullptr; never makes one.
    static MainWindow* existing();

    HMTagCanvas* tagCanvas() const { return HMTagCanvas1; }
    OVUserActionHistory& history() const { return *myHistory; }
    // Performs the action, then records it; an action that fails is not recorded.
    void Perform(const std::shared_ptr<ovUserAction>& action);

protected:
    void Open() override;
    void Close() override;
    void EnableMenuItems() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void bindCanvasCommands();

    std::unique_ptr<OVUserActionHistory> myHistory;
    HMTagCanvas* HMTagCanvas1 = nullptr; // a child widget
};
