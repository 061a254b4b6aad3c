#pragma once

#include "shell/WindowMenuWindow.h"

// A window that the Window menu lists through a fixed item of its own, and that writes its
// bounds into the display preferences ("WindowBounds") whenever it is moved or resized.
class OVSettingsWindow : public WindowMenuWindow {
    Q_OBJECT
public:
    explicit OVSettingsWindow(Kind kind = Kind::Document, QWidget* parentWindow = nullptr);

protected:
    // Hooks for subclasses: after the bounds are stored on a move, before on a resize.
    virtual void Moved() {}
    virtual void Resized() {}

    bool AlwaysInMenu() final { return true; }
    void onMoved() final;
    void onResized() final;

private:
    void storeBounds() const;
};
