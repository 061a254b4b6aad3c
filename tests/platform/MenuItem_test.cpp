/*
 * Tests the menu model: a MenuBar holds trees of MenuItem objects by shared_ptr, finds them by
 * name without regard to case, rearranges them by index, and shows them in QMenuBar views through
 * QActions that all the views share. The fixture builds a fresh three-menu tree for each test. The
 * helpers turn a menu's direct children, or a view's actions, into lists of texts to compare.
 */
#include "platform/MenuBar.h"
#include "platform/MenuItem.h"
#include "platform/RuntimeException.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <functional>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Caption and shortcut default to empty, so a bare name is enough where only placement matters.
std::shared_ptr<MenuItem> item(const char* name, const char* caption = "", const char* shortcut = "")
{
    return std::make_shared<MenuItem>(QString::fromUtf8(name), QString::fromUtf8(caption),
                                      QString::fromUtf8(shortcut));
}

// Only direct children are listed, through count and item, so a nested menu shows up as its own
// name.
QStringList namesOf(const MenuItem& menu)
{
    QStringList names;
    for (int i = 0; i < menu.count(); ++i)
        names << menu.item(i)->name();
    return names;
}

// Reads back what a Qt view actually shows, to compare it with the model.
QStringList textsOf(const QList<QAction*>& actions)
{
    QStringList texts;
    for (const QAction* action : actions)
        texts << action->text();
    return texts;
}

// File (FileNew, FileSave), Edit (EditUndo, Sub (EditSlice, menuAlertBetas)), Window
class MenuModelTest : public ::testing::Test {
protected:
    // Items are appended before their menu is nested, so the tree is complete by the time any test
    // body runs.
    void SetUp() override
    {
        file->append(item("FileNew", "New...", "Cmd+N"));
        file->append(item("FileSave", "Save", "Cmd+S"));
        sub->append(item("EditSlice", "Edit Current Slice"));
        sub->append(item("menuAlertBetas", "Look for Beta Versions"));
        edit->append(item("EditUndo", "Undo"));
        edit->append(sub);
        bar->append(file);
        bar->append(edit);
        bar->append(window);
    }

    // The menus are kept as members so tests can reach inner menus directly instead of through
    // find.
    std::shared_ptr<MenuBar> bar = std::make_shared<MenuBar>();
    std::shared_ptr<MenuItem> file = item("FileMenu", "File");
    std::shared_ptr<MenuItem> edit = item("EditMenu", "Edit");
    std::shared_ptr<MenuItem> sub = item("Sub", "More");
    std::shared_ptr<MenuItem> window = item("WindowMenu", "Window");
};

TEST_F(MenuModelTest, FindSearchesEveryDepthWithoutRegardToCase)
{
    // Found two levels down, though the case differs from the stored "menuAlertBetas".
    ASSERT_NE(bar->find(QStringLiteral("MenuAlertBetas")), nullptr);
    EXPECT_EQ(bar->find(QStringLiteral("MenuAlertBetas"))->caption(),
              QStringLiteral("Look for Beta Versions"));
    // find hands back the same shared_ptr the menu holds, so pointer equality holds.
    EXPECT_EQ(bar->find(QStringLiteral("filesave")), file->item(1));
    EXPECT_EQ(bar->find(QStringLiteral("editmenu")), edit);
    EXPECT_EQ(bar->find(QStringLiteral("Missing")), nullptr);
    // child looks only one level down.
    EXPECT_EQ(bar->child(QStringLiteral("view")), nullptr);
    // child ignores case as find does but stops at direct children, so the grandchild FileSave is
    // null.
    EXPECT_EQ(bar->child(QStringLiteral("EDITMENU")), edit);
    EXPECT_EQ(bar->child(QStringLiteral("FileSave")), nullptr);
    EXPECT_EQ(edit->child(QStringLiteral("sub"))->child(QStringLiteral("editslice"))->name(),
              QStringLiteral("EditSlice"));
}

