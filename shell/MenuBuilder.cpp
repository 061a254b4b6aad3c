/*
 * Makes menu items as shared pointers: plain MenuItems for top-level menus and separators, and
 * CommandMenuItems for commands so their enabling follows the command chain.
 */
#include "shell/MenuBuilder.h"

#include "platform/MenuItem.h"
#include "shell/CommandMenuItem.h"

namespace MenuBuilder {

std::shared_ptr<platform::MenuItem> appendMenu(platform::MenuItem& bar, const QString& name,
                                               const QString& caption)
{
    auto menu = std::make_shared<platform::MenuItem>(name, caption);
    bar.append(menu);
    return menu;
}

std::shared_ptr<platform::MenuItem> command(const QString& name, const QString& caption,
                                            const QString& shortcut)
{
    return std::make_shared<CommandMenuItem>(name, caption, shortcut);
}

std::shared_ptr<platform::MenuItem> separator(const QString& name)
{
    // Set apart from other plain items only by its "-" caption.
    return std::make_shared<platform::MenuItem>(name, QStringLiteral("-"));
}

} // namespace MenuBuilder
