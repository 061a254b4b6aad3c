#pragma once

#include "platform/MenuBar.h"

#include <memory>

// The product's own menus: File, Tag, View, and Extra, which holds single items. They are
// built once in this bar, which is never shown itself: at launch the application takes menus
// and items out of it by name and merges them into the shared basic menu bar, and the tag
// canvas takes its contextual menu's items from it.
class HMMenus final : public platform::MenuBar {
public:
    // Builds File, Tag, View and Extra, in this order.
    HMMenus();

    // The one instance, built on the first call.
    static std::shared_ptr<HMMenus> instance();
    // Lets go of the shared instance; the next call to instance() builds a fresh one. The
    // product menus are merged into the basic bar once per application, so a new
    // application object needs both afresh.
    static void releaseInstance();

    void FileMenu();
    void Tag();
    void View();
    void Extra();
};
