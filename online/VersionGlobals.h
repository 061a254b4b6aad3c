#pragma once

#include "online/versionInfo.h"

#include <QString>
#include <memory>

// The version check: once a day on its own and whenever the user asks, the application
// server says whether a newer version exists; a newer one is announced in the new-version
// window, and a failure becomes a log entry.
namespace VersionGlobals {

// The check as the user (explicitly) and the schedule run it; logs its own failures. Once the
// program quits it asks nothing, and a wait the quit ended is no failure.
void check(bool explicitly);
// One request and its bookkeeping; nullptr when there is no newer version. Raises on failure,
// and then leaves "LastVersionCheck" as it was.
std::shared_ptr<versionInfo> check();
// Whether an automatic check may announce a version with this number.
bool announceSetting(double number);
QString downloadURL();
// Makes a new hourly schedule in place of any earlier one.
void startSchedule();
// Stops the schedule; at quit, and in tests.
void releaseSchedule();
// 1.3 gives "1.3", 2 gives "2.0": one to five decimals.
QString versionString(double number);
QString kHaveLatest();

} // namespace VersionGlobals
