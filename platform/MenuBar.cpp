#include "platform/MenuBar.h"

#include <QAction>
#include <QMenuBar>

#include <algorithm>

namespace platform {

MenuBar::MenuBar(const QString& name) : MenuItem(name) {}

MenuBar::~MenuBar()
{
    for (const auto& view : m_views) {
        if (view)
            view->clear();
    }
}

void MenuBar::showIn(QMenuBar& view)
{
    if (!isShownIn(view))
        m_views.emplace_back(&view);
    fill(view);
}

void MenuBar::stopShowingIn(QMenuBar& view)
{
    std::erase_if(m_views, [&](const QPointer<QMenuBar>& v) { return v.isNull() || v == &view; });
    view.clear();
}

bool MenuBar::isShownIn(const QMenuBar& view) const
{
    return std::any_of(m_views.begin(), m_views.end(), [&](const QPointer<QMenuBar>& v) { return v == &view; });
}

void MenuBar::childrenChanged()
{
    std::erase_if(m_views, [](const QPointer<QMenuBar>& v) { return v.isNull(); });
    for (const auto& view : m_views)
        fill(*view);
}

void MenuBar::fill(QMenuBar& view) const
{
    // The bar's actions belong to the model, so clearing only lets go of them.
    view.clear();
    for (int i = 0; i < count(); ++i)
        view.addAction(item(i)->action());
}

} // namespace platform
