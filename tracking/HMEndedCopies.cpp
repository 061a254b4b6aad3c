#include "tracking/HMEndedCopies.h"

#include "core/OVLog.h"
#include "platform/LockFile.h"
#include "platform/RuntimeException.h"
#include "platform/SafeFileAside.h"
#include "platform/SafeFileHandle.h"
#include "platform/Timer.h"
#include "tracking/HMAliveMark.h"
#include "tracking/HMLeftRunningSlices.h"
#include "tracking/HMSession.h"
#include "tracking/HMTimeSliceRecord.h"
#include "tracking/HMTimeSlicesModel.h"
#include "tracking/HMTimeSlicesTable.h"
#include "tracking/Models.h"

#include <QList>
#include <QSet>
#include <algorithm>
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

// A copy that may still run, as its mark tells.
struct Running {
    QString mark;
    // Why its mark cannot be opened; empty for a copy seen holding it.
    QString cause;
    // The last slice id the file held at its launch; -1 when unknown: then any slice may be its.
    qint64 lastSliceBefore = -1;
    // The slices it noted it tracks.
    QSet<qint64> noted;
};

// Which slices left without a stop may be those of the copies that still run: the ones they
// noted, and those made after one of them launched that no copy noted.
class RunningElsewhere final {
public:
    RunningElsewhere(const QList<Running>& running, const HMLeftRunningSlices::Run& ended)
        : myRunning(running), myEnded(ended)
    {
    }

    bool noted(qint64 id) const
    {
        return std::any_of(myRunning.cbegin(), myRunning.cend(),
                           [id](const Running& copy) { return copy.noted.contains(id); });
    }
    // Either a running copy's or an ended one's: nothing tells which.
    bool unclear(qint64 id) const
    {
        return !myEnded.startedAt.contains(id) && !noted(id) &&
               std::any_of(myRunning.cbegin(), myRunning.cend(), [id](const Running& copy) {
                   return copy.lastSliceBefore < 0 || id > copy.lastSliceBefore;
               });
    }
    bool operator()(int id) const { return noted(id) || unclear(id); }
    // Whether a slice left running may be the ended copies' and a running copy's alike. The ids
    // tell the ended copies' slices, where every mark names the last one before its launch.
    bool anyUnclear() const
    {
        if (myRunning.isEmpty())
            return false;
        const auto session = Models::Session();
        const auto endedMayHaveMade = [this](qint64 id) {
            return myEnded.launched.isValid() || myEnded.lastSliceBefore < 0 || id > myEnded.lastSliceBefore;
        };
        const auto slices = Models::TimeSlicesModel()->Table()->SlicesWithoutStop();
        return std::any_of(slices.cbegin(), slices.cend(), [&](const auto& slice) {
            const int id = slice->id();
            return !session->holds(id) && unclear(id) && endedMayHaveMade(id);
        });
    }

private:
    const QList<Running>& myRunning;
    const HMLeftRunningSlices::Run& myEnded;
};

// What a claim of the mark found, and why it could not be used. A mark whose claim fails (a
// failed rename, an immutable file, a full disk) is one that cannot be looked at, like one that
// cannot be opened: the failure is no reason to leave the other marks' slices running.
std::pair<platform::LockFile::Found, QString> claim(platform::LockFile& mark)
{
    try {
        const platform::LockFile::Found found = mark.claim();
        return {found, found == platform::LockFile::Found::Unusable ? mark.unusableCause() : QString()};
    } catch (const platform::IOException& failure) {
        return {platform::LockFile::Found::Unusable, failure.message()};
    }
}

} // namespace

HMEndedCopies::HMEndedCopies(QString trackerPath, QString ownMark)
    : myTrackerPath(std::move(trackerPath)), myOwnMark(std::move(ownMark))
{
}

HMEndedCopies::~HMEndedCopies() = default;

