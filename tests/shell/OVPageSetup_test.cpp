#include "ShellTestSupport.h"
#include "core/OVFileTypes.h"
#include "platform/Dialogs.h"
#include "platform/PageSetup.h"
#include "platform/RuntimeException.h"
#include "platform/SafeFile.h"
#include "shell/OVPageSetup.h"
#include "support/NamedPipe.h"
#include "support/TestHome.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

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

// The setup is read when the user prints or opens Page Setup: a pipe in its file's place must not
// make that wait, a link to a device must not be read without end, and a file far longer than
// a setup is no setup. Each is kept aside, the log says which file and why, and the printing
// system's defaults stand until the user confirms a setup, which writes a new file.
TEST_F(OVPageSetupTest, WhatIsNoSetupFileIsKeptAsideAndTheDefaultsStand)
{
    enum class Kind { Pipe, LinkToADevice, TooLong };
    const struct {
        Kind kind;
        const char* cause;
    } cases[] = {
        {Kind::Pipe, "it is a named pipe"},
        {Kind::LinkToADevice, "it is a link to a device"},
        {Kind::TooLong, "it is larger than 65536 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        QFile::remove(path());
        std::optional<testsupport::NamedPipe> pipe;
        switch (c.kind) {
        case Kind::Pipe:
            pipe.emplace(path());
            break;
        case Kind::LinkToADevice:
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path()));
            break;
        case Kind::TooLong:
            testsupport::writeFile(path(),
                                   platform::PageSetup().toText().toUtf8() + QByteArray(64 * 1024, '\n'));
            break;
        }
        shelltest::LogRecorder log;

        OVPageSetup setup;

        EXPECT_EQ(setup.setup().toText(), platform::PageSetup().toText());
        const QString told =
            QStringLiteral("Could not open %1: %2. It was kept as ").arg(path(), QLatin1String(c.cause));
        ASSERT_EQ(log.containing(told).size(), 1);
        EXPECT_EQ(log.containing(told)[0].first, 3);
        const QString aside = log.containing(told)[0].second.mid(told.size()).chopped(1);
        EXPECT_TRUE(platform::FolderItem(aside).exists());
        EXPECT_FALSE(platform::FolderItem(path()).exists());

        answerDialog(true);
        setup.showDialog();
        EXPECT_EQ(OVPageSetup().setup().pageLayout().orientation(), QPageLayout::Landscape);
    }
}
