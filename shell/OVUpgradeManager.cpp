/*
 * Keeps one process-wide State, reached through state(), holding the first-install mark, both
 * cached versions and the registered steps. Add filters steps against the stored and running
 * versions; Upgrade then compares the two, applies steps on an upgrade, warns on a downgrade and
 * writes the running version to the display preferences unless a step failed. The first-install
 * mark must be set before Add is called, since Add reads the last version through it.
 */
#include "shell/OVUpgradeManager.h"

#include "core/OVLog.h"
#include "platform/LocalizedText.h"
#include "platform/RuntimeException.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/OVAppVersion.h"
#include "shell/OVFramework.h"

namespace OVUpgradeManager {

namespace {

const QString kLastInstalledKey = QStringLiteral("LastInstalledVersion");

struct State {
    bool firstInstall = false;
    std::shared_ptr<OVAppVersion> currentVersion;
    std::shared_ptr<OVAppVersion> lastInstalledVersion;
    QList<std::shared_ptr<OVAppVersion>> upgrades;
};

State& state()
{
    // A function-local static made on first use, so every caller in the process shares it.
    static State theState;
    return theState;
}

QString messageOf(const std::exception& error)
{
    // A RuntimeException's own message is preferred; any other exception falls back to what(),
    // read as UTF-8.
    if (const auto* runtime = dynamic_cast<const platform::RuntimeException*>(&error))
        return runtime->message();
    return QString::fromUtf8(error.what());
}

// Each step under its own guard: one that fails is reported and the others still run.
QStringList applySteps(const OVAppVersion& last, const OVAppVersion& current)
{
    QStringList applied;
    for (const auto& step : state().upgrades) {
        try {
            // Every step receives the stored last version, which stays unchanged during the loop
            // because runUpgrade records a new one only after applySteps returns.
            step->ApplyUpgrade(LastInstalledVersion().get());
            // Only steps that returned without throwing are listed; runUpgrade compares this count
            // with the number registered.
            applied.append(step->VersionString());
        } catch (const std::exception& error) {
            // Blanks in order: stored version, running version, failing step, its message.
            OVLog::AddLogEntry(
                OVLog::fillintheBlanks(upgradeError(), {last.VersionString(), current.VersionString(),
                                                        step->VersionString(), messageOf(error)}),
                OVLogLevel::Warning);
        }
    }
    return applied;
}

void runUpgrade()
{
    const auto last = LastInstalledVersion();
    const auto current = CurrentVersion();
    // Without a version on record these settings were never written by an older version
    // whose data a step would convert.
    if (!last || !last->Valid()) {
        setLastInstalledVersion(current);
        return;
    }
    // Read as -1 for an older stored version and 1 for a newer one; any other answer, such as
    // equal versions, changes nothing. Stored 1.2 and running 1.5 take the first case.
    switch (last->compare(current.get())) {
    case -1: {
        const QStringList applied = applySteps(*last, *current);
        // With no steps registered nothing is logged, yet the stored version still advances, since
        // 0 equals 0.
        if (!applied.isEmpty()) {
            OVLog::AddLogEntry(
                OVLog::fillintheBlanks(upgraded(), {last->VersionString(), current->VersionString(),
                                                    applied.join(QStringLiteral(", "))}),
                OVLogLevel::Status);
        }
        // After a failed step the stored version stays behind, so the next run tries again.
        if (applied.size() == state().upgrades.size())
            setLastInstalledVersion(current);
        break;
    }
    case 1:
        OVLog::AddLogEntry(OVLog::fillintheBlanks(downgrading(), {current->VersionString(),
                                                                  DesktopAppGlobals::framework().name(),
                                                                  last->VersionString()}),
                           OVLogLevel::Warning);
        // Recording the lower version means the next launch compares equal, so the warning appears
        // once.
        setLastInstalledVersion(current);
        break;
    default:
        break;
    }
}

} // namespace

bool FirstInstall()
{
    return state().firstInstall;
}

void setFirstInstall(bool firstInstall)
{
    state().firstInstall = firstInstall;
}

QString versionText(const BuildSettings::Version& build)
{
    // Major 2, minor 3, bugFix 1, stageCode 2, nonRelease 4 give "2.3.1b4"; bugFix 0 and stageCode
    // 0 give "2.3".
    QString text = QStringLiteral("%1.%2").arg(build.major).arg(build.minor);
    if (build.bugFix > 0)
        text += QStringLiteral(".%1").arg(build.bugFix);
    if (build.stageCode == 2)
        text += QStringLiteral("b%1").arg(build.nonRelease);
    else if (build.stageCode == 1)
        text += QStringLiteral("a%1").arg(build.nonRelease);
    return text;
}

std::shared_ptr<OVAppVersion> CurrentVersion()
{
    auto& current = state().currentVersion;
    if (!current)
        current = std::make_shared<OVAppVersion>(versionText(BuildSettings::version()));
    return current;
}

std::shared_ptr<OVAppVersion> LastInstalledVersion()
{
    if (state().firstInstall)
        return nullptr;
    auto& last = state().lastInstalledVersion;
    if (!last) {
        // Read only once per state; whatever text is stored is wrapped, and its validity is left
        // to the Valid checks in Add and runUpgrade.
        const QVariant stored = OVModelGlobals::displayPrefsModel()->OVValue(kLastInstalledKey);
        last = std::make_shared<OVAppVersion>(stored.toString());
    }
    return last;
}

void setLastInstalledVersion(std::shared_ptr<OVAppVersion> version)
{
    // deref raises on null before anything is written, leaving preference and cache untouched.
    const OVAppVersion& given = platform::deref(version.get(), "version");
    OVModelGlobals::displayPrefsModel()->setOVValue(kLastInstalledKey, given.VersionString());
    state().lastInstalledVersion = std::move(version);
}

void Add(std::shared_ptr<OVAppVersion> step)
{
    const OVAppVersion& candidate = platform::deref(step.get(), "upgrade step");
    const auto last = LastInstalledVersion();
    const auto current = CurrentVersion();
    // A step only converts what a version before it left behind.
    if (last && last->Valid() && candidate.compare(last.get()) > 0 && candidate.compare(current.get()) <= 0)
        state().upgrades.append(std::move(step));
}

QList<std::shared_ptr<OVAppVersion>> registeredSteps()
{
    return state().upgrades;
}

void Upgrade()
{
    try {
        // Catches everything runUpgrade lets out, including non-std exceptions that applySteps
        // does not catch.
        runUpgrade();
    } catch (...) {
        OVLog::process(std::current_exception(), QStringLiteral("OVUpgradeManager.Upgrade"), false);
    }
}

void reset()
{
    // A fresh State clears the mark, both cached versions and all steps; the preference itself is
    // not touched.
    state() = State();
}

QString downgrading()
{
    return platform::localized(
        "OVUpgradeManager.downgrading",
        "You have just launched version \\1 of \\2, but you've previously launched a more "
        "recent version, \\3. Did you mean to downgrade? Just askin'...");
}

QString upgraded()
{
    return platform::localized("OVUpgradeManager.upgraded",
                               "Upgraded from \\1 to \\2. Applied the following interim upgrades: \\3");
}

QString upgradeError()
{
    return platform::localized(
        "OVUpgradeManager.upgradeError",
        "While upgrading from \\1 to \\2, I had trouble applying all the \\3 changes. The "
        "error was: \\4. This is probably not a big deal, but if you do notice problems, you "
        "may want to uninstall and re-install.");
}

} // namespace OVUpgradeManager
