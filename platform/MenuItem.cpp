#include "platform/MenuItem.h"

#include "platform/Application.h"
#include "platform/RuntimeException.h"
#include "platform/ShortcutText.h"
#include "platform/UnhandledException.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>

namespace platform {

namespace {
// Return, Enter and Backspace without a modifier belong to the control in focus: text fields
// edit with them, and the tag board's own key map acts on them. A menu item with such a
// shortcut shows it as text only, so it never takes the key from them.
bool isShownOnly(const QKeySequence& sequence)
{
    if (sequence.count() != 1)
        return false;
    const QKeyCombination combination = sequence[0];
    if (combination.keyboardModifiers() != Qt::NoModifier)
        return false;
    const Qt::Key key = combination.key();
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Backspace;
}
} // namespace

namespace {
const QString kSeparator = QStringLiteral("-");
} // namespace

namespace {
// Actions register their shortcuts with the running application; without one they cannot exist.
std::unique_ptr<QAction> makeAction()
{
    deref(qobject_cast<QGuiApplication*>(QCoreApplication::instance()),
          "application (menu items need a QApplication)");
    return std::make_unique<QAction>();
}
} // namespace

MenuItem::MenuItem(const QString& name, const QString& caption, const QString& shortcut)
    : m_name(name), m_madeCaption(caption), m_action(makeAction())
{
    // Shortcuts work in every window of ours that is not blocked by a modal window, as the
    // one menu bar of the original did; the command then goes to whichever window is in front.
    m_action->setShortcutContext(Qt::ApplicationShortcut);
    QObject::connect(m_action.get(), &QAction::triggered, m_action.get(), [this] {
        // The model, not Qt, decides the check mark.
        m_action->setChecked(m_checked);
        choose();
    });
    setCaption(caption);
    setShortcut(shortcut);
}

MenuItem::~MenuItem()
{
    for (const auto& child : m_children)
        child->m_parent = nullptr;
    if (!QCoreApplication::instance()) {
        // A menu kept in a module global outlives the QApplication; its widgets can no
        // longer be destroyed safely, and the process is ending anyway.
        (void)m_menu.release();
        (void)m_action.release();
        return;
    }
    m_action->setMenu(static_cast<QMenu*>(nullptr));
    m_menu.reset();
    m_action.reset();
}

void MenuItem::setCaption(const QString& caption)
{
    m_caption = caption;
    applyCaption();
}

bool MenuItem::isSeparator() const
{
    return m_caption == kSeparator;
}

void MenuItem::applyCaption()
{
    m_action->setSeparator(isSeparator());
    // A separator with text is a titled section to Qt, which some styles draw as a label.
    QString text = isSeparator() ? QString() : m_caption;
    // "&" marks a mnemonic for Qt; our captions mean the character itself.
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // A menu shows what follows a tab in the shortcut column.
    if (!isSeparator() && m_action->shortcut().isEmpty() && isShownOnly(m_keySequence))
        text += QLatin1Char('\t') + m_keySequence.toString(QKeySequence::NativeText);
    m_action->setText(text);
    if (m_menu)
        m_menu->setTitle(text);
}

void MenuItem::setShortcut(const QString& shortcut)
{
    m_shortcut = shortcut;
    m_keySequence = ShortcutText::toKeySequence(shortcut);
    applyShortcuts();
}

void MenuItem::setAlternateShortcuts(const QStringList& shortcuts)
{
    m_alternateShortcuts = shortcuts;
    applyShortcuts();
}

void MenuItem::applyShortcuts()
{
    // Parsed once here: every key press looks them up.
    m_keySequences.clear();
    if (!m_keySequence.isEmpty())
        m_keySequences.append(m_keySequence);
    for (const QString& text : m_alternateShortcuts) {
        const QKeySequence sequence = ShortcutText::toKeySequence(text);
        if (!sequence.isEmpty() && !m_keySequences.contains(sequence))
            m_keySequences.append(sequence);
    }
    // Qt shows the first of an action's shortcuts in the menu, so the item's own comes first;
    // an item whose own is only shown takes no key at all, or another would show in its place.
    QList<QKeySequence> taken;
    if (!isShownOnly(m_keySequence)) {
        for (const QKeySequence& sequence : m_keySequences) {
            if (!isShownOnly(sequence))
                taken.append(sequence);
        }
    }
    m_action->setShortcuts(taken);
    applyCaption();
}

void MenuItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    m_action->setEnabled(enabled);
}

void MenuItem::setChecked(bool checked)
{
    m_checked = checked;
    // Only a checked item is checkable, so Qt never flips a mark on its own.
    if (checked)
        m_action->setCheckable(true);
    m_action->setChecked(checked);
    if (!checked)
        m_action->setCheckable(false);
}

void MenuItem::setVisible(bool visible)
{
    m_visible = visible;
    m_action->setVisible(visible);
}

