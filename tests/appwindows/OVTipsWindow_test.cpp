/*
 * Checks the floating tip window that OVTips::ShowTip opens: its More Help button, its height
 * against the length of its texts, the Don't Show More Tips box and the schedule it pauses, moving
 * on past the last tip, and restoring a stored position. The fixture makes the opened file the
 * tips file. It also replaces help access and message boxes with functions that record what they
 * were asked, so tests can read opened pages and messages directly.
 */
#include "TipsFixture.h"
#include "appwindows/OVTipsSchedule.h"
#include "appwindows/OVTipsWindow.h"
#include "editors/OVCheckbox.h"
#include "editors/OVStaticText.h"
#include "platform/Dialogs.h"
#include "shell/ImplicitWindow.h"
#include "shell/WindowGeometry.h"
#include "shell/WindowMenuItem.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class OVTipsWindowTest : public ::testing::Test, public tipstest::TipsFixture {
protected:
    OVTipsWindowTest()
    {
        OVTips::setTipsFile(openFile());
        // Help counts as registered while helpRegistered is true, and opening a page only records
        // its title.
        OVTipsWindow::setHelpAccess(
            {[this] { return helpRegistered; }, [this](const QString& title) { openedPages.append(title); }});
        // Each message is recorded and answered with its first button, so no dialog waits for a
        // user.
        platform::Dialogs::setMessageAnswerer([this](const platform::MessageRequest& request) {
            messages.append(request.message);
            return platform::MessageAnswer{request.buttons.value(0), false};
        });
    }
    // The hooks are global and capture this fixture, so they are reset before it is destroyed.
    ~OVTipsWindowTest() override
    {
        platform::Dialogs::setMessageAnswerer(nullptr);
        OVTipsWindow::setHelpAccess({});
    }

    OVTipsWindow& show(const std::shared_ptr<OVTipRecord>& tip)
    {
        OVTips::ShowTip(tip);
        // Returns the window that ShowTip used for the tip.
        return *ImplicitWindow<OVTipsWindow>::existing();
    }

    bool helpRegistered = true;
    QStringList openedPages;
    QStringList messages;
};

TEST_F(OVTipsWindowTest, MoreHelpShowsOnlyForATipWithAHelpPageAndOpensItOrNamesIt)
{
    OVTipsWindow& plain = show(addTip(QStringLiteral("plain"), 1));
    EXPECT_TRUE(plain.isVisible());
    // A tip with no help page has no More Help button and no extended text.
    EXPECT_FALSE(plain.helpButton()->isVisible());
    EXPECT_EQ(plain.title(), QStringLiteral("Hourmark Tips"));
    EXPECT_EQ(plain.bodyExtended()->text(), QString());

    // The third argument gives this tip the help page "Reports", which the click below opens by
    // title.
    OVTipsWindow& helped = show(addTip(QStringLiteral("helped"), 2, QStringLiteral("Reports")));
    ASSERT_TRUE(helped.helpButton()->isVisible());
    EXPECT_EQ(helped.helpButton()->text(), QStringLiteral("More Help"));
    QTest::mouseClick(helped.helpButton(), Qt::LeftButton);
    EXPECT_EQ(openedPages, QStringList{QStringLiteral("Reports")});
    EXPECT_TRUE(messages.isEmpty());

    // With help not registered, the click names the page in a message instead of opening it.
    helpRegistered = false;
    QTest::mouseClick(helped.helpButton(), Qt::LeftButton);
    EXPECT_EQ(openedPages.size(), 1);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Reports")});
}

TEST_F(OVTipsWindowTest, TheTextsFitTheWindowsHeightAndTheButtonsStayBelowThem)
{
    OVTipsWindow& shortTip = show(addTip(QStringLiteral("short"), 1));
    const int shortHeight = shortTip.height();
    EXPECT_GE(shortHeight, 64);

    auto tall = addTip(QStringLiteral("tall"), 2);
    // Forty repetitions of "word " give a 200-character body, and the extended text is 8 sentences
    // long, so the window must grow past the short tip's height.
    tall->setField(QStringLiteral("Body"),
                   QString(40, QLatin1Char(' ')).replace(QLatin1Char(' '), QStringLiteral("word ")));
    tall->setField(QStringLiteral("BodyExtended"), QStringLiteral("A further line of text. ").repeated(8));
    tall->save();
    OVTipsWindow& tallTip = show(tall);
    EXPECT_GT(tallTip.height(), shortHeight);
    const QWidget* texts = tallTip.bodyExtended();
    // The bottom of the extended text in window coordinates; both controls must start at or below
    // it.
    const int textsBottom = texts->mapTo(&tallTip, QPoint(0, texts->height())).y();
    EXPECT_GE(tallTip.showButton()->mapTo(&tallTip, QPoint(0, 0)).y(), textsBottom);
    EXPECT_GE(tallTip.dontShowTips()->mapTo(&tallTip, QPoint(0, 0)).y(), textsBottom);
    EXPECT_GT(tallTip.body()->height(), 16);
}

