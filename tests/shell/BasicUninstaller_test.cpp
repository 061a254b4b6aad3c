#include "core/OVFolders.h"
#include "core/QuittingNow.h"
#include "platform/Dialogs.h"
#include "shell/BasicUninstaller.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/OVFramework.h"

#include <gtest/gtest.h>

namespace {

class BasicUninstallerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DesktopAppGlobals::framework().setName(QStringLiteral("Hourmark"));
        platform::Dialogs::setMessageAnswerer([this](const platform::MessageRequest& request) {
            shown.append(request);
            return platform::MessageAnswer{answers.isEmpty() ? QString() : answers.takeFirst(), false};
        });
    }
    void TearDown() override { platform::Dialogs::setMessageAnswerer(nullptr); }

    QList<platform::MessageRequest> shown;
    QStringList answers;
};

TEST_F(BasicUninstallerTest, CancellingTheQuestionChangesNothing)
{
    const auto settings = OVFolders::prefFolder();
    answers = {QStringLiteral("Cancel")};
    BasicUninstaller uninstaller;
    EXPECT_FALSE(uninstaller.uninstall());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].title, QStringLiteral("Uninstall?"));
    EXPECT_EQ(shown[0].message, QStringLiteral("Are you sure you want to uninstall Hourmark?"));
    EXPECT_EQ(shown[0].buttons, (QStringList{"OK", "Cancel"}));
    EXPECT_EQ(shown[0].cancelButton, 1);
    EXPECT_TRUE(settings.exists());
}

TEST_F(BasicUninstallerTest, ConfirmingMovesTheSettingsAwayTellsTheUserAndQuits)
{
    bool helpRemoved = false;
    answers = {QStringLiteral("OK"), QStringLiteral("OK")};
    BasicUninstaller uninstaller([&] { helpRemoved = true; });
    const auto settings = OVFolders::prefFolder();
    EXPECT_THROW(uninstaller.uninstall(), QuittingNow);
    EXPECT_FALSE(settings.exists());
    EXPECT_TRUE(helpRemoved);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].message, QStringLiteral(
                                    "Hourmark has been uninstalled and will now quit.\r\rYour preferences have been "
                                    "moved into the trash. After Hourmark quits, you can finish uninstalling by "
                                    "dragging Hourmark into the trash. Or re-launch Hourmark to start over with new "
                                    "settings."));
}

TEST_F(BasicUninstallerTest, TheReadMeBeginsWithThreeLinesThatNameTheProgram)
{
    BasicUninstaller uninstaller;
    const QStringList lines = uninstaller.readMeData().split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("If you want to restore these settings, here's what you should do:"));
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[2], QStringLiteral("Make sure Hourmark is not running."));
    EXPECT_EQ(lines[3], QString()) << "then the base's own instructions";
}

} // namespace
