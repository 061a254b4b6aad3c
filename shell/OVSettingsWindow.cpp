/*
 * Keeps the display preference "WindowBounds" equal to the window's current bounds, refreshing it
 * on every move and resize around the subclass hooks.
 */
#include "shell/OVSettingsWindow.h"

#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "shell/WindowGeometry.h"

OVSettingsWindow::OVSettingsWindow(Kind kind, QWidget* parentWindow) : WindowMenuWindow(kind, parentWindow)
{
}

void OVSettingsWindow::storeBounds() const
{
    OVModelGlobals::displayPrefsModel()->setOVValue(QStringLiteral("WindowBounds"),
                                                    WindowGeometry::bounds(*this));
}

void OVSettingsWindow::onMoved()
{
    // Stored before the Moved hook, so a subclass reading the preference there sees the new
    // bounds.
    storeBounds();
    Moved();
}

void OVSettingsWindow::onResized()
{
    // The subclass redraws for its new size before the bounds are stored.
    Resized();
    storeBounds();
}
