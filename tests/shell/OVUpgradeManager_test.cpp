/*
 * Tests OVUpgradeManager, which compares the stored last installed version with the running one
 * and applies the registered steps in between. It then logs the outcome and stores the running
 * version. Add keeps only steps newer than the stored version and not newer than the running one,
 * so the stored version and build must be set before steps are registered. Each test starts with
 * the manager reset, fresh display prefs and a running build of 1.3, and the build is cleared
 * afterwards.
 */
#include "ShellTestSupport.h"
#include "platform/RuntimeException.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/OVAppVersion.h"
#include "shell/OVFramework.h"
#include "shell/OVUpgradeManager.h"
#include "shell/Version12b2.h"
#include "shell/Version13b1.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using shelltest::build;

// A step that fails the way a broken migration would.
class FailingStep final : public OVAppVersion {
public:
    // Counts its runs and throws on each one. This shows that a failure is logged, the later steps
    // still run, and the stored version stays behind.
    explicit FailingStep(const QString& version) : OVAppVersion(version) {}
    int runs = 0;

protected:
    void onApplyUpgrade(const OVAppVersion*) override
    {
        ++runs;
        throw std::runtime_error("the old file is gone");
    }
};

class OVUpgradeManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DesktopAppGlobals::framework().setName(QStringLiteral("Hourmark"));
        OVUpgradeManager::reset();
        prefs = shelltest::freshDisplayPrefs();
        running(build(1, 3, 0, 3));
    }
    void TearDown() override
    {
        OVUpgradeManager::reset();
        BuildSettings::setVersion(std::nullopt);
    }

    static void running(const BuildSettings::Version& version) { BuildSettings::setVersion(version); }
    // The last installed version is kept in the display prefs under LastInstalledVersion.
    void stored(const char* version) { prefs->setOVValue(kLast, QString::fromLatin1(version)); }
    QString storedVersion() const { return prefs->OVValue(kLast).toString(); }
    static void registerProductSteps()
    {
        OVUpgradeManager::Add(std::make_shared<Version12b2>());
        OVUpgradeManager::Add(std::make_shared<Version13b1>());
    }
    static QStringList registered()
    {
        QStringList texts;
        for (const auto& step : OVUpgradeManager::registeredSteps())
            texts << step->VersionString();
        return texts;
    }

    const QString kLast = QStringLiteral("LastInstalledVersion");
    std::shared_ptr<OVModel> prefs;
    shelltest::LogRecorder log;
};

TEST_F(OVUpgradeManagerTest, AnUpgradeAppliesEveryStepSinceTheStoredVersionInOrder)
{
    stored("1.2b1");
    registerProductSteps();
    OVUpgradeManager::Upgrade();

    // These values come from the 1.2b2 and 1.3b1 steps. The level 2 log entry lists the steps
    // applied, in order.
    EXPECT_EQ(prefs->OVValue(QStringLiteral("toolbar_Hourmark")), QVariant(true));
    EXPECT_EQ(prefs->OVValue(QStringLiteral("weeksUnused")), QVariant(8));
    EXPECT_EQ(prefs->OVValue(QStringLiteral("NotesHeight")), QVariant(27));
    EXPECT_EQ(log.entries,
              (QList<std::pair<int, QString>>{
                  {2, "Upgraded from 1.2b1 to 1.3. Applied the following interim upgrades: 1.2b2, 1.3b1"}}));
    EXPECT_EQ(storedVersion(), QStringLiteral("1.3"));
}