// Code that cannot do without an item is told which one is missing, where a nil item would
// crash it.
TEST_F(MenuModelTest, ARequiredItemThatIsMissingRaisesWithItsName)
{
    EXPECT_EQ(bar->requiredItem(QStringLiteral("menualertbetas")),
              sub->child(QStringLiteral("menuAlertBetas")));
    EXPECT_EQ(bar->requiredChild(QStringLiteral("editmenu")), edit);
    // Any exception other than NilObjectException escapes the lambda and fails the test; no
    // exception at all yields a text that cannot match.
    const auto message = [](const std::function<void()>& lookUp) {
        try {
            lookUp();
        } catch (const NilObjectException& missing) {
            return missing.message();
        }
        return QStringLiteral("nothing raised");
    };
    // For requiredItem the message names the missing item; for requiredChild it also names the
    // menu that was searched.
    EXPECT_EQ(message([this] { bar->requiredItem(QStringLiteral("EditSlice2")); }),
              QStringLiteral("no menu item named EditSlice2"));
    EXPECT_EQ(message([this] { edit->requiredChild(QStringLiteral("EditSlice")); }),
              QStringLiteral("no menu item named EditSlice in EditMenu"))
        << "a child looks one level down only";
}

TEST_F(MenuModelTest, FindTakesTheFirstInMenuOrder)
{
    // Both names differ only in case, and both sit two levels down; File comes before Window in
    // the bar, so its item wins.
    window->append(item("Twice", "in Window"));
    file->insert(0, item("twice", "in File"));
    EXPECT_EQ(bar->find(QStringLiteral("TWICE"))->caption(), QStringLiteral("in File"));
}

TEST_F(MenuModelTest, InsertAndRemoveAtAnIndex)
{
    auto view = item("View", "View");
    // Index 2 places View before WindowMenu, and the bar becomes its parent.
    bar->insert(2, view);
    EXPECT_EQ(namesOf(*bar), (QStringList{"FileMenu", "EditMenu", "View", "WindowMenu"}));
    EXPECT_EQ(view->parent(), bar.get());
    // Removing File clears its parent and takes its whole subtree out of the bar's reach.
    bar->remove(0);
    EXPECT_EQ(namesOf(*bar), (QStringList{"EditMenu", "View", "WindowMenu"}));
    EXPECT_EQ(file->parent(), nullptr);
    EXPECT_EQ(bar->find(QStringLiteral("FileSave")), nullptr) << "a removed menu takes its items along";
    // Appended after EditMenu, View and WindowMenu, File lands at index 3.
    bar->append(file);
    EXPECT_EQ(bar->indexOf(file.get()), 3);
}

TEST_F(MenuModelTest, AnItemStandsInOneMenuAtATime)
{
    auto slice = sub->child(QStringLiteral("EditSlice"));
    // Appending an item that already sits in another menu moves it rather than sharing it.
    edit->append(slice);
    EXPECT_EQ(namesOf(*sub), (QStringList{"menuAlertBetas"}));
    EXPECT_EQ(namesOf(*edit), (QStringList{"EditUndo", "Sub", "EditSlice"}));
    EXPECT_EQ(slice->parent(), edit.get());
    // Moving within the same menu.
    edit->insert(0, slice);
    // Inserting slice at 0 while it is already in edit moves it to the front rather than adding a
    // second copy.
    EXPECT_EQ(namesOf(*edit), (QStringList{"EditSlice", "EditUndo", "Sub"}));
}

TEST_F(MenuModelTest, BadPositionsRaiseAndChangeNothing)
{
    // With three menus, insert accepts positions 0 to 3, while remove and item accept 0 to 2.
    EXPECT_THROW(bar->insert(4, item("Late")), OutOfBoundsException);
    EXPECT_THROW(bar->insert(-1, item("Early")), OutOfBoundsException);
    EXPECT_THROW(bar->remove(3), OutOfBoundsException);
    EXPECT_THROW(bar->item(3), OutOfBoundsException);
    // Moving an item within its menu to a place past the end leaves it where it was.
    EXPECT_THROW(bar->insert(3, file), OutOfBoundsException);
    // None of the failed calls above changed the order.
    EXPECT_EQ(namesOf(*bar), (QStringList{"FileMenu", "EditMenu", "WindowMenu"}));
    // sub sits inside edit, so holding edit would make a cycle.
    EXPECT_THROW(sub->append(edit), RuntimeException) << "a menu cannot hold its own parent";
    EXPECT_THROW(bar->append(nullptr), NilObjectException);
    // Removing an item the bar does not hold does nothing and raises nothing.
    bar->remove(item("Stranger").get());
    EXPECT_EQ(bar->count(), 3);
}

