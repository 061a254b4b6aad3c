#include "../shell/ShellFixture.h"
#include "core/OVFileTypes.h"
#include "mainwindow/MainWindow.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/OVFramework.h"
#include "tagboard/OVUserActionHistory.h"
#include "tracking/Models.h"

using namespace shelltest;

namespace {

// The main window opens its board and today's list on the data file, which the program's
// start-up makes reachable before any window opens; each test starts on a file of its own.
class MainWindowTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        OVFileTypes::_Initialize();
        Models::releaseAll();
    }
    void TearDown() override
    {
        ShellTest::TearDown();
        Models::releaseAll();
    }

    std::shared_ptr<OVUserActionHistory> history = std::make_shared<OVUserActionHistory>();
};

} // namespace

TEST_F(MainWindowTest, IsMadeOnFirstUseWithTheApplicationNameAndItsFixedItem)
{
    DesktopAppGlobals::framework().setName(QStringLiteral("Hourmark"));
    EXPECT_EQ(MainWindow::existing(), nullptr);
    MainWindow& window = MainWindow::instance(history);
    EXPECT_EQ(&MainWindow::instance(history), &window);
    EXPECT_EQ(MainWindow::existing(), &window);
    EXPECT_TRUE(window.isOpen());
    EXPECT_EQ(window.title(), QStringLiteral("Hourmark"));
    guitest::settle();
    // As wide as the slice editor needs beside today's list, and never narrower than designed.
    EXPECT_GE(window.minimumWidth(), 650);
    EXPECT_EQ(window.content()->size(), QSize(window.minimumWidth(), 326))
        << "the panes' area, under the menu bar and toolbar";
    EXPECT_EQ(window.minimumSize().height() - window.height(), 312 - 326);
    EXPECT_EQ(window.myMenuItem(), item(QStringLiteral("WindowMainMenu")));
    EXPECT_TRUE(windowListCaptions().isEmpty());
    ASSERT_NE(window.menuWidget(), nullptr) << "it shows the shared menu bar";
}

// With another document window open, closing the main window leaves the program reachable
// through that window's menu bar; closing the last one quits, as the application's auto-quit
// is on from its first NewDocument.
TEST_F(MainWindowTest, ClosingItBesideAnotherWindowDoesNotQuitAndTheWindowMenuBringsItBack)
{
    app.setAutoQuit(true);
    // What the application binds to the Window menu's Main Window item.
    app.bindMenuHandler(QStringLiteral("WindowMainMenu"), [this] {
        MainWindow::instance(history).bringToFront();
        return true;
    });
    QPointer<MainWindow> first = &MainWindow::instance(history);
    ProbeWindow* other = open(QStringLiteral("Other"));
    first->close();
    guitest::settle();
    EXPECT_FALSE(app.isQuitting());
    EXPECT_EQ(MainWindow::existing(), nullptr);

    guitest::activate(*other);
    app.updateMenus();
    EXPECT_TRUE(item(QStringLiteral("WindowMainMenu"))->isEnabled());
    item(QStringLiteral("WindowMainMenu"))->choose();
    ASSERT_NE(MainWindow::existing(), nullptr);
    EXPECT_TRUE(MainWindow::existing()->isOpen());
    EXPECT_EQ(platform::WindowList::front(), MainWindow::existing());

    other->close();
    MainWindow::existing()->close();
    guitest::settle();
    EXPECT_TRUE(app.isQuitting()) << "the last document window quits";
}
