/*
 * Keeps command handlers keyed by the case-folded item name, so binding, unbinding, lookup and
 * dispatch agree on names that differ only in case. Binding a name again replaces its handler.
 */
#include "platform/MenuCommandTarget.h"

namespace platform {

namespace {
QString fold(const QString& name)
{
    return name.toCaseFolded();
}
} // namespace

MenuCommandTarget::~MenuCommandTarget() = default;

void MenuCommandTarget::bindMenuHandler(const QString& itemName, Handler handler)
{
    m_handlers.insert(fold(itemName), std::move(handler));
}

void MenuCommandTarget::unbindMenuHandler(const QString& itemName)
{
    m_handlers.remove(fold(itemName));
}

bool MenuCommandTarget::hasMenuHandler(const QString& itemName) const
{
    return m_handlers.contains(fold(itemName));
}

bool MenuCommandTarget::handleMenuCommand(const QString& itemName)
{
    const auto it = m_handlers.constFind(fold(itemName));
    // An empty handler bound under a name counts as none.
    if (it == m_handlers.constEnd() || !*it)
        return false;
    // The handler may unbind itself (or destroy its owner's table); run a copy.
    const Handler handler = *it;
    return handler();
}

} // namespace platform
