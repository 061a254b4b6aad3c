/*
 * Checks how menu items become enabled from handlers bound along the command chain: the
 * application, the active window and the control that has the focus. A command is enabled after
 * updateMenus when a handler for its name is bound anywhere on that chain. Code set in
 * whenEnablingMenus can still turn items off, and an item with automatic enabling off ignores
 * bindings altogether.
 */
#include "ShellFixture.h"
#include "shell/CommandMenuItem.h"

#include <QWidget>

using namespace shelltest;

namespace {

// A control that answers menu commands while it has the focus. It is no text field: while one
// has the keyboard, the editing commands are the field's own.
class CommandField final : public QWidget, public platform::MenuCommandTarget {
public:
    // Strong focus lets setFocus give this control the keyboard, which is what puts it on the
    // command chain.
    explicit CommandField(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }
};

} // namespace

using CommandMenuItemTest = ShellTest;

TEST_F(CommandMenuItemTest, ACommandNothingAnswersStaysDisabled)
{
    ProbeWindow* window = open(QStringLiteral("Doc"));
    guitest::activate(*window);
    // Enabling is recomputed only on updateMenus, so each test calls it after changing focus or
    // bindings.
    app.updateMenus();
    for (const char* name :
         {"EditUndo", "EditCopy", "EditPreferences", "WindowLogMenu", "GoRequiresInternet"})
        EXPECT_FALSE(item(QString::fromUtf8(name))->isEnabled()) << name;
    // These items are enabled while a window is active even though the test binds nothing for
    // them.
    for (const char* name : {"FileClose", "WindowMinimize", "HelpWithWindowMenu", "WindowMenu", "EditMenu"})
        EXPECT_TRUE(item(QString::fromUtf8(name))->isEnabled()) << name;
}

TEST_F(CommandMenuItemTest, ABoundCommandIsEnabledWhereverItSitsOnTheChain)
{
    ProbeWindow* window = open(QStringLiteral("Doc"));
    auto* field = new CommandField(window->content());
    field->show();
    guitest::activate(*window);
    field->setFocus();
    // Processing events delivers the focus change before the menus are recomputed.
    QCoreApplication::processEvents();

    // Bound in lower case, yet it enables "EditPreferences": command names are matched without
    // regard to case.
    app.bindMenuHandler(QStringLiteral("editpreferences"), [] { return true; });
    window->bindMenuHandler(QStringLiteral("EditUndo"), [] { return true; });
    field->bindMenuHandler(QStringLiteral("EditCopy"), [] { return true; });
    app.updateMenus();
    for (const char* name : {"EditPreferences", "EditUndo", "EditCopy"})
        EXPECT_TRUE(item(QString::fromUtf8(name))->isEnabled()) << name;

    // The chain's enabling code still has the last word.
    app.whenEnablingMenus = [this] { item(QStringLiteral("EditPreferences"))->setEnabled(false); };
    app.updateMenus();
    EXPECT_FALSE(item(QStringLiteral("EditPreferences"))->isEnabled());
    app.whenEnablingMenus = nullptr;

    // Without the focus the field leaves the chain, so its binding for EditCopy no longer enables
    // anything.
    field->clearFocus();
    app.updateMenus();
    EXPECT_FALSE(item(QStringLiteral("EditCopy"))->isEnabled()) << "a control off the chain does not count";
}

TEST_F(CommandMenuItemTest, WithoutAnyWindowOnlyTheApplicationsCommandsAreLive)
{
    app.bindMenuHandler(QStringLiteral("WindowMainMenu"), [] { return true; });
    app.updateMenus();
    EXPECT_TRUE(item(QStringLiteral("WindowMainMenu"))->isEnabled());
    EXPECT_FALSE(item(QStringLiteral("FileClose"))->isEnabled());
    EXPECT_FALSE(item(QStringLiteral("WindowZoom"))->isEnabled());
}

TEST_F(CommandMenuItemTest, AnItemWithoutAutomaticEnablingIsNeverEnabledByIt)
{
    auto slice =
        std::make_shared<CommandMenuItem>(QStringLiteral("EditSlice"), QStringLiteral("Edit Current Slice"));
    slice->setAutoEnable(false);
    item(QStringLiteral("EditMenu"))->append(slice);
    app.bindMenuHandler(QStringLiteral("EditSlice"), [] { return true; });
    app.updateMenus();
    EXPECT_FALSE(slice->isEnabled());
    // The added item is taken off the Edit menu again so the menu is left as the test found it.
    item(QStringLiteral("EditMenu"))->remove(slice.get());
}
