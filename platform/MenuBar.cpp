/*
 * Keeps two lists, both of QPointers: the QMenuBars that show the model's top-level menus, and the
 * windows that carry those menus as undrawn actions so their shortcuts work. An entry whose bar or
 * window was destroyed elsewhere turns null and is pruned at the next change. When the children
 * change, every bar is refilled, and every carrier swaps the menus recorded in m_carried for the
 * current ones.
 */
#include "platform/MenuBar.h"

#include <QAction>
#include <QMenuBar>
#include <QWidget>
#include <algorithm>

namespace platform {

MenuBar::MenuBar(const QString& name) : MenuItem(name)
{
}

MenuBar::~MenuBar()
{
    // Bars and windows may outlive the bar, so each one still alive is left without its menus;
    // null entries are ones already destroyed.
    for (const auto& view : m_views) {
        if (view)
            view->clear();
    }
    for (const auto& window : m_carriers) {
        if (window)
            uncarry(*window);
    }
}

void MenuBar::showIn(QMenuBar& view)
{
    // Showing in the same bar twice keeps a single entry but refills it.
    if (!isShownIn(view))
        m_views.emplace_back(&view);
    fill(view);
}

void MenuBar::stopShowingIn(QMenuBar& view)
{
    // Also drops entries whose bar was destroyed meanwhile.
    std::erase_if(m_views, [&](const QPointer<QMenuBar>& v) { return v.isNull() || v == &view; });
    view.clear();
}

bool MenuBar::isShownIn(const QMenuBar& view) const
{
    return std::any_of(m_views.begin(), m_views.end(),
                       [&](const QPointer<QMenuBar>& v) { return v == &view; });
}

void MenuBar::carryIn(QWidget& window)
{
    if (isCarriedIn(window))
        return;
    m_carriers.emplace_back(&window);
    window.addActions(menuActions());
}

void MenuBar::stopCarryingIn(QWidget& window)
{
    if (!isCarriedIn(window))
        return;
    std::erase_if(m_carriers, [&](const QPointer<QWidget>& w) { return w.isNull() || w == &window; });
    // Removes the menus recorded at the last change, not the current ones.
    uncarry(window);
}

bool MenuBar::isCarriedIn(const QWidget& window) const
{
    return std::any_of(m_carriers.begin(), m_carriers.end(),
                       [&](const QPointer<QWidget>& w) { return w == &window; });
}

void MenuBar::uncarry(QWidget& window) const
{
    for (const QPointer<QAction>& action : m_carried) {
        if (action)
            window.removeAction(action);
    }
}

QList<QAction*> MenuBar::menuActions() const
{
    QList<QAction*> actions;
    for (int i = 0; i < count(); ++i)
        actions << item(i)->action();
    return actions;
}

void MenuBar::childrenChanged()
{
    std::erase_if(m_views, [](const QPointer<QMenuBar>& v) { return v.isNull(); });
    // The pruning just above leaves only live bars to dereference here.
    for (const auto& view : m_views)
        fill(*view);
    std::erase_if(m_carriers, [](const QPointer<QWidget>& w) { return w.isNull(); });
    const QList<QAction*> menus = menuActions();
    for (const auto& window : m_carriers) {
        // Each carrier first drops the menus recorded at the last change, so a menu taken out of
        // the bar stops answering shortcuts there.
        uncarry(*window);
        window->addActions(menus);
    }
    // Rebuilt only after the loop, because uncarry reads the old list.
    m_carried.clear();
    for (QAction* menu : menus)
        m_carried << menu;
}

void MenuBar::fill(QMenuBar& view) const
{
    // The bar's actions belong to the model, so clearing only lets go of them.
    view.clear();
    view.addActions(menuActions());
}

} // namespace platform
