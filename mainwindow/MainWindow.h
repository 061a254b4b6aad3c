#pragma once

#include "shell/OVSettingsWindow.h"

// The main window, where time is tracked. For now it is the bare window: its title (the
// application name), its size, the shared menu bar and the Window menu's "Main Window" item
// as its own; the tag board, today's list and the slice editor come later.
class MainWindow final : public OVSettingsWindow {
    Q_OBJECT
public:
    MainWindow();

    // The implicit instance: made and shown on the first reference, and made anew after the
    // previous window has closed.
    static MainWindow& instance();
    // The open main window, or nullptr; never makes one.
    static MainWindow* existing();

protected:
    void Open() override;
};
