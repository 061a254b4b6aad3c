/*
 * Tests that installing the sheets into a set of application services makes the session question,
 * the save question, the error sink, the log window and the list-loading busy indicator appear as
 * sheets over their windows. Each test installs into a fresh AppServices after the base set-up and
 * uninstalls before the base teardown, so no hook outlives its test. The callback given to
 * answer() is handed the shown sheet's widget and acts on it as a user would, and the ask call
 * then returns that sheet's outcome.
 */
#include "../sheets/SheetsFixture.h"
#include "app/SheetsInstall.h"
#include "editors/OVQueryListboxBusySheet.h"
#include "editors/OVStaticText.h"
#include "records/OVBroadcastingThread.h"
#include "sheets/BusySheet.h"
#include "sheets/LogWindow.h"
#include "sheets/OVSheet.h"
#include "sheets/SaveChangesSheet.h"
#include "shell/AppServices.h"
#include "shell/SaveChangesQuestion.h"
#include "tracking/HMSessionHooks.h"

#include <QPushButton>
#include <QTest>

namespace sheetstest {
namespace {

class SheetsInstallTest : public SheetsTest {
protected:
    void SetUp() override
    {
        SheetsTest::SetUp();
        // Installing after the base set-up and uninstalling before its teardown keeps the hooks
        // inside the fixture's own lifetime.
        SheetsInstall::install(services);
    }
    void TearDown() override
    {
        SheetsInstall::uninstall(services);
        SheetsTest::TearDown();
    }
    // The services the sheets fill in; the sink and log-window test reads its members back.
    AppServices services;
    // Receives the probe windows' records; the tests pass it in but don't inspect it.
    QStringList log;
};

TEST_F(SheetsInstallTest, TheSessionsQuestionComesAsAMessageSheetOverTheFrontWindow)
{
    // Shown and activated so the question's sheet has a front window to attach to.
    auto* main = new guitest::ProbeWindow(log, QStringLiteral("Hourmark"));
    main->show();
    guitest::activate(*main);
    QWidget* sheetParent = nullptr;
    QString shownMessage;
    answer([&](QWidget& w) {
        auto& sheet = static_cast<OVSheet&>(w);
        sheetParent = sheet.parentWidget();
        shownMessage = sheet.messageText()->text();
        // Escape dismisses the sheet, which the ask call below must report as the Cancel button's
        // label.
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    HMSessionHooks::Question question;
    question.buttons = QStringLiteral("D:Edit|C:Cancel");
    question.message = QStringLiteral("Edit another slice?");
    question.explanation = QStringLiteral("The running slice stops.");
    // The answer is the chosen button's label, here "Cancel" from the Escape key.
    EXPECT_EQ(HMSessionHooks::ask(question), QStringLiteral("Cancel"));
    EXPECT_EQ(sheetParent, main);
    EXPECT_EQ(shownMessage, question.message);
}

TEST_F(SheetsInstallTest, TheSaveQuestionIsTheSheetAndAnUnansweredOneKeepsTheWindow)
{
    auto* notes = new guitest::ProbeWindow(log, QStringLiteral("Notes"));
    notes->show();
    answer([](QWidget& w) {
        QTest::mouseClick(static_cast<SaveChangesSheet&>(w).dontSaveButton(), Qt::LeftButton);
    });
    EXPECT_EQ(SaveChangesQuestion::ask(*notes), SaveChangesQuestion::DontSave);
    // With the seam reporting a forced quit, closing the sheet for quit takes it away unanswered,
    // and the save question reports that as Cancel so the window is kept.
    ForcedQuitSeam::install([] { return true; });
    answer([](QWidget& w) { static_cast<platform::Window&>(w).closeForQuit(); });
    EXPECT_EQ(SaveChangesQuestion::ask(*notes), SaveChangesQuestion::Cancel);
}

TEST_F(SheetsInstallTest, AForcedQuitTakesAnUnansweredSheetAway)
{
    auto* main = new guitest::ProbeWindow(log, QStringLiteral("Hourmark"));
    main->show();
    guitest::activate(*main);
    bool refusedOrdinaryQuit = false;
    answer([&](QWidget& w) {
        // An ordinary quit request is refused while the sheet waits; only forceQuit then takes it
        // away.
        refusedOrdinaryQuit = !static_cast<platform::Window&>(w).closeForQuit();
        app.forceQuit();
    });
    HMSessionHooks::Question question;
    question.buttons = QStringLiteral("D:Quit|C:Cancel");
    question.message = QStringLiteral("A slice is running.");
    // A question taken away by a forced quit answers with an empty string rather than any button
    // label.
    EXPECT_EQ(HMSessionHooks::ask(question), QString());
    EXPECT_TRUE(refusedOrdinaryQuit);
    EXPECT_TRUE(app.isForcedQuit());
}

TEST_F(SheetsInstallTest, TheSinkAndTheLogWindowAreTheSheetsOwn)
{
    // ASSERT so an empty hook stops the test instead of being called.
    ASSERT_TRUE(services.makeErrorWindowSink);
    EXPECT_EQ(services.makeErrorWindowSink()->name(), QStringLiteral("ErrorWindowPopper"));
    ASSERT_TRUE(services.showLogWindow);
    services.showLogWindow();
    ASSERT_NE(LogWindow::existing(), nullptr);
    EXPECT_TRUE(LogWindow::existing()->isVisible());
}

TEST_F(SheetsInstallTest, AListLoadingOnAThreadGetsTheBusySheetOverItsWindow)
{
    auto* window = new guitest::ProbeWindow(log, QStringLiteral("List"));
    window->show();
    auto thread = std::make_shared<OVBroadcastingThread>(QStringLiteral("OVQueryListboxThread-rows"));
    // The returned handle keeps the sheet alive; dropping it lets the sheet go.
    std::shared_ptr<void> held = OVQueryListboxBusySheet::show(window, thread);
    const QPointer<BusySheet> sheet = window->findChild<BusySheet*>();
    ASSERT_FALSE(sheet.isNull());
    thread->setStatus(QStringLiteral("Getting list rows..."));
    EXPECT_EQ(sheet->statusLabel()->text(), QStringLiteral("Getting list rows..."));
    // After a tick of the virtual clock the sheet is still shown while the handle is held.
    clock->advance(1);
    EXPECT_TRUE(sheet->isVisible());
    // The list lets the sheet go with its load.
    held.reset();
    // The sheet is deleted later, so posted deferred deletes must run before the QPointer turns
    // null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull());

    // Without the installed sheets, show returns no handle and adds no sheet; installing again
    // restores what TearDown expects to uninstall.
    SheetsInstall::uninstall(services);
    EXPECT_EQ(OVQueryListboxBusySheet::show(window, thread), nullptr);
    EXPECT_EQ(window->findChild<BusySheet*>(), nullptr);
    SheetsInstall::install(services);
}

} // namespace
} // namespace sheetstest
