/*
 * Builds the addresses of the application server's version check, download and incompatibility
 * pages from the build's version and the program's address name. The version check and download
 * addresses both end with betaSuffix, so the beta preference reaches each of them.
 */
#include "online/ApplicationServer.h"

#include "core/OVLog.h"
#include "platform/Keyboard.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "shell/BuildSettings.h"
#include "shell/OVDesktopApp.h"

#include <algorithm>

namespace ApplicationServer {

QString betaSuffix()
{
    if (!OVModelGlobals::displayPrefsModel()->OVValue(QStringLiteral("AlertBetas")).toBool())
        return {};
    // The max keeps the number at least 0.5: a nonRelease of 0 gives "&beta=0.5", and one of 3
    // gives "&beta=3".
    const double number = std::max<double>(BuildSettings::version().nonRelease, 0.5);
    return QStringLiteral("&beta=") + QString::number(number);
}

QString versionURL()
{
    const auto& version = BuildSettings::version();
    // A tester holding Option in a pre-release is offered the current release as an update.
    const QString sent = version.stageCode <= 2 && platform::Keyboard::optionKey() ? QStringLiteral("1.0")
                                                                                   : version.shortVersion();
    return BuildSettings::applicationServer() + QStringLiteral("/version.php?product=") +
           OVDesktopApp::nameForAddress() + QStringLiteral("&version=") + sent + betaSuffix();
}

QString downloadURL()
{
    // The name and the short version go to fillintheBlanks as a single string joined by "|", for
    // the two numbered blanks.
    const QString path = OVLog::fillintheBlanks(
        QStringLiteral("/download.php?product=\\1&oldversion=\\2"),
        {OVDesktopApp::nameForAddress() + QLatin1Char('|') + BuildSettings::version().shortVersion()});
    return BuildSettings::applicationServer() + path + betaSuffix();
}

QString incompatibilitiesURL()
{
    // This address has no beta suffix, unlike the other two.
    return BuildSettings::applicationServer() + QStringLiteral("/incompatibilities.php?app=") +
           OVDesktopApp::nameForAddress() + QStringLiteral("&version=") +
           BuildSettings::version().shortVersion();
}

} // namespace ApplicationServer
