#pragma once

#include <QString>
#include <memory>

namespace platform {
class MenuItem;
}

// What the menu bars' builders share: a top-level menu, a command item and a separator, each
// made with automatic enabling on.
namespace MenuBuilder {

// Appends a top-level menu with no shortcut to the bar.
std::shared_ptr<platform::MenuItem> appendMenu(platform::MenuItem& bar, const QString& name,
                                               const QString& caption);
std::shared_ptr<platform::MenuItem> command(const QString& name, const QString& caption,
                                            const QString& shortcut = {});
std::shared_ptr<platform::MenuItem> separator(const QString& name);

} // namespace MenuBuilder
