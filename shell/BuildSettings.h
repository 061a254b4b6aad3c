#pragma once

#include <QString>
#include <optional>

// The settings that the build fixes: the program's version, the two addresses the program
// reaches its maker by and the publisher's web site it shows. The build's values come from CMake (see
// shell/CMakeLists.txt and the README); a user's "Settings" file may name other addresses.
namespace BuildSettings {

// The build's version fields, as the framework gives them to every application.
struct Version {
    int major = 1;
    int minor = 0;
    int bugFix = 0;
    // 1 alpha, 2 beta, 3 final release.
    int stageCode = 3;
    // The number of the alpha or beta (the build number); 0 for most final releases.
    int nonRelease = 0;

    // "1.3", or "1.3.1" with a bug-fix number.
    QString shortVersion() const;
    // The short version with the alpha or beta number: "1.3b4", "1.3.1a2", "1.3".
    QString longVersion() const;
    bool isPreRelease() const { return stageCode < 3; }
};

const Version& version();
// Stands in for the build's version until called with nullopt; tests build other releases.
void setVersion(std::optional<Version> version);

// The settings keys under which a user may name other addresses.
inline constexpr auto kApplicationServerKey = "ApplicationServer";
inline constexpr auto kErrorReportAddressKey = "ErrorReportAddress";
inline constexpr auto kPasswordFieldKeyKey = "PasswordFieldKey";
inline constexpr auto kPublisherWebSiteKey = "PublisherWebSite";

// The base address of the maker's application server, without a trailing "/": the
// settings' "ApplicationServer" when set, else the build's.
QString applicationServer();
// The mailbox for error reports: the settings' "ErrorReportAddress" when set, else the
// build's.
QString errorReportAddress();
// The key that password edit fields hand to their decipher step: the settings'
// "PasswordFieldKey" when set, else the build's.
QString passwordFieldKey();
// The publisher's web-site address that the about window shows: the settings'
// "PublisherWebSite" when set, else the build's.
QString publisherWebSite();

} // namespace BuildSettings
