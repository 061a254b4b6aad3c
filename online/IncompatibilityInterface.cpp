/*
 * Runs the incompatibility check: it fetches the full list, stamps the check's time in the display
 * prefs, marks the entries dated after the previous check as new, and shows the detected entries
 * in the window or a notice when there are none. A scheduled check runs at most once a day and
 * shows something only when an entry is new. showIncompatibilities serializes checks through a
 * static queue, so a request made during a check runs after it. runLogged turns failures into one
 * logged message while letting thread-end and quit exceptions through.
 */
#include "online/IncompatibilityInterface.h"

#include "core/OVException.h"
#include "core/OVLog.h"
#include "core/QuittingNow.h"
#include "online/IncompatibilitySchedule.h"
#include "online/IncompatibilityWindow.h"
#include "online/OnlineSupport.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/Dialogs.h"
#include "platform/LocalizedText.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/OVFramework.h"

#include <optional>

namespace IncompatibilityInterface {

namespace {

// Display-prefs key holding the last check's time as total seconds.
const QString kLastCheck = QStringLiteral("lastIncompatibilityCheck");
constexpr double kOneDay = 86400;

std::unique_ptr<IncompatibilitySchedule>& sched()
{
    static std::unique_ptr<IncompatibilitySchedule> schedule;
    return schedule;
}

// A check in progress, and whether one more was asked for while it waited.
struct Queue {
    bool running = false;
    std::optional<bool> next;
};

Queue& queue()
{
    static Queue state;
    return state;
}

void runCheck(bool explicitly)
{
    const auto prefs = OVModelGlobals::displayPrefsModel();
    const QDateTime now = platform::Clock::current().now();
    const QDateTime lastCheck = platform::DateText::fromTotalSeconds(prefs->OVValue(kLastCheck).toDouble());
    // Strictly more than a day: with the last check at 1000 and now at 87400, the difference
    // equals 86400, so a scheduled check skips. Explicit checks never skip.
    if (!explicitly &&
        !(platform::DateText::totalSeconds(now) - platform::DateText::totalSeconds(lastCheck) > kOneDay))
        return;
    const IncompatibilityList_t detected = IncompatibilityModule::incompatibilities();
    // Stamped before newness is judged against the old time, so an entry counts as new in one
    // check only. When the list fails to load, no stamp is written and the next check retries.
    prefs->setOVValue(kLastCheck, platform::DateText::totalSeconds(now));
    const bool anyNew = newIncompatibility(detected, lastCheck);
    // A scheduled check with nothing new shows nothing, even when the list is empty; only explicit
    // checks show the notice.
    if (!anyNew && !explicitly)
        return;
    if (detected.empty()) {
        platform::Dialogs::showNotice(
            OVLog::fillintheBlanks(kNoIncompatibilities(), {DesktopAppGlobals::framework().name()}));
        return;
    }
    IncompatibilityWindow::instance().setIncompatibilities(!explicitly, detected);
}

void runLogged(bool explicitly)
{
    if (OnlineSupport::quitting())
        return;
    try {
        runCheck(explicitly);
    } catch (const platform::ThreadEndException&) {
        throw;
    } catch (const QuittingNow&) {
        throw;
    } catch (const std::exception& cause) {
        // The user hears the one message; the cause is for whoever debugs.
        OVLog::AddDebugEntry(QStringLiteral("IncompatibilityInterface.showIncompatibilities: ") +
                             QString::fromUtf8(cause.what()));
        // The quit ended the wait for the list: the server failed at nothing.
        if (OnlineSupport::endedByQuit(QStringLiteral("IncompatibilityInterface.showIncompatibilities")))
            return;
        // The error is thrown and caught so that OVLog::process handles it like any raised error;
        // explicit requests log at Error level, scheduled ones at Status.
        try {
            OVError error(kProblem(), false);
            error.setLevel(explicitly ? OVLogLevel::Error : OVLogLevel::Status);
            throw error;
        } catch (...) {
            OVLog::process(std::current_exception(),
                           QStringLiteral("IncompatibilityInterface.showIncompatibilities"), false);
        }
    }
}

} // namespace

bool newIncompatibility(const IncompatibilityList_t& entries, const QDateTime& lastCheck)
{
    bool marked = false;
    const double last = platform::DateText::totalSeconds(lastCheck);
    for (const auto& entry : entries) {
        const std::optional<QDateTime> date = entry->date();
        // Raises on the first dateless entry, even after earlier entries were already marked.
        if (!date)
            throw platform::NilObjectException(
                QStringLiteral("incompatibility \"%1\" has no date").arg(entry->softwareName()));
        // Strictly later: an entry dated exactly at the last check is not new.
        if (last < platform::DateText::totalSeconds(*date)) {
            entry->setIsNew(true);
            marked = true;
        }
    }
    return marked;
}

void showIncompatibilities(bool explicitly)
{
    Queue& state = queue();
    // Requests arriving during a run collapse into one rerun: false, then true, then false give a
    // single explicit rerun.
    if (state.running) {
        // The list is being fetched for another check; this one follows it, as explicit
        // as the strongest request.
        state.next = state.next.value_or(false) || explicitly;
        return;
    }
    state.running = true;
    // Clears running even when an exception leaves runLogged, so later checks are not blocked.
    struct Done {
        Queue& state;
        ~Done() { state.running = false; }
    } done{state};
    std::optional<bool> request = explicitly;
    // Picks up a request made while runLogged ran, and repeats until none is waiting.
    while (request) {
        runLogged(*request);
        request = state.next;
        state.next.reset();
    }
}

void startSchedule()
{
    static bool releasedAtQuit = false;
    OnlineSupport::releaseAtQuit(releasedAtQuit, [] { releaseSchedule(); });
    // The old schedule is destroyed before the new one is built.
    sched().reset();
    sched() = std::make_unique<IncompatibilitySchedule>();
}

void releaseSchedule()
{
    sched().reset();
}

QString kNoIncompatibilities()
{
    return platform::localized(
        "IncompatibilityInterface.kNoIncompatibilities",
        "I checked your hard drive and the Orvelle servers and did not detect any known "
        "incompatibilities on your computer.\r\rIf you are having trouble with \\1, please "
        "contact Technical Support.");
}

QString kProblem()
{
    return platform::localized(
        "IncompatibilityInterface.kProblem",
        "There was a problem retrieving compatibility information from the Orvelle servers. "
        "This may be a temporary network problem. If the problem persists, please contact "
        "Technical Support.");
}

} // namespace IncompatibilityInterface
