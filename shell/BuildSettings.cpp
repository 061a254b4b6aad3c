/*
 * Supplies the program's version and the maker's addresses. The version is built once from the
 * compile-time HM_VERSION macros, unless setVersion has set another, which then wins until it is
 * cleared. Each address is the settings model's trimmed value under its key. It falls back to the
 * build's macro when there is no settings model or the value is empty.
 */
#include "shell/BuildSettings.h"

#include "records/OVModel.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/OVFramework.h"

#ifndef HM_VERSION_MAJOR
#error "shell/CMakeLists.txt passes the build's version and addresses to this file"
#endif

namespace BuildSettings {

namespace {

// A function-local static, empty until setVersion fills it, so version() needs no flag of its own.
std::optional<Version>& standIn()
{
    static std::optional<Version> version;
    return version;
}

const Version& built()
{
    static const Version version{HM_VERSION_MAJOR, HM_VERSION_MINOR, HM_VERSION_BUGFIX, HM_VERSION_STAGE,
                                 HM_VERSION_NON_RELEASE};
    return version;
}

// The user's setting under the key, else the build's value.
QString userOr(const char* key, const char* builtValue)
{
    if (const auto settings = DesktopAppGlobals::framework().settingsModel(false)) {
        // A value of only spaces trims to empty and so counts as unset.
        const QString chosen = settings->OVValue(QString::fromLatin1(key)).toString().trimmed();
        if (!chosen.isEmpty())
            return chosen;
    }
    return QString::fromUtf8(builtValue);
}

} // namespace

QString Version::shortVersion() const
{
    // With major 1, minor 3 and bugFix 0 this gives "1.3"; bugFix 1 makes it "1.3.1".
    QString text = QStringLiteral("%1.%2").arg(major).arg(minor);
    if (bugFix > 0)
        text += QStringLiteral(".%1").arg(bugFix);
    return text;
}

QString Version::longVersion() const
{
    // For 1.3 with stageCode 2 and nonRelease 4 the result is "1.3b4"; code 3 or any other code
    // drops nonRelease.
    switch (stageCode) {
    case 1:
        return shortVersion() + QStringLiteral("a%1").arg(nonRelease);
    case 2:
        return shortVersion() + QStringLiteral("b%1").arg(nonRelease);
    default:
        return shortVersion();
    }
}

const Version& version()
{
    return standIn() ? *standIn() : built();
}

void setVersion(std::optional<Version> version)
{
    standIn() = std::move(version);
}

QString applicationServer()
{
    QString address = userOr(kApplicationServerKey, HM_APPLICATION_SERVER);
    // Removes every trailing slash, not just one; a value of only slashes ends up empty.
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

QString errorReportAddress()
{
    return userOr(kErrorReportAddressKey, HM_ERROR_REPORT_ADDRESS);
}

QString passwordFieldKey()
{
    return userOr(kPasswordFieldKeyKey, HM_PASSWORD_FIELD_KEY);
}

QString publisherWebSite()
{
    return userOr(kPublisherWebSiteKey, HM_PUBLISHER_WEB_SITE);
}

} // namespace BuildSettings