HMEndedCopies::Look HMEndedCopies::putInOrder()
{
    // Each ended copy's mark is held while its slices are put in order, so that no other
    // copy looking at the same time does it twice; one let go without being used stays as it
    // was found.
    std::vector<std::unique_ptr<platform::LockFile>> ended;
    std::vector<Unopened> unopened;
    QList<Running> running;
    // What the ended copies together left: known only where every mark tells it.
    HMLeftRunningSlices::Run run;
    run.dropsIfEmpty = QSet<qint64>();
    bool anyMark = false;
    // Ids only grow: a mark naming one the file never reached is damaged, and tells nothing.
    std::optional<qint64> lastSliceNow;
    const auto believed = [&lastSliceNow](qint64 id) -> qint64 {
        if (id < 0)
            return -1;
        if (!lastSliceNow)
            lastSliceNow = Models::TimeSlicesModel()->Table()->LastSliceId();
        return id <= *lastSliceNow ? id : -1;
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
        anyMark = true;
        // Read before the claim, which may fail and leave the mark as readable as it was.
        const HMAliveMark::Reading said = HMAliveMark::read(mark);
        auto held = std::make_unique<platform::LockFile>(mark);
        const auto [found, unusableCause] = claim(*held);
        if (found == platform::LockFile::Found::Created) {
            held->releaseAndRemoveIfLast(); // put in order by another copy just now
            continue;
        }
        // A lock held, or, where it cannot be looked at, the process the mark's name carries,
        // tells a copy that may still run.
        const bool unusable = found == platform::LockFile::Found::Unusable;
        if (found == platform::LockFile::Found::Held || (unusable && HMAliveMark::copyMayRun(mark))) {
            const QList<qint64> noted = said.starts.keys();
            running.append({mark, unusableCause, believed(said.lastSliceBefore),
                            QSet<qint64>(noted.cbegin(), noted.cend())});
            continue;
        }
        // One that cannot be opened or claimed left slices like any other ended copy, and what
        // its name and times tell serves without its content.
        if (unusable)
            unopened.push_back({mark, unusableCause});
        // Copies found ended together died together (a power cut): the latest mark serves.
        if (!run.lastAlive.isValid() || said.lastAlive > run.lastAlive)
            run.lastAlive = said.lastAlive;
        if (!run.lastFileTime.isValid() || said.fileTime > run.lastFileTime)
            run.lastFileTime = said.fileTime;
        // The earliest launch among them: their slices together are those made after it.
        if (const qint64 itsLastSlice = believed(said.lastSliceBefore); itsLastSlice >= 0) {
            if (run.lastSliceBefore < 0 || itsLastSlice < run.lastSliceBefore)
                run.lastSliceBefore = itsLastSlice;
        } else if (!run.launched.isValid() || said.launched < run.launched) {
            run.launched = said.launched;
        }
        run.startedAt.insert(said.starts);
        if (!said.dropsIfEmpty)
            run.dropsIfEmpty.reset();
        else if (run.dropsIfEmpty && *said.dropsIfEmpty >= 0)
            run.dropsIfEmpty->insert(*said.dropsIfEmpty);
        if (found == platform::LockFile::Found::Abandoned)
            ended.push_back(std::move(held));
    }
    if (ended.empty() && unopened.empty())
        return anyMark ? Look::InOrder : Look::NoOtherCopy;
    const RunningElsewhere elsewhere(running, run);
    if (elsewhere.anyUnclear()) {
        for (const Running& copy : std::as_const(running)) {
            if (!copy.cause.isEmpty())
                tellOnce(copy.mark,
                         QStringLiteral("The alive mark %1 cannot be opened (%2), and the copy that made it "
                                        "may still run: what copies that ended without quitting left "
                                        "running is put in order once it ends, since it cannot be told "
                                        "from what that copy tracks.")
                             .arg(copy.mark, copy.cause),
                         OVLogLevel::Status);
        }
        return Look::Waiting;
    }
    Models::Session()->StopSlicesLeftRunning(run, elsewhere);
    for (const auto& mark : ended)
        mark->releaseAndRemoveIfLast();
    // This copy may not remove them; out of the way, they are not put in order again.
    for (const Unopened& mark : unopened)
        keepAside(mark.path, mark.cause);
    return Look::InOrder;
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

void HMEndedCopies::lookAtLaunch(bool lastRunEndedBadly)
{
    if (lastRunEndedBadly)
        myEarlierRunOwed = HMAliveMark::lastMark(myTrackerPath);
    lookAgain();
}

void HMEndedCopies::lookAgain()
{
    myLook.run(Models::DatabaseIfOpen(), [this] {
        // Only where no other copy left a mark: the tracker of a copy that made marks holds only
        // its launch, which would cut its slices short, and a copy that still runs tracks on.
        if (putInOrder() == Look::NoOtherCopy && myEarlierRunOwed) {
            HMLeftRunningSlices::Run earlierVersion;
            earlierVersion.lastAlive = *myEarlierRunOwed;
            Models::Session()->StopSlicesLeftRunning(earlierVersion);
        }
        myEarlierRunOwed.reset();
    });
}