TEST_F(OVTipsWindowTest, TheWindowIsNeverInTheWindowMenu)
{
    OVTipsWindow& window = show(addTip(QStringLiteral("tip"), 1));
    EXPECT_EQ(window.myMenuItem(), nullptr);
    EXPECT_TRUE(window.isFloating());
    // The window is 359 pixels wide; the stored-position test shows that this width holds even
    // when 500 is stored.
    EXPECT_EQ(window.width(), 359);
}

TEST_F(OVTipsWindowTest, TheCheckBoxStoresItsValueAndPausesOrResumesTheSchedule)
{
    OVTipsWindow& window = show(addTip(QStringLiteral("tip"), 1));
    EXPECT_EQ(window.dontShowTips()->text(), QStringLiteral("Don't Show More Tips"));
    EXPECT_FALSE(window.dontShowTips()->isChecked());

    // Ticking stores DontShowTips and removes the schedule.
    QTest::mouseClick(window.dontShowTips(), Qt::LeftButton);
    EXPECT_TRUE(prefs()->OVValue(QStringLiteral("DontShowTips")).toBool());
    EXPECT_EQ(OVTips::schedule(), nullptr);

    // Unticking stores false and makes a new schedule with a frequency of 4.
    QTest::mouseClick(window.dontShowTips(), Qt::LeftButton);
    EXPECT_FALSE(prefs()->OVValue(QStringLiteral("DontShowTips")).toBool());
    ASSERT_NE(OVTips::schedule(), nullptr);
    EXPECT_EQ(OVTips::schedule()->TipFrequency(), 4);

    // Ticked again the schedule pauses: no tip comes however long we wait.
    QTest::mouseClick(window.dontShowTips(), Qt::LeftButton);
    window.close();
    // Ten days in milliseconds on the virtual clock; with the box ticked, no tip window appears.
    clock->advance(qint64(10) * 86400 * 1000);
    EXPECT_EQ(ImplicitWindow<OVTipsWindow>::existing(), nullptr);
}

TEST_F(OVTipsWindowTest, AnotherTipAfterTheLastShowsTheFirstInANewWindowAtTheSamePlace)
{
    addTip(QStringLiteral("tip 1"), 1);
    addTip(QStringLiteral("tip 2"), 2);
    // The last shown tip is numbered 1, so the next tip shown is tip 2.
    prefs()->setOVValue(QStringLiteral("OVLastTipNumber"), 1);
    OVTips::ShowNextTip(true);
    QPointer<OVTipsWindow> first = ImplicitWindow<OVTipsWindow>::existing();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->body()->text(), QStringLiteral("tip 2 body"));
    first->move(120, 140);
    const QPoint place = first->geometry().topLeft();

    // Tip 2 is the last tip, so Show Another wraps round to tip 1; the old window is deleted and a
    // new one takes its place.
    QTest::mouseClick(first->showButton(), Qt::LeftButton);
    // Runs the deferred delete so that the QPointer shows the old window gone.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    OVTipsWindow* second = ImplicitWindow<OVTipsWindow>::existing();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->body()->text(), QStringLiteral("tip 1 body"));
    EXPECT_EQ(second->geometry().topLeft(), place);
    // The position is stored as well: field 1 of the preference equals the window's x.
    EXPECT_EQ(WindowGeometry::field(prefs()->OVValue(QStringLiteral("OVTipsWindow")).toString(), 1),
              place.x());
}

TEST_F(OVTipsWindowTest, AStoredPositionMovesTheWindowButNeverSizesItAndZeroZeroIsIgnored)
{
    const auto tip = addTip(QStringLiteral("tip"), 1);
    // Only the top-left of the stored value is used; the width stays 359 and the height is not
    // taken from it.
    prefs()->setOVValue(QStringLiteral("OVTipsWindow"), QStringLiteral("150,160,500,500"));
    OVTipsWindow& moved = show(tip);
    EXPECT_EQ(moved.geometry().topLeft(), QPoint(150, 160));
    EXPECT_EQ(moved.width(), 359);
    EXPECT_LT(moved.height(), 500);
    moved.close();

    // A stored 0,0 is ignored, and the window is placed elsewhere.
    prefs()->setOVValue(QStringLiteral("OVTipsWindow"), QStringLiteral("0,0,500,500"));
    OVTipsWindow& placed = show(tip);
    EXPECT_NE(placed.geometry().topLeft(), QPoint(0, 0));
    EXPECT_LT(placed.height(), 500);
}

} // namespace