TEST_F(OVUpgradeManagerTest, AStepIsRegisteredWhenNewerThanTheStoredAndNotNewerThanTheRunningVersion)
{
    struct Case {
        const char* stored;
        BuildSettings::Version running;
        QStringList accepted;
    };
    // Stored 1.2b1 with a running 1.3b1 keeps both steps. Stored 1.1 with a running 1.2 keeps only
    // 1.2b2. Stored 1.3b1 keeps none, since no step is newer.
    const Case cases[] = {
        {"1.2b2", build(1, 3, 0, 3), {"1.3b1"}},
        {"1.2b1", build(1, 3, 0, 2, 1), {"1.2b2", "1.3b1"}},
        {"1.1", build(1, 2, 0, 3), {"1.2b2"}},
        {"1.3b1", build(1, 3, 0, 3), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        OVUpgradeManager::reset();
        running(c.running);
        stored(c.stored);
        registerProductSteps();
        EXPECT_EQ(registered(), c.accepted);
    }
}

TEST_F(OVUpgradeManagerTest, ANewerStoredVersionIsADowngradeThatRunsNoStep)
{
    stored("1.4");
    registerProductSteps();
    // Even a step at the running version does not run when the stored 1.4 is newer. A level 3
    // downgrade note is logged, and 1.3 is stored anyway.
    OVUpgradeManager::Add(std::make_shared<OVAppVersion>(QStringLiteral("1.3")));
    OVUpgradeManager::Upgrade();

    ASSERT_EQ(log.entries.size(), 1);
    EXPECT_EQ(log.entries[0].first, 3);
    EXPECT_EQ(log.entries[0].second,
              QStringLiteral(
                  "You have just launched version 1.3 of Hourmark, but you've previously launched a more "
                  "recent version, 1.4. Did you mean to downgrade? Just askin'..."));
    EXPECT_EQ(storedVersion(), QStringLiteral("1.3"));
    EXPECT_FALSE(prefs->OVValue(QStringLiteral("NotesHeight")).isValid());
}

TEST_F(OVUpgradeManagerTest, TheSameVersionAgainChangesNothing)
{
    stored("1.3");
    registerProductSteps();
    OVUpgradeManager::Upgrade();
    EXPECT_TRUE(log.entries.isEmpty());
    // The prefs hold only the stored version, so no step wrote a value.
    EXPECT_EQ(prefs->data().count(), 1) << "nothing but the stored version";
}

TEST_F(OVUpgradeManagerTest, OnlyAStoredVersionOlderThanTheRunningOneMovesForwardWithoutSteps)
{
    stored("1.3b1");
    registerProductSteps();
    OVUpgradeManager::Upgrade();
    EXPECT_TRUE(log.entries.isEmpty());
    // 1.3b1 is older than 1.3, but no registered step is newer than it, so only the stored version
    // moves forward, with nothing logged.
    EXPECT_EQ(storedVersion(), QStringLiteral("1.3"));
}

TEST_F(OVUpgradeManagerTest, AFailingStepIsReportedAndTriedAgainByTheNextRun)
{
    stored("1.2b1");
    auto failing = std::make_shared<FailingStep>(QStringLiteral("1.2b5"));
    OVUpgradeManager::Add(std::make_shared<Version12b2>());
    OVUpgradeManager::Add(failing);
    OVUpgradeManager::Add(std::make_shared<Version13b1>());
    OVUpgradeManager::Upgrade();

    ASSERT_EQ(log.entries.size(), 2);
    EXPECT_EQ(log.entries[0],
              (std::pair<int, QString>{
                  3, "While upgrading from 1.2b1 to 1.3, I had trouble applying all the 1.2b5 changes. "
                     "The error was: the old file is gone. This is probably not a big deal, but if "
                     "you do notice problems, you may want to uninstall and re-install."}));
    EXPECT_EQ(log.entries[1],
              (std::pair<int, QString>{
                  2, "Upgraded from 1.2b1 to 1.3. Applied the following interim upgrades: 1.2b2, 1.3b1"}));
    // The failing step keeps the stored version at 1.2b1, so the next Upgrade runs it again. The
    // success line lists only the steps that did not throw.
    EXPECT_EQ(storedVersion(), QStringLiteral("1.2b1"));
    EXPECT_EQ(prefs->OVValue(QStringLiteral("NotesHeight")), QVariant(27)) << "the steps after it still ran";

    OVUpgradeManager::Upgrade();
    EXPECT_EQ(failing->runs, 2);
}

// The historical steps convert settings that those versions left; a first run, or settings
// that never recorded a version, have nothing of theirs to convert.
TEST_F(OVUpgradeManagerTest, WithoutAStoredVersionTheRunningOneIsRecordedAndNoStepRuns)
{
    const struct {
        const char* what;
        bool firstInstall;
        const char* storedText; // nullptr: nothing stored
    } cases[] = {
        {"first install", true, nullptr},
        {"installed, nothing stored", false, nullptr},
        {"installed, empty text stored", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OVUpgradeManager::reset();
        prefs = shelltest::freshDisplayPrefs();
        log.entries.clear();
        // A first install, nothing stored, and an empty stored text all register no step. Each
        // only records the running version.
        OVUpgradeManager::setFirstInstall(c.firstInstall);
        if (c.storedText)
            stored(c.storedText);
        registerProductSteps();
        EXPECT_TRUE(registered().isEmpty());
        OVUpgradeManager::Upgrade();

        EXPECT_TRUE(log.entries.isEmpty());
        EXPECT_FALSE(prefs->OVValue(QStringLiteral("NotesHeight")).isValid());
        EXPECT_FALSE(prefs->OVValue(QStringLiteral("weeksUnused")).isValid());
        EXPECT_EQ(storedVersion(), QStringLiteral("1.3"));
    }
    // The last case was not a first install, so LastInstalledVersion reports the running version
    // just stored.
    EXPECT_EQ(OVUpgradeManager::LastInstalledVersion()->VersionString(), QStringLiteral("1.3"));
}

TEST_F(OVUpgradeManagerTest, AFirstInstallHasNoLastVersionForTheWholeLaunch)
{
    OVUpgradeManager::setFirstInstall(true);
    OVUpgradeManager::Upgrade();
    // On a first install, LastInstalledVersion stays null even after Upgrade has stored the
    // running version.
    EXPECT_EQ(OVUpgradeManager::LastInstalledVersion(), nullptr);
}

// Before versions were compared number by number, 1.10 came before 1.9.
TEST_F(OVUpgradeManagerTest, ATwoDigitMinorVersionIsAnUpgradeNotADowngrade)
{
    running(build(1, 10, 0, 3));
    stored("1.9");
    // Stored 1.9 against a running 1.10 compares number by number, and 10 is above 9. So this is a
    // quiet upgrade, and 1.10 is stored.
    OVUpgradeManager::Upgrade();
    EXPECT_TRUE(log.entries.isEmpty());
    EXPECT_EQ(storedVersion(), QStringLiteral("1.10"));
}

TEST_F(OVUpgradeManagerTest, StoringNoVersionIsAnError)
{
    // A null version is refused with NilObjectException rather than stored.
    EXPECT_THROW(OVUpgradeManager::setLastInstalledVersion(nullptr), platform::NilObjectException);
}

} // namespace