TEST_F(MenuModelTest, EveryMenuBarViewFollowsTheModel)
{
    // Two views of one model: each change made after showIn must reach both.
    QMenuBar first;
    QMenuBar second;
    bar->showIn(first);
    bar->showIn(second);
    // After Tag goes in at index 1 and Window is removed, both bars read File, Tag, Edit.
    bar->insert(1, item("Tag", "Tag"));
    bar->remove(bar->indexOf(window.get()));
    for (const QMenuBar* view : {&first, &second})
        EXPECT_EQ(textsOf(view->actions()), (QStringList{"File", "Tag", "Edit"}));

    // The same actions everywhere: a state set once shows in both bars.
    file->setEnabled(false);
    EXPECT_FALSE(first.actions()[0]->isEnabled());
    EXPECT_EQ(first.actions()[0], second.actions()[0]);

    // File holds items, so it has a QMenu whose actions can be checked below.
    ASSERT_NE(file->submenu(), nullptr);
    // A separator is a plain line: a separator with text is a titled section to Qt, which
    // some styles draw as a label.
    const auto separator = item("Sep", "-");
    file->insert(1, separator);
    // The separator's action has empty text even though the model keeps "-".
    EXPECT_EQ(textsOf(file->submenu()->actions()), (QStringList{"New...", "", "Save"}));
    EXPECT_TRUE(file->submenu()->actions()[1]->isSeparator());
    EXPECT_TRUE(separator->isSeparator());
    EXPECT_EQ(separator->caption(), QStringLiteral("-")) << "the model keeps its caption";

    // Once second stops showing the bar, its actions are gone and later changes reach only first,
    // which ends up with 4 actions.
    bar->stopShowingIn(second);
    bar->append(window);
    EXPECT_EQ(first.actions().size(), 4);
    EXPECT_TRUE(second.actions().isEmpty());
}

TEST_F(MenuModelTest, ItemStateReachesItsAction)
{
    auto save = bar->find(QStringLiteral("FileSave"));
    // The model keeps the caption as given; only the action's text doubles the ampersand.
    save->setCaption(QStringLiteral("Save & Close"));
    EXPECT_EQ(save->action()->text(), QStringLiteral("Save && Close")) << "& is a character, not a mnemonic";
    EXPECT_EQ(save->caption(), QStringLiteral("Save & Close"));
    EXPECT_EQ(save->action()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    // shortcut() returns the text as given, while the action gets the parsed key sequence, here
    // Ctrl+T.
    save->setShortcut(QStringLiteral("cmd-T"));
    EXPECT_EQ(save->shortcut(), QStringLiteral("cmd-T"));
    EXPECT_EQ(save->action()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
    // Return and Backspace stay with the control in focus: shown in the menu, never taken.
    for (const char* bare : {"return", "bksp"}) {
        // These keys get no action shortcut; the native text of the key is added after a tab so
        // the menu still shows it.
        save->setShortcut(QString::fromLatin1(bare));
        EXPECT_TRUE(save->action()->shortcut().isEmpty()) << bare;
        EXPECT_EQ(save->action()->text(),
                  QStringLiteral("Save && Close\t") + save->keySequence().toString(QKeySequence::NativeText));
    }
    // A normal shortcut again removes the tab and key text from the caption.
    save->setShortcut(QStringLiteral("cmd-T"));
    EXPECT_EQ(save->action()->text(), QStringLiteral("Save && Close"));

    save->setVisible(false);
    EXPECT_FALSE(save->action()->isVisible());
    save->setChecked(true);
    EXPECT_TRUE(save->action()->isChecked());
    // Choosing a checked item does not clear its mark; only code does.
    save->action()->trigger();
    EXPECT_TRUE(save->isChecked());
    EXPECT_TRUE(save->action()->isChecked());
    save->setChecked(false);
    save->action()->trigger();
    EXPECT_FALSE(save->action()->isChecked());
}

TEST_F(MenuModelTest, AutomaticEnablingDecidesTheStartOfEachUpdate)
{
    // Before the update, undo is disabled and slice enabled by hand. beginMenuUpdate on every
    // descendant, nested ones included, then enables the auto-enabling undo and disables slice,
    // whatever state each had.
    auto slice = bar->find(QStringLiteral("EditSlice"));
    auto undo = bar->find(QStringLiteral("EditUndo"));
    slice->setAutoEnable(false);
    undo->setEnabled(false);
    slice->setEnabled(true);
    for (const auto& each : bar->descendants())
        each->beginMenuUpdate();
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(slice->isEnabled());
}

} // namespace
