#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QAction;
class QMenu;

namespace platform {

// One node of the menu model: a menu, an item or a separator (the caption "-"). Items are
// shared: a menu holds its children, and code keeps and moves items between menus by
// reference; an item stands in one menu at a time. Each item is shown through one QAction,
// so every menu bar that shows it shows the same state; an item with children carries its
// submenu on that action.
class MenuItem : public std::enable_shared_from_this<MenuItem> {
public:
    explicit MenuItem(const QString& name = {}, const QString& caption = {}, const QString& shortcut = {});
    virtual ~MenuItem();
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    const QString& caption() const { return m_caption; }
    void setCaption(const QString& caption);
    // The caption the item was made with, for code that put another in its place for a while
    // ("Undo Change Tag State") to give back.
    const QString& madeCaption() const { return m_madeCaption; }
    bool isSeparator() const;
    // The shortcut in the framework's text, kept as given ("Cmd+Shift+S", "cmd-T").
    const QString& shortcut() const { return m_shortcut; }
    void setShortcut(const QString& shortcut);
    QKeySequence keySequence() const { return m_keySequence; }
    // Further keys that choose the item, in the same text; the menu shows only the shortcut.
    void setAlternateShortcuts(const QStringList& shortcuts);
    // Every key sequence that chooses the item, the shown one first.
    const QList<QKeySequence>& keySequences() const { return m_keySequences; }

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isChecked() const { return m_checked; }
    void setChecked(bool checked);
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    // With automatic enabling on, each menu update starts the item enabled; with it off,
    // disabled; the enabling code along the chain then has the last word.
    bool autoEnable() const { return m_autoEnable; }
    void setAutoEnable(bool autoEnable) { m_autoEnable = autoEnable; }

    int count() const { return static_cast<int>(m_children.size()); }
    // Positions run from 0; out of range raises OutOfBoundsException.
    std::shared_ptr<MenuItem> item(int index) const;
    MenuItem* parent() const { return m_parent; }
    int indexOf(const MenuItem* child) const;
    // Inserting an item that stands in another menu takes it out of that menu first.
    void append(std::shared_ptr<MenuItem> child);
    void insert(int index, std::shared_ptr<MenuItem> child);
    void remove(int index);
    void remove(const MenuItem* child);
    // The direct child of that name, or nil; names compare without regard to case.
    std::shared_ptr<MenuItem> child(const QString& name) const;
    // The first item of that name at any depth below this one, in menu order, or nil.
    std::shared_ptr<MenuItem> find(const QString& name) const;
    // As child and find, for code that cannot go on without the item: a missing one raises
    // NilObjectException naming the item and this menu, where using nil would crash.
    std::shared_ptr<MenuItem> requiredChild(const QString& name) const;
    std::shared_ptr<MenuItem> requiredItem(const QString& name) const;
    // Every item below this one, depth first, in menu order.
    std::vector<std::shared_ptr<MenuItem>> descendants() const;

    QAction* action() const { return m_action.get(); }
    // The submenu that shows the children; null until the item has had a child.
    QMenu* submenu() const { return m_menu.get(); }

    // What choosing the item does: its own action first; unless that answers true, the
    // handlers bound to its name along the chain. Exceptions go to the unhandled hook.
    void choose();
    // One item's share of a menu update: automatic enabling, then its own hook.
    void beginMenuUpdate();

protected:
    // The item's own action; true ends the command there.
    virtual bool onAction() { return false; }
    // Raised for the item at each menu update, before the chain's enabling code.
    virtual void onEnableMenu() {}
    // The children changed; a menu refreshes its submenu, a menu bar its views.
    virtual void childrenChanged();

private:
    void detachChild(qsizetype index);
    std::shared_ptr<MenuItem> required(std::shared_ptr<MenuItem> found, const QString& name) const;
    bool isAncestorOrSelf(const MenuItem* item) const;
    void applyCaption();
    void applyShortcuts();
    void ensureSubmenu();

    QString m_name;
    QString m_caption;
    QString m_madeCaption;
    QString m_shortcut;
    QKeySequence m_keySequence;
    QStringList m_alternateShortcuts;
    QList<QKeySequence> m_keySequences;
    bool m_enabled = true;
    bool m_checked = false;
    bool m_visible = true;
    bool m_autoEnable = true;
    MenuItem* m_parent = nullptr;
    std::vector<std::shared_ptr<MenuItem>> m_children;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QAction> m_action;
};

} // namespace platform
