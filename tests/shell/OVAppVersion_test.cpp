/*
 * Checks how OVAppVersion reads version text into a number, a stage code and a beta number, and
 * how it orders two versions. It also checks how OVUpgradeManager builds the running version's
 * text from build fields. Each parsed version must also give back its text unchanged. The dotted
 * comparisons are checked in both orders, so the result must flip sign.
 */
#include "ShellTestSupport.h"
#include "shell/OVAppVersion.h"
#include "shell/OVUpgradeManager.h"

#include <gtest/gtest.h>

namespace {

// One expected parse of a text. The stage is 1 for alpha, 2 for beta and 3 for a final release, as
// the Alpha, Beta and Gamma checks below bear out.
struct Reading {
    const char* text;
    double number;
    int stage;
    int beta;
    bool valid;
};

TEST(OVAppVersionTest, ReadsNumberStageAndBetaNumberFromText)
{
    // Per the table, only the first letter after the number sets the stage, and "1.2b2b3" stops at
    // the first beta number. A text with no number reads as 0. Only the empty text is invalid,
    // giving -1 for the number and the beta number and stage 0.
    const Reading readings[] = {
        {"1.2b2", 1.2, 2, 2, true}, {"1.3", 1.3, 3, 0, true},     {"1.0", 1.0, 3, 0, true},
        {"2", 2.0, 3, 0, true},     {"1.3a1", 1.3, 1, 1, true},   {"1.2B2", 1.2, 2, 2, true},
        {"1.2b", 1.2, 2, 0, true},  {"1.2b2b3", 1.2, 2, 2, true}, {"1.3ab2", 1.3, 1, 0, true},
        {"beta2", 0, 1, 2, true},   {"1.2.3", 1.2, 3, 0, true},   {"xyz", 0, 3, 0, true},
        {"", -1, 0, -1, false},
    };
    for (const Reading& r : readings) {
        const OVAppVersion version(QString::fromLatin1(r.text));
        SCOPED_TRACE(r.text);
        EXPECT_DOUBLE_EQ(version.versionNumber(), r.number);
        EXPECT_EQ(version.StageCode(), r.stage);
        EXPECT_EQ(version.betaNumber(), r.beta);
        EXPECT_EQ(version.Valid(), r.valid);
        EXPECT_EQ(version.toString(), QString::fromLatin1(r.text));
    }
    EXPECT_TRUE(OVAppVersion(QStringLiteral("1.3a1")).Alpha());
    EXPECT_TRUE(OVAppVersion(QStringLiteral("1.3b1")).Beta());
    EXPECT_TRUE(OVAppVersion(QStringLiteral("1.3")).Gamma());
}

int compare(const char* a, const char* b)
{
    const OVAppVersion first{QString::fromLatin1(a)};
    const OVAppVersion second{QString::fromLatin1(b)};
    // compare takes a pointer, and a null one makes any version, even the empty one, compare
    // greater.
    return first.compare(&second);
}

TEST(OVAppVersionTest, OrdersByNumberThenStageThenBetaNumber)
{
    EXPECT_EQ(compare("1.2b2", "1.2"), -1);
    EXPECT_EQ(compare("1.2a5", "1.2b1"), -1);
    EXPECT_EQ(compare("1.2b9", "1.2b10"), -1);
    EXPECT_EQ(compare("1.2b10", "1.2b9"), 1);
    // Dotted numbers, compared number by number; a missing number counts as 0.
    const struct {
        const char* a;
        const char* b;
        int order;
    } dotted[] = {
        {"1.10", "1.9", 1},   {"1.10.0", "1.9", 1},  {"1.0.10", "1.0.1", 1}, {"1.10", "1.1", 1},
        {"1.2", "1.20", -1},  {"1.9", "1.9.0", 0},   {"2", "1.99.99", 1},    {"1.2b2", "1.2.0", -1},
        {"1.10b1", "1.9", 1}, {"1.2.1a1", "1.2", 1},
    };
    for (const auto& d : dotted) {
        EXPECT_EQ(compare(d.a, d.b), d.order) << d.a << " vs " << d.b;
        // Reversing the pair must negate the result: "1.10" vs "1.9" gives 1, so "1.9" vs "1.10"
        // must give -1.
        EXPECT_EQ(compare(d.b, d.a), -d.order) << d.b << " vs " << d.a;
    }
    EXPECT_EQ(compare("", "0.5"), -1);
    EXPECT_EQ(compare("", ""), 0);
    EXPECT_EQ(OVAppVersion(QStringLiteral("")).compare(nullptr), 1);
}

TEST(OVAppVersionTest, RunningVersionIsComposedFromTheBuildFields)
{
    using shelltest::build;
    // Per these cases, a zero third field is left out and stage 3 adds no suffix, ignoring the
    // last field. Stages 2 and 1 append b or a followed by that field.
    const std::pair<BuildSettings::Version, const char*> cases[] = {
        {build(1, 3, 0, 3, 7), "1.3"},   {build(1, 2, 3, 3), "1.2.3"},      {build(1, 3, 0, 2, 4), "1.3b4"},
        {build(1, 3, 0, 1, 2), "1.3a2"}, {build(1, 3, 1, 2, 1), "1.3.1b1"}, {build(1, 10, 0, 3), "1.10"},
        {build(1, 0, 10, 3), "1.0.10"},
    };
    for (const auto& [fields, text] : cases)
        EXPECT_EQ(OVUpgradeManager::versionText(fields), QString::fromLatin1(text));
    // versionNumber stays a plain decimal, so "1.10" reads as 1.1, even though the text and
    // compare keep 1.10 above 1.9.
    EXPECT_DOUBLE_EQ(OVAppVersion(QStringLiteral("1.10")).versionNumber(), 1.1);
}

} // namespace
