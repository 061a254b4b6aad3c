#pragma once

#include "platform/SystemVersion.h"

#include <QString>

// The running system's version, read once when the object is made: a display name for
// error reports and the about window ("Debian GNU/Linux bookworm 12.0.0"), three numbers,
// and one Double to compare against.
class OVOSVersion {
public:
    // Reads the running system.
    OVOSVersion();
    // Takes the given facts, as the system would have answered.
    explicit OVOSVersion(const platform::SystemVersion::Facts& facts);
    virtual ~OVOSVersion() = default;

    // "OS brand first.second.third", numbers without leading zeros, the brand and its blank
    // left out when the release has no code name; kUnknownVersion when nothing was read.
    QString Name() const;
    // first + second × 0.1 + third × 0.01, so 10.5.8 gives 10.58; 0.0 when nothing was read.
    // It orders versions only while second and third stay below 10.
    double Value() const;

    // The release's code name; empty when it has none.
    QString brand;
    int first = 0;
    // The system's name.
    QString OS;
    int second = 0;
    int third = 0;
    // The system answered with a name and a version.
    bool valid = false;

protected:
    static QString kUnknownVersion();
};
