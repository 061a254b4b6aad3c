/*
 * Tests OVFramework's defaults and caching: the application and publisher names, the settings
 * model made on demand, and the system version read through a replaceable facts reader. It also
 * covers uninstall with no uninstaller and the single framework shared by the process.
 */
#include "records/OVModel.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/OVFramework.h"

#include <gtest/gtest.h>

namespace {

TEST(OVFrameworkTest, NamesNeverReadEmpty)
{
    OVFramework framework;
    EXPECT_EQ(framework.name(), QStringLiteral("Unknown Application"));
    // Setting an empty name gives a different fallback from the unset default, so name never
    // returns empty.
    framework.setName(QString());
    EXPECT_EQ(framework.name(), QStringLiteral("Unknown App"));
    EXPECT_EQ(framework.publisherName(), QStringLiteral("Orvelle Media"));
    framework.setPublisherName(QStringLiteral("Someone"));
    EXPECT_EQ(framework.publisherName(), QStringLiteral("Someone"));
}

TEST(OVFrameworkTest, TheSettingsModelIsMadeOnceAndOnlyWhenAskedTo)
{
    OVFramework framework;
    // Passing false only looks for the model. Passing true makes it once, and every later call
    // returns that same model.
    EXPECT_EQ(framework.settingsModel(false), nullptr);
    const auto made = framework.settingsModel(true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(framework.settingsModel(true), made);
    EXPECT_EQ(framework.settingsModel(false), made);
}

TEST(OVFrameworkTest, TheSystemVersionIsItsDigitsOverAHundredAndAFailureIsAskedAgain)
{
    OVFramework framework;
    int asked = 0;
    platform::SystemVersion::Facts answer;
    framework.setSystemFactsReader([&] {
        ++asked;
        return answer;
    });
    // While the reader gives no version numbers, the result is -1 and the reader is asked again on
    // each call, so asked reaches 2.
    EXPECT_EQ(framework.SystemVersion(), -1);
    EXPECT_EQ(framework.SystemVersion(), -1);
    EXPECT_EQ(asked, 2);

    // The parts 10, 3, 9 give the digits 1039, and over a hundred that is 10.39. Once known, the
    // value is kept: the reader is asked only this once more, even with a new answer.
    answer = {QStringLiteral("Debian GNU/Linux"), QStringLiteral("old"), {10, 3, 9}};
    // Equal to the number a listed "10.39" reads as, not merely close to it.
    EXPECT_EQ(framework.SystemVersion(), QStringLiteral("10.39").toDouble());
    answer = {QStringLiteral("Debian GNU/Linux"), QString(), {12, 4}};
    EXPECT_EQ(framework.SystemVersion(), QStringLiteral("10.39").toDouble()) << "kept once known";
    EXPECT_EQ(asked, 3);
}

TEST(OVFrameworkTest, UninstallWithoutAnUninstallerDoesNothing)
{
    OVFramework framework;
    EXPECT_FALSE(framework.uninstall());
}

TEST(OVFrameworkTest, TheProcessHasOneFramework)
{
    EXPECT_EQ(&DesktopAppGlobals::framework(), &DesktopAppGlobals::framework());
}

} // namespace
