#pragma once

#include "platform/MenuItem.h"

#include <QPointer>

#include <vector>

class QMenuBar;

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

protected:
    void childrenChanged() override;

private:
    void fill(QMenuBar& view) const;

    std::vector<QPointer<QMenuBar>> m_views;
};

} // namespace platform
