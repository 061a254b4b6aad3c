#pragma once

#include "platform/MenuItem.h"

#include <QPointer>
#include <vector>

class QAction;
class QMenuBar;
class QWidget;

namespace platform {

// A menu bar of the model: a menu item whose children are the top-level menus. It is built
// once and shown in any number of windows' QMenuBars, which follow every later change.
class MenuBar : public MenuItem {
public:
    explicit MenuBar(const QString& name = {});
    ~MenuBar() override;

    void showIn(QMenuBar& view);
    void stopShowingIn(QMenuBar& view);
    bool isShownIn(const QMenuBar& view) const;

    // A window that shows no bar still answers the items' shortcuts: it carries the bar's
    // menus as actions of its own, which nothing draws, and Qt finds each item's shortcut
    // through them while that window is in front, whatever other window shows a bar.
    void carryIn(QWidget& window);
    void stopCarryingIn(QWidget& window);
    bool isCarriedIn(const QWidget& window) const;

protected:
    void childrenChanged() override;

private:
    void fill(QMenuBar& view) const;
    QList<QAction*> menuActions() const;
    void uncarry(QWidget& window) const;

    std::vector<QPointer<QMenuBar>> m_views;
    std::vector<QPointer<QWidget>> m_carriers;
    // The menus the carriers hold: the bar's own since its last change.
    QList<QPointer<QAction>> m_carried;
};

} // namespace platform
