/*
 * Checks that OVOSVersion, built from the system's name, codename and version numbers, keeps
 * exactly three numbers for its name and turns them into one value for comparisons, and is invalid
 * with a fixed name when no numbers were read. It also checks that the user and platform helpers
 * answer for the account and desktop the tests run under.
 */
#include "core/OVOSVersion.h"
#include "core/OVUserGlobals.h"
#include "core/PlatformCode.h"
#include "core/TextCipher.h"
#include "platform/UserAccount.h"

#include <gtest/gtest.h>

using Facts = platform::SystemVersion::Facts;

TEST(OVOSVersion, NamesTheSystemWithThreeNumbersAndAComparableValue)
{
    // A single number is padded with zeros, so 12 is named "12.0.0" and is worth 12.0.
    const OVOSVersion debian(Facts{QStringLiteral("Debian GNU/Linux"), QStringLiteral("bookworm"), {12}});
    EXPECT_TRUE(debian.valid);
    EXPECT_EQ(debian.Name(), QStringLiteral("Debian GNU/Linux bookworm 12.0.0"));
    EXPECT_EQ(debian.Value(), 12.0);

    const OVOSVersion leopard(Facts{QStringLiteral("Mac OS X"), QStringLiteral("Leopard"), {10, 5, 8}});
    EXPECT_EQ(leopard.first, 10);
    EXPECT_EQ(leopard.second, 5);
    EXPECT_EQ(leopard.third, 8);
    EXPECT_EQ(leopard.Name(), QStringLiteral("Mac OS X Leopard 10.5.8"));
    // The third number joins the second as further decimals: 10, 5, 8 gives 10.58, which stays
    // below 10.6.
    EXPECT_DOUBLE_EQ(leopard.Value(), 10.58);
    EXPECT_LT(leopard.Value(), 10.6);
    // 10.6.0 is worth at least 10.6, so a "below 10.6" check treats it as that version.
    EXPECT_FALSE(OVOSVersion(Facts{QStringLiteral("X"), {}, {10, 6, 0}}).Value() < 10.6);

    const OVOSVersion rolling(Facts{QStringLiteral("Arch Linux"), QString(), {6, 7, 2, 9}});
    // Numbers after the third are dropped: the 9 appears nowhere in the name.
    EXPECT_EQ(rolling.Name(), QStringLiteral("Arch Linux 6.7.2"));
}

TEST(OVOSVersion, AnUnreadVersionIsUnknownAndWorthNothing)
{
    const OVOSVersion unknown(Facts{});
    EXPECT_FALSE(unknown.valid);
    EXPECT_EQ(unknown.Name(), QStringLiteral("Unknown OS Version"));
    EXPECT_EQ(unknown.Value(), 0.0);
    EXPECT_TRUE(unknown.brand.isEmpty());
    EXPECT_TRUE(unknown.OS.isEmpty());
    // A name without numbers is still invalid.
    EXPECT_FALSE(OVOSVersion(Facts{QStringLiteral("No Numbers"), {}, {}}).valid);
}

TEST(UserAndPlatformFacts, AnswerForTheCurrentAccountAndDesktop)
{
    EXPECT_EQ(OVUserGlobals::userName(true), platform::UserAccount::shortName());
    EXPECT_FALSE(OVUserGlobals::userName(true).isEmpty());
    EXPECT_EQ(OVUserGlobals::userName(false), platform::UserAccount::fullName());
    EXPECT_FALSE(OVUserGlobals::hasFileVault());
    EXPECT_TRUE(PlatformCode::isAquaAvailable());
    // A count of 0 hands the text back unchanged, and empty text stays empty whatever the count.
    EXPECT_EQ(TextCipher::Decrypt(QStringLiteral("secret"), QStringLiteral("key"), 0),
              QStringLiteral("secret"));
    EXPECT_EQ(TextCipher::Decrypt(QString(), QStringLiteral("key"), 3), QString());
}
