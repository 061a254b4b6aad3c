#include "core/OVFileTypes.h"
#include "platform/Dialogs.h"
#include "platform/PageSetup.h"
#include "platform/RuntimeException.h"
#include "platform/SafeFile.h"
#include "shell/OVPageSetup.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class OVPageSetupTest : public ::testing::Test {
protected:
    void SetUp() override { OVFileTypes::_Initialize(); }
    void TearDown() override
    {
        platform::Dialogs::setModalAnswerer(nullptr);
        platform::SafeFile::setFaultHook(nullptr);
    }

    // The user picks the orientation in the dialog, then confirms or cancels.
    static void answerDialog(bool confirm, const char* orientation = "landscape")
    {
        platform::Dialogs::setModalAnswerer([confirm, orientation](QWidget& window) {
            auto* choice = window.findChild<QRadioButton*>(QString::fromUtf8(orientation));
            ASSERT_NE(choice, nullptr);
            // A radio button takes clicks on its circle and label, not on the width after.
            QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(6, choice->height() / 2));
            auto* buttons = window.findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            QTest::mouseClick(buttons->button(confirm ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                              Qt::LeftButton);
        });
    }

    static QString path() { return OVPageSetup::file().path(); }
};

} // namespace

TEST_F(OVPageSetupTest, WithoutAFileTheDefaultsStandAndNothingIsWritten)
{
    const OVPageSetup setup;
    EXPECT_EQ(setup.setup().pageLayout().orientation(), platform::PageSetup().pageLayout().orientation());
    EXPECT_TRUE(path().endsWith(QStringLiteral("/Printing.xpref")));
    EXPECT_FALSE(QFile::exists(path()));

    answerDialog(false);
    OVPageSetup cancelled;
    cancelled.showDialog();
    EXPECT_FALSE(QFile::exists(path())) << "cancel writes nothing";
}

TEST_F(OVPageSetupTest, AConfirmedSetupIsSavedAndRestoredByTheNextRun)
{
    answerDialog(true);
    OVPageSetup setup;
    setup.showDialog();
    ASSERT_TRUE(QFile::exists(path()));

    const OVPageSetup nextRun;
    EXPECT_EQ(nextRun.setup().pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(nextRun.setup().toText(), setup.setup().toText());
}

TEST_F(OVPageSetupTest, AnEmptyFileKeepsTheDefaults)
{
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const OVPageSetup setup;
    EXPECT_EQ(setup.setup().toText(), platform::PageSetup().toText());
}

TEST_F(OVPageSetupTest, AFailedSaveLeavesTheOldFileWholeAndReachesTheCaller)
{
    answerDialog(true);
    OVPageSetup setup;
    setup.showDialog();
    QFile saved(path());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray before = saved.readAll();
    saved.close();

    platform::SafeFile::setFaultHook([](platform::SafeFile::Step step, const QString&) {
        return step == platform::SafeFile::Step::Commit;
    });
    answerDialog(true, "portrait");
    EXPECT_THROW(setup.showDialog(), platform::IOException);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), before);
}
