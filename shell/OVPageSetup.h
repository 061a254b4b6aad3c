#pragma once

#include "platform/FolderItem.h"
#include "platform/PageSetup.h"

class QWidget;

// The application's page setup, kept across runs in "Printing.xpref" in the preferences
// folder: read once when it is made, written each time the user confirms the dialog.
class OVPageSetup final {
public:
    // Loads the saved setup when the file exists and is not empty; otherwise keeps the
    // printing system's defaults. A file that cannot be read, is no regular file or is far
    // too long for a setup is kept aside, and the log says so.
    OVPageSetup();

    const platform::PageSetup& setup() const { return m_setup; }
    platform::PageSetup& setup() { return m_setup; }

    // Runs the page-setup dialog over the parent window, or on its own without one, and
    // saves when the user confirms; cancel writes nothing.
    void showDialog(QWidget* parent = nullptr);

    // "Printing.xpref" in the preferences folder.
    static platform::FolderItem file();

protected:
    // Writes the setup to the file safely: a failed write leaves the old file whole and
    // raises IOException.
    void save() const;

private:
    platform::PageSetup m_setup;
};
