#pragma once

#include "platform/MenuBar.h"

#include <memory>

// The basic menu bar of a desktop application: File, Edit, Window and Help with fixed item
// names, localisable captions and the usual shortcuts. The program makes one, which is the
// application's bar and every document window's; the product's menus are merged into it at
// launch, so it is the bar the user sees for the whole run. Code finds its items by name.
class OVBasicMenuBar final : public platform::MenuBar {
public:
    // Builds the four menus: File, Edit, Window, Help.
    OVBasicMenuBar();

    // The one shared bar, built on the first call.
    static std::shared_ptr<OVBasicMenuBar> instance();
    // Lets go of the shared instance; the next call to instance() builds a fresh one. The
    // product menus are merged into the basic bar once per application, so a new
    // application object needs both afresh.
    static void releaseInstance();
    // Whether the bar is the shared one; never builds it.
    static bool isInstance(const platform::MenuBar* bar);

    // Each appends one top-level menu with its items.
    void FileMenu();
    void EditMenu();
    void WindowMenu();
    void HelpMenu();
};
