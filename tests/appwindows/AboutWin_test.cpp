/*
 * Tests the About window: its texts built from the application name, the build version, the system
 * name and the wall-clock year, its fixed size and layout, its links to the application server and
 * what happens when one can't be opened, the version check a press starts, and a fresh window
 * after closing. The fixture pins a virtual clock, the framework's name and a set version, and
 * records each checkVersion call in checks, while HelpFixture records opened addresses and message
 * boxes. open() goes through AboutWin::instance, the one shared window, and lets pending events
 * run so the window is laid out before a test reads it.
 */
#include "AppWindowsFixture.h"
#include "appwindows/AboutWin.h"
#include "controls/URLCanvas.h"
#include "core/OVOSVersion.h"
#include "platform/Clock.h"
#include "platform/GuiTestSupport.h"
#include "platform/VirtualClock.h"
#include "shell/App.h"
#include "shell/BuildSettings.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/OVFramework.h"
#include "shell/OVUpgradeManager.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QWindow>
#include <cmath>

namespace {

// The about window of an application object whose version check only counts, with every
// address it hands the system recorded.
class AboutWinTest : public appwindowstest::HelpFixture {
protected:
    void SetUp() override
    {
        HelpFixture::SetUp();
        clock->setWallClock(QDateTime(QDate(2031, 6, 1), QTime(12, 0)));
        platform::Clock::install(clock);
        app = std::make_unique<App>();
        // Each check only records whether it was asked for explicitly.
        app->services().checkVersion = [this](bool explicitly) { checks << explicitly; };
        DesktopAppGlobals::framework().setName(QStringLiteral("Hourmark"));
        // The window's version line shows only the first three parts of this version, "1.3.2".
        BuildSettings::setVersion(BuildSettings::Version{1, 3, 2, 3, 0});
        // Reset on both sides so no earlier test's upgrade state carries over.
        OVUpgradeManager::reset();
    }
    void TearDown() override
    {
        // The window is a shared instance, so it is deleted here or the next test would get it
        // back.
        if (AboutWin* window = AboutWin::existing())
            delete window;
        app.reset();
        OVUpgradeManager::reset();
        BuildSettings::setVersion(std::nullopt);
        DesktopAppGlobals::framework().setName(QStringLiteral("Unknown Application"));
        platform::Clock::install(nullptr);
        HelpFixture::TearDown();
    }

    AboutWin& open()
    {
        AboutWin& window = AboutWin::instance();
        // Letting events run gives the window its laid-out geometry and its first-turn state.
        QApplication::processEvents();
        return window;
    }

