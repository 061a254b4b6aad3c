/*
 * Runs the version check and keeps its state in preference models and a static schedule owner.
 * check(bool) filters by quit state and due time, calls check() for the request, then announces or
 * tells the user. startSchedule replaces the schedule and registers its release at quit once.
 */
#include "online/VersionGlobals.h"

#include "core/OVException.h"
#include "core/OVLog.h"
#include "online/ApplicationServer.h"
#include "online/OnlineSupport.h"
#include "online/VersionSchedule.h"
#include "online/VersionSocket.h"
#include "online/versionWin.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/Dialogs.h"
#include "platform/LocalizedText.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/OVFramework.h"

namespace VersionGlobals {

namespace {

const QString kLastCheck = QStringLiteral("LastVersionCheck");
const QString kDontAnnounce = QStringLiteral("DontAnnounceNewVersions");
const QString kLocation = QStringLiteral("VersionGlobals.check");
constexpr double kOneDay = 86400;

std::unique_ptr<VersionSchedule>& mySchedule()
{
    static std::unique_ptr<VersionSchedule> schedule;
    return schedule;
}

bool due(const QDateTime& now)
{
    const auto prefs = OVModelGlobals::displayPrefsModel();
    const double last = prefs->OVValue(kLastCheck).toDouble();
    // Due only when more than a day has passed: last 1000 and now 87401 differ by 86401, which is
    // due. An unset time reads as 0, so a first check is due.
    if (!(platform::DateText::totalSeconds(now) - last > kOneDay))
        return false;
    return !prefs->OVValue(kDontAnnounce).toBool();
}

} // namespace

void check(bool explicitly)
{
    if (OnlineSupport::quitting())
        return;
    try {
        const QDateTime now = platform::Clock::current().now();
        if (!explicitly && !due(now))
            return;
        const std::shared_ptr<versionInfo> info = check();
        if (info) {
            // A check the user asked for always announces; an automatic one skips versions the
            // user chose not to hear of.
            if (explicitly || announceSetting(info->number))
                versionWin::announce(*info);
        } else if (explicitly) {
            platform::Dialogs::showNotice(
                OVLog::fillintheBlanks(kHaveLatest(), {DesktopAppGlobals::framework().name()}));
        }
    } catch (OVException& error) {
        // The quit ended the wait for the reply: the server failed at nothing.
        if (OnlineSupport::endedByQuit(kLocation))
            return;
        // A failed automatic check only becomes a status entry; the user sees an error only when
        // they asked.
        error.setLevel(explicitly ? OVLogLevel::Error : OVLogLevel::Status);
        OVLog::process(std::current_exception(), kLocation, false);
    }
}

std::shared_ptr<versionInfo> check()
{
    try {
        VersionSocket socket;
        // The time the request started, not the time the reply came, is what counts toward the
        // next due day.
        const double start = platform::DateText::totalSeconds(platform::Clock::current().now());
        std::shared_ptr<versionInfo> info = socket.getVersionInfo(false);
        OVModelGlobals::displayPrefsModel()->setOVValue(kLastCheck, start);
        return info;
    } catch (OVException& error) {
        error.setLevel(OVLogLevel::Warning);
        OVLog::reraise(std::current_exception(), kLocation);
    }
}

bool announceSetting(double number)
{
    // The key joins the text with the short version: 1.3 gives "dontannounce1.3".
    const QVariant skip =
        OVModelGlobals::errorSkipModel()->OVValue(QStringLiteral("dontannounce") + versionString(number));
    return !skip.toBool();
}

QString downloadURL()
{
    return ApplicationServer::downloadURL();
}

void startSchedule()
{
    static bool releasedAtQuit = false;
    OnlineSupport::releaseAtQuit(releasedAtQuit, [] { releaseSchedule(); });
    // The old schedule is destroyed before the new one is made, so two never run at once.
    mySchedule().reset();
    mySchedule() = std::make_unique<VersionSchedule>();
}

void releaseSchedule()
{
    mySchedule().reset();
}

QString versionString(double number)
{
    QString text = QString::number(number, 'f', 5);
    // 2 gives "2.00000", chopped to "2.0" where the ".0" guard stops; 1.25 gives "1.25".
    while (text.endsWith(QLatin1Char('0')) && !text.endsWith(QStringLiteral(".0")))
        text.chop(1);
    return text;
}

QString kHaveLatest()
{
    return platform::localized(
        "VersionGlobals.kHaveLatest",
        "I checked with the Orvelle servers and confirmed that you have the latest version of "
        "\\1.\r\rI check for you automatically every day and will alert you if I find a new "
        "version.");
}

} // namespace VersionGlobals
