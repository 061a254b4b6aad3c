/*
 * Checks the ErrorOptions sheet against the stored preferences, the store of skipped errors and
 * the OVLog handlers. Each open makes a fresh sheet over one probe window. Choices write to the
 * preferences at once, and changes made elsewhere show in the open sheet. Reset empties the skips
 * store and deletes its file, and a failure to touch that file is logged.
 */
#include "SheetsFixture.h"
#include "editors/OVCheckbox.h"
#include "editors/OVPopupMenu.h"
#include "records/OVFlatFileIO.h"
#include "sheets/ErrorOptions.h"
#include "sheets/OVErrorWindow.h"
#include "sheets/OVErrorWindowPopper.h"
#include "sheets/OVLogInterfaceGlobals.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace sheetstest {
namespace {

class ErrorOptionsTest : public SheetsTest {
protected:
    // The parent window is made once and reused; every call makes and shows a new sheet.
    ErrorOptions* open()
    {
        if (!parent) {
            parent = new guitest::ProbeWindow(log, QStringLiteral("Errors"));
            parent->show();
        }
        auto* sheet = new ErrorOptions(parent);
        sheet->show();
        return sheet;
    }

    QStringList log;
    QPointer<guitest::ProbeWindow> parent;
};

TEST_F(ErrorOptionsTest, TheLevelPopUpShowsTheStoredLevel)
{
    struct Case {
        QVariant stored;
        QString chosen;
    };
    // A stored 4, or the text "3", picks the matching item; 99, a non-number and no value leave
    // the pop-up with no choice.
    for (const Case& c :
         {Case{4, QStringLiteral("Errors only")},
          Case{QStringLiteral("3"), QStringLiteral("Errors and Warnings")}, Case{99, QString()},
          Case{QStringLiteral("abc"), QString()}, Case{QVariant(), QString()}}) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        prefs->setOVValue(QStringLiteral("ErrorWindowLevel"), c.stored);
        ErrorOptions* sheet = open();
        EXPECT_EQ(sheet->errorWindowLevel()->currentText(), c.chosen);
        EXPECT_EQ(prefs->OVValue(QStringLiteral("ErrorWindowLevel")), c.stored) << "opening writes nothing";
        sheet->close();
    }
}

TEST_F(ErrorOptionsTest, ChoicesAreStoredAndTakeEffectAtOnce)
{
    prefs->setOVValue(QStringLiteral("ErrorWindowLevel"), 3);
    prefs->setOVValue(QStringLiteral("BeepOnError"), true);
    prefs->setOVValue(QStringLiteral("alertInBG"), true);
    // The popper is added as a log handler, so level changes made in the sheet can be seen on it.
    const auto sink = std::make_shared<OVErrorWindowPopper>();
    OVLog::AddHandler(sink);
    ErrorOptions* sheet = open();
    EXPECT_EQ(sheet->alertInBG()->text(),
              QStringLiteral("Alert me to errors when Hourmark is in the background"));
    EXPECT_TRUE(sheet->alertInBG()->isChecked());
    EXPECT_FALSE(sheet->debugMode()->isChecked());

    // The first item stores level 4 and passes it to the handler; a level-3 warning then opens no
    // error window.
    sheet->errorWindowLevel()->setCurrentIndex(0); // "Errors only"
    EXPECT_EQ(prefs->OVValue(QStringLiteral("ErrorWindowLevel")).toInt(), 4);
    EXPECT_EQ(sink->level(), 4);
    OVLog::AddLogEntry(QStringLiteral("A warning"), 3);
    EXPECT_EQ(OVErrorWindow::existing(), nullptr);

    // With debug mode on, a level-5 entry opens the error window holding that one entry.
    QTest::mouseClick(sheet->debugMode(), Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_TRUE(OVLog::debugMode());
    OVLog::AddLogEntry(QStringLiteral("A developer error"), 5);
    ASSERT_NE(OVErrorWindow::existing(), nullptr);
    EXPECT_EQ(OVErrorWindow::existing()->count(), 1);

    // Turning background alerts off leaves the error window hidden for a level-4 entry while the
    // app is not frontmost.
    QTest::mouseClick(sheet->alertInBG(), Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_FALSE(prefs->OVValue(QStringLiteral("alertInBG")).toBool());
    frontmost = false;
    OVLog::AddLogEntry(QStringLiteral("In the background"), 4);
    EXPECT_FALSE(OVErrorWindow::existing()->isVisible());

    // A change made elsewhere shows in the open sheet.
    prefs->setOVValue(QStringLiteral("BeepOnError"), false);
    EXPECT_FALSE(sheet->beepOnError()->isChecked());

    // Return pushes Done, which closes the sheet.
    const QPointer<ErrorOptions> watched(sheet);
    QTest::keyClick(sheet, Qt::Key_Return);
    EXPECT_TRUE(sheet->isClosed());
}

TEST_F(ErrorOptionsTest, ResetForgetsEveryMarkAndItsFile)
{
    const QString folder = testsupport::makeScratchFolder(QStringLiteral("skips"));
    const QString path = folder + QStringLiteral("/Error Skips.xpref");
    skips->setIo(std::make_shared<OVFlatFileIO>(path));
    OVLogInterfaceGlobals::setSkipped(QStringLiteral("Marked"), true);
    ASSERT_TRUE(QFile::exists(path));
    ErrorOptions* sheet = open();
    QTest::mouseClick(sheet->resetButton(), Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(OVLogInterfaceGlobals::isSkipped(QStringLiteral("Marked")));
    EXPECT_TRUE(sheet->resetButton()->isHidden());
    EXPECT_FALSE(sheet->resetDone()->isHidden());
    EXPECT_EQ(sheet->resetDone()->text(), QStringLiteral("All errors will be shown"));

    // Without a file the reset still empties the store.
    OVLogInterfaceGlobals::setSkipped(QStringLiteral("Again"), true);
    // The file is removed by hand, so the second reset has only the store to empty.
    QFile::remove(path);
    ErrorOptions* second = open();
    second->resetButton_Action();
    EXPECT_FALSE(OVLogInterfaceGlobals::isSkipped(QStringLiteral("Again")));
    EXPECT_TRUE(second->resetButton()->isHidden());
}

// A folder at the file's path makes the reset fail: the button stays, the done note stays hidden,
// and a level-4 entry saying it could not be reset is logged.
TEST_F(ErrorOptionsTest, AResetThatCannotTouchTheFileSaysSoAndKeepsTheButton)
{
    // A folder where the file should be, made after the store was attached: it can be
    // neither deleted nor written over, for root too.
    const QString folder = testsupport::makeScratchFolder(QStringLiteral("stuck-skips"));
    const QString path = folder + QStringLiteral("/Error Skips.xpref");
    skips->setIo(std::make_shared<OVFlatFileIO>(path));
    // The value goes into the store's data directly, so no file is written before the folder takes
    // its path.
    skips->data().setValue(QStringLiteral("Marked"), true);
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside")));
    ErrorOptions* sheet = open();
    sheet->resetButton_Action();
    EXPECT_FALSE(sheet->resetButton()->isHidden());
    EXPECT_TRUE(sheet->resetDone()->isHidden());
    bool logged = false;
    for (const auto& entry : recorder->entries)
        logged = logged || (entry.first == 4 && entry.second.contains(QStringLiteral("could not be reset")));
    EXPECT_TRUE(logged);
}

} // namespace
} // namespace sheetstest