    // Installed as the platform clock, so advance() drives the window's later turns.
    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    std::unique_ptr<App> app;
    QList<bool> checks;
};

TEST_F(AboutWinTest, ShowsNameVersionSystemAndYear)
{
    AboutWin& window = open();
    EXPECT_EQ(window.title(), QStringLiteral("About Hourmark"));
    EXPECT_EQ(window.size(), QSize(329, 380));
    EXPECT_FALSE(window.hasMinimizeBox());
    EXPECT_FALSE(window.hasZoomBox());
    EXPECT_EQ(window.StaticText5().text(), QStringLiteral("Hourmark"));
    // The version line joins "Version 1.3.2" and the system name on a second line.
    EXPECT_EQ(window.StaticText3().text(), QStringLiteral("Version 1.3.2\n") + OVOSVersion().Name());
    EXPECT_EQ(window.StaticText1().text(),
              QStringLiteral("2031 ") + DesktopAppGlobals::framework().publisherName());
    EXPECT_EQ(window.URLCanvas5().label, BuildSettings::publisherWebSite());
    // No heading stands over nothing.
    for (const QLabel* label : window.findChildren<QLabel*>())
        EXPECT_NE(label->text(), QStringLiteral("Authors:"));

    // The same window comes back, with the texts of its opening.
    clock->setWallClock(QDateTime(QDate(2032, 1, 1), QTime(0, 0)));
    // A later clock changes nothing: the texts are fixed when the window is first built.
    EXPECT_EQ(&AboutWin::instance(), &window);
    EXPECT_TRUE(window.StaticText1().text().startsWith(QStringLiteral("2031 ")));
}

// Escape closes the window as Ctrl+W does, with or without a window manager.
TEST_F(AboutWinTest, EscapeClosesIt)
{
    AboutWin& window = open();
    guitest::activate(window);
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    guitest::settle();
    EXPECT_EQ(AboutWin::existing(), nullptr);
}

TEST_F(AboutWinTest, TheTrademarkSignStandsThreePixelsAfterTheName)
{
    // A short and a long name, so the sign's position is shown to follow the name's measured
    // width.
    for (const char* name : {"Hourmark", "Hourmark Professional Edition"}) {
        SCOPED_TRACE(name);
        DesktopAppGlobals::framework().setName(QString::fromUtf8(name));
        AboutWin& window = open();
        const QLabel& label = window.StaticText5();
        // The name's width in the label's font, rounded up to whole pixels; the expected x adds
        // three pixels after it.
        const int measured = int(std::ceil(QFontMetricsF(label.font()).horizontalAdvance(label.text())));
        EXPECT_EQ(label.font().pointSize(), 22);
        EXPECT_EQ(window.trademark().geometry().topLeft(), QPoint(121 + measured + 3, 47));
        EXPECT_EQ(window.trademark().text(), QStringLiteral("\u2122"));
        // Deleting the window lets the next pass build a new one with the changed name.
        delete &window;
    }
}

TEST_F(AboutWinTest, LinksCarryTheNameWithBlanksAsPercentTwenty)
{
    // Blanks in the name become %20 in each link while the ampersand is left as it is.
    DesktopAppGlobals::framework().setName(QStringLiteral("Hour Mark & Co"));
    AboutWin& window = open();
    const QString server = BuildSettings::applicationServer();
    EXPECT_EQ(window.URLCanvas5().url, server + QStringLiteral("/main.php?product=Hour%20Mark%20&%20Co"));
    EXPECT_EQ(window.URLCanvas4().url,
              server + QStringLiteral("/author.php?author=other&product=Hour%20Mark%20&%20Co"));
    EXPECT_EQ(window.URLCanvas4().toolTip(), window.URLCanvas4().url);
    EXPECT_EQ(window.URLCanvas5().toolTip(), QStringLiteral("Visit our Web site"));
    EXPECT_EQ(window.URLCanvas6().toolTip(), QStringLiteral("Send a Help Request through the Web"));
    EXPECT_EQ(window.URLCanvas6().label, QStringLiteral("Contact Tech Support"));
    // Each link is centred in the window.
    for (const URLCanvas* link : {&window.URLCanvas4(), &window.URLCanvas5(), &window.URLCanvas6()})
        EXPECT_LE(std::abs(link->x() * 2 + link->width() - 329), 1) << link->objectName().toStdString();

    QTest::mouseClick(&window.URLCanvas5(), Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseClick(&window.URLCanvas6(), Qt::LeftButton, {}, QPoint(3, 3));
    // A press on Canvas3 opens the same main page as the URLCanvas5 link.
    QTest::mousePress(&window.Canvas3(), Qt::LeftButton);
    EXPECT_EQ(openedUrls(), (QStringList{server + QStringLiteral("/main.php?product=Hour%20Mark%20&%20Co"),
                                         server + QStringLiteral("/support.php?product=Hour%20Mark%20&%20Co"),
                                         server + QStringLiteral("/main.php?product=Hour%20Mark%20&%20Co")}));
}

TEST_F(AboutWinTest, ALinkTheSystemCannotOpenTellsWhichPageAndWhy)
{
    AboutWin& window = open();
    // The opener now refuses, so each click should end in a message box.
    openerAccepts = false;
    QTest::mouseClick(&window.URLCanvas4(), Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseClick(&window.URLCanvas6(), Qt::LeftButton, {}, QPoint(3, 3));
    const QString server = BuildSettings::applicationServer();
    // Each message names the whole address and why it could not be opened.
    const QString why = QStringLiteral("\": no web browser or other program for it was found.");
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Could not open \"") + server +
                                         QStringLiteral("/author.php?author=other&product=Hourmark") + why,
                                     QStringLiteral("Could not open \"") + server +
                                         QStringLiteral("/support.php?product=Hourmark") + why}));
}

TEST_F(AboutWinTest, EachPressOnTheVersionLinesOrTheSearchIconStartsACheck)
{
    AboutWin& window = open();
    // A press with release, a press on the icon, then a lone press: three presses give three
    // explicit checks, so a release starts none.
    QTest::mousePress(&window.StaticText3(), Qt::LeftButton);
    QTest::mouseRelease(&window.StaticText3(), Qt::LeftButton);
    QTest::mousePress(&window.Canvas2(), Qt::LeftButton);
    QTest::mousePress(&window.StaticText3(), Qt::LeftButton);
    EXPECT_EQ(checks, (QList<bool>{true, true, true}));
    EXPECT_EQ(window.StaticText3().toolTip(), QStringLiteral("Look for new versions"));
}

TEST_F(AboutWinTest, PicturesReplaceTheWheelOnALaterTurn)
{
    AboutWin& window = open();
    EXPECT_TRUE(window.ProgressWheel1().isVisible());
    // Before the clock turns, only the wheel shows and Canvas3 has no picture.
    EXPECT_TRUE(window.Canvas3().pixmap().isNull());
    clock->advance(1);
    EXPECT_FALSE(window.ProgressWheel1().isVisible());
    EXPECT_FALSE(window.Canvas2().pixmap().isNull());
    EXPECT_FALSE(window.Canvas3().pixmap().isNull());
}

TEST_F(AboutWinTest, ClosingAsksNothingAndTheNextCommandBuildsANewWindow)
{
    AboutWin& window = open();
    window.close();
    QApplication::processEvents();
    // Closing asks nothing, so no message box is recorded.
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(AboutWin::existing(), nullptr);
    // instance() builds a new window once the closed one is gone.
    EXPECT_TRUE(open().isOpen());
}

} // namespace