std::shared_ptr<MenuItem> MenuItem::item(int index) const
{
    if (index < 0 || index >= count())
        throw OutOfBoundsException(QStringLiteral("menu item index %1 out of bounds").arg(index));
    return m_children[static_cast<size_t>(index)];
}

int MenuItem::indexOf(const MenuItem* child) const
{
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i].get() == child)
            return static_cast<int>(i);
    }
    return -1;
}

void MenuItem::append(std::shared_ptr<MenuItem> child)
{
    const int end = child && child->m_parent == this ? count() - 1 : count();
    insert(end, std::move(child));
}

void MenuItem::insert(int index, std::shared_ptr<MenuItem> child)
{
    deref(child.get(), "menu item");
    if (child->isAncestorOrSelf(this))
        throw RuntimeException(QStringLiteral("a menu item cannot hold itself"));
    const int available = child->m_parent == this ? count() - 1 : count();
    if (index < 0 || index > available)
        throw OutOfBoundsException(QStringLiteral("menu item index %1 out of bounds").arg(index));
    if (MenuItem* oldParent = child->m_parent)
        oldParent->remove(child.get());
    child->m_parent = this;
    m_children.insert(m_children.begin() + index, std::move(child));
    childrenChanged();
}

void MenuItem::remove(int index)
{
    if (index < 0 || index >= count())
        throw OutOfBoundsException(QStringLiteral("menu item index %1 out of bounds").arg(index));
    detachChild(index);
}

void MenuItem::remove(const MenuItem* child)
{
    const int index = indexOf(child);
    if (index >= 0)
        detachChild(index);
}

void MenuItem::detachChild(qsizetype index)
{
    // Keep the child alive until the views have let go of its action.
    const std::shared_ptr<MenuItem> child = m_children[static_cast<size_t>(index)];
    m_children.erase(m_children.begin() + index);
    child->m_parent = nullptr;
    childrenChanged();
}

bool MenuItem::isAncestorOrSelf(const MenuItem* item) const
{
    for (const MenuItem* at = item; at; at = at->m_parent) {
        if (at == this)
            return true;
    }
    return false;
}

std::shared_ptr<MenuItem> MenuItem::child(const QString& name) const
{
    for (const auto& c : m_children) {
        if (c->m_name.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return nullptr;
}

std::shared_ptr<MenuItem> MenuItem::find(const QString& name) const
{
    for (const auto& c : m_children) {
        if (c->m_name.compare(name, Qt::CaseInsensitive) == 0)
            return c;
        if (auto below = c->find(name))
            return below;
    }
    return nullptr;
}

std::shared_ptr<MenuItem> MenuItem::requiredChild(const QString& name) const
{
    return required(child(name), name);
}

std::shared_ptr<MenuItem> MenuItem::requiredItem(const QString& name) const
{
    return required(find(name), name);
}

std::shared_ptr<MenuItem> MenuItem::required(std::shared_ptr<MenuItem> found, const QString& name) const
{
    if (found)
        return found;
    QString message = QStringLiteral("no menu item named ") + name;
    if (!m_name.isEmpty())
        message += QStringLiteral(" in ") + m_name;
    throw NilObjectException(message);
}

std::vector<std::shared_ptr<MenuItem>> MenuItem::descendants() const
{
    std::vector<std::shared_ptr<MenuItem>> all;
    for (const auto& c : m_children) {
        all.push_back(c);
        auto below = c->descendants();
        all.insert(all.end(), below.begin(), below.end());
    }
    return all;
}

void MenuItem::choose()
{
    // The command may drop the last other reference to this item (a Window-menu item whose
    // window went away); hold it for the duration when it is shared.
    const auto keepAlive = weak_from_this().lock();
    guardedCall(
        [this] {
            if (onAction())
                return;
            if (Application* app = Application::instance())
                app->dispatchMenuCommand(m_name);
        },
        "MenuItem.Action");
}

void MenuItem::beginMenuUpdate()
{
    setEnabled(m_autoEnable);
    guardedCall([this] { onEnableMenu(); }, "MenuItem.EnableMenu");
}

void MenuItem::ensureSubmenu()
{
    if (m_menu)
        return;
    m_menu = std::make_unique<QMenu>();
    m_menu->setTitle(m_action->text());
    // Items are enabled on demand, just before their menu opens.
    QObject::connect(m_menu.get(), &QMenu::aboutToShow, m_menu.get(), [] {
        if (Application* app = Application::instance())
            app->updateMenus();
    });
    m_action->setMenu(m_menu.get());
}

void MenuItem::childrenChanged()
{
    ensureSubmenu();
    for (QAction* shown : m_menu->actions())
        m_menu->removeAction(shown);
    for (const auto& c : m_children)
        m_menu->addAction(c->action());
}

} // namespace platform
