#pragma once

#include "shell/BuildSettings.h"

#include <QList>
#include <QString>
#include <memory>

class OVAppVersion;

// The one place where data left by an older version of the program is brought up to date.
// It knows the running version, the last version that ran (the display preference
// "LastInstalledVersion"), and the upgrade steps registered for this launch; the upgrade run
// applies the steps between the two.
namespace OVUpgradeManager {

// True for the whole of a launch that found the program never installed; set by the
// application's Open before any step is registered.
bool FirstInstall();
void setFirstInstall(bool firstInstall);

// The running version, composed once from the build's version fields.
std::shared_ptr<OVAppVersion> CurrentVersion();
// The text of a build's version: major "." minor, the bug-fix number appended without a
// separator when above 0, then "a" or "b" and the build number for an alpha or a beta.
QString versionText(const BuildSettings::Version& build);

// The version that last completed an upgrade run, read once from the display preferences;
// nil throughout a first install.
std::shared_ptr<OVAppVersion> LastInstalledVersion();
// Stores the version's text and keeps it; nil raises NilObjectException.
void setLastInstalledVersion(std::shared_ptr<OVAppVersion> version);

// Registers a step for this launch when it is newer than the last installed version and
// not newer than the running one. Steps run in the order registered.
void Add(std::shared_ptr<OVAppVersion> step);
QList<std::shared_ptr<OVAppVersion>> registeredSteps();

// Applies the registered steps on an upgrade, notes a downgrade, records the running version.
// Never raises: a failure becomes a log entry and the launch goes on.
void Upgrade();

// Forgets everything, as a new process starts; for tests that launch the program twice.
void reset();

QString downgrading();
QString upgraded();
QString upgradeError();

} // namespace OVUpgradeManager
