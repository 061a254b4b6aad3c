#include "tracking/HMEndedCopies.h"

#include "core/OVLog.h"
#include "platform/LockFile.h"
#include "platform/SafeFileAside.h"
#include "platform/SafeFileHandle.h"
#include "platform/Timer.h"
#include "tracking/HMAliveMark.h"
#include "tracking/HMSession.h"
#include "tracking/HMTimeSlicesModel.h"
#include "tracking/HMTimeSlicesTable.h"
#include "tracking/Models.h"

#include <optional>
#include <utility>
#include <vector>

namespace {

// A mark this copy may not open (another user's, or of mode 000), of a copy that no longer
// runs.
struct Unopened {
    QString path;
    QString cause;
};

} // namespace

HMEndedCopies::HMEndedCopies(QString trackerPath, QString ownMark)
    : myTrackerPath(std::move(trackerPath)), myOwnMark(std::move(ownMark))
{
}

HMEndedCopies::~HMEndedCopies() = default;

bool HMEndedCopies::putInOrder()
{
    // Each ended copy's mark is held while its slices are put in order, so that no other
    // copy looking at the same time does it twice.
    std::vector<std::unique_ptr<platform::LockFile>> ended;
    std::vector<Unopened> unopened;
    QDateTime lastAlive;
    qint64 lastSliceBefore = -1;
    QDateTime launched;
    HMSessionHooks::RunningStarts startedAt;
    // Known only where every mark tells it.
    std::optional<QSet<qint64>> dropsIfEmpty = QSet<qint64>();
    // Ids only grow: a mark naming one the file never reached is damaged, and tells nothing.
    std::optional<qint64> lastSliceNow;
    const auto reached = [&lastSliceNow](qint64 id) {
        if (!lastSliceNow)
            lastSliceNow = Models::TimeSlicesModel()->Table()->LastSliceId();
        return id <= *lastSliceNow;
    };
    for (const QString& mark : HMAliveMark::marksBeside(myTrackerPath)) {
        if (mark == myOwnMark)
            continue;
        // A copy makes its mark a regular file: a pipe or a device in its place (through a
        // link) is nobody's mark, and would only make every look wait or read without end.
        if (const QString notAFile = platform::SafeFileHandle::notAFileCause(mark); !notAFile.isEmpty()) {
            keepAside(mark, notAFile);
            continue;
        }
        // Read first: holding the mark puts an empty file of the same times in its place.
        const HMSessionHooks::RunningStarts itsStarts = HMAliveMark::startsIn(mark);
        const std::optional<qint64> itsDrop = HMAliveMark::dropsIfEmptyIn(mark);
        auto held = std::make_unique<platform::LockFile>(mark);
        const platform::LockFile::Found found = held->claim();
        if (found == platform::LockFile::Found::Held)
            return false; // another copy runs
        if (found == platform::LockFile::Found::Created) {
            held->releaseAndRemoveIfLast(); // put in order by another copy just now
            continue;
        }
        if (found == platform::LockFile::Found::Unusable) {
            // Its lock cannot be looked at; the process its name carries tells whether its copy
            // may still run. One that does not left slices like any other ended copy, and
            // what its name and times tell serves without its content.
            if (HMAliveMark::copyMayRun(mark)) {
                tellOnce(mark,
                         QStringLiteral("The alive mark %1 cannot be opened (%2); the copy that made it "
                                        "still runs, so what ended copies left waits until it ends.")
                             .arg(mark, held->unusableCause()),
                         OVLogLevel::Status);
                return false;
            }
            unopened.push_back({mark, held->unusableCause()});
        }
        // Copies found ended together died together (a power cut): the latest mark serves.
        const QDateTime itsMark = HMAliveMark::lastMark(mark);
        if (!lastAlive.isValid() || itsMark > lastAlive)
            lastAlive = itsMark;
        // The earliest launch among them: their slices together are those made after it.
        if (const qint64 itsLastSlice = HMAliveMark::lastSliceBefore(mark);
            itsLastSlice >= 0 && reached(itsLastSlice)) {
            if (lastSliceBefore < 0 || itsLastSlice < lastSliceBefore)
                lastSliceBefore = itsLastSlice;
        } else if (const QDateTime itsLaunch = HMAliveMark::launchOf(mark);
                   !launched.isValid() || itsLaunch < launched) {
            launched = itsLaunch;
        }
        startedAt.insert(itsStarts);
        if (!itsDrop)
            dropsIfEmpty.reset();
        else if (dropsIfEmpty && *itsDrop >= 0)
            dropsIfEmpty->insert(*itsDrop);
        if (found == platform::LockFile::Found::Abandoned)
            ended.push_back(std::move(held));
    }
    if (ended.empty() && unopened.empty())
        return false;
    Models::Session()->StopSlicesLeftRunning(lastAlive, lastSliceBefore, launched, startedAt, dropsIfEmpty);
    for (const auto& mark : ended)
        mark->releaseAndRemoveIfLast();
    // This copy may not remove them; out of the way, they are not put in order again.
    for (const Unopened& mark : unopened)
        keepAside(mark.path, mark.cause);
    return true;
}

void HMEndedCopies::keepAside(const QString& mark, const QString& cause)
{
    tellOnce(mark, platform::SafeFileAside::moveAside(mark, cause), OVLogLevel::Warning);
}

void HMEndedCopies::tellOnce(const QString& mark, const QString& message, int level)
{
    // A mark that stays where it is would be told of at every look.
    if (std::exchange(myTold[mark], message) == message)
        return;
    OVLog::AddLogEntry(message, level);
}

void HMEndedCopies::watch()
{
    if (!myTimer) {
        myTimer = std::make_unique<platform::Timer>([this] { lookAgain(); });
        myTimer->setPeriod(qint64(kLookSeconds) * 1000);
    }
    myTimer->setMode(platform::Timer::Mode::Multiple);
}

void HMEndedCopies::lookAgain()
{
    try {
        putInOrder();
        myFailing = false;
    } catch (const std::exception&) {
        if (std::exchange(myFailing, true))
            return;
        OVLog::process(std::current_exception(), QStringLiteral("HMEndedCopies.lookAgain"), false);
    }
}
