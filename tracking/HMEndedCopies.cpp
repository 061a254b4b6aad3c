#include "tracking/HMEndedCopies.h"

#include "core/OVLog.h"
#include "platform/DateText.h"
#include "platform/LockFile.h"
#include "platform/RuntimeException.h"
#include "platform/SafeFile.h"
#include "platform/SafeFileAside.h"
#include "platform/SafeFileHandle.h"
#include "platform/Timer.h"
#include "records/OVUnitOfWork.h"
#include "tracking/HMAliveMark.h"
#include "tracking/HMLeftRunningSlices.h"
#include "tracking/HMSession.h"
#include "tracking/HMTimeSliceRecord.h"
#include "tracking/HMTimeSlicesModel.h"
#include "tracking/HMTimeSlicesTable.h"
#include "tracking/Models.h"

#include <QFileInfo>
#include <QList>
#include <QSet>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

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

// A copy that ended without quitting, as its mark tells.
struct Ended {
    QString mark;
    HMLeftRunningSlices::Run run;
    // Its mark, held while its slices are put in order, so that no other copy looking at the
    // same time does it twice; let go without being used, it stays as it was found. None for a
    // mark this copy may not open or claim, which unusableCause tells.
    std::unique_ptr<platform::LockFile> held;
    QString unusableCause;
};

bool notedByAny(const std::vector<Ended>& ended, qint64 id)
{
    return std::any_of(ended.cbegin(), ended.cend(),
                       [id](const Ended& copy) { return copy.run.startedAt.contains(id); });
}

// Which slices left without a stop may be those of the copies that still run: the ones they
// noted, and those made after one of them launched that no copy noted.
class RunningElsewhere final {
public:
    RunningElsewhere(const QList<Running>& running, const std::vector<Ended>& ended)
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
        return !notedByAny(myEnded, id) && !noted(id) &&
               std::any_of(myRunning.cbegin(), myRunning.cend(), [id](const Running& copy) {
                   return copy.lastSliceBefore < 0 || id > copy.lastSliceBefore;
               });
    }
    bool operator()(int id) const { return noted(id) || unclear(id); }
    // Whether a slice left running may be an ended copy's and a running copy's alike. The ids
    // tell an ended copy's slices, where its mark names the last one before its launch.
    bool anyUnclear(const QList<std::shared_ptr<HMTimeSliceRecord>>& leftRunning) const
    {
        if (myRunning.isEmpty())
            return false;
        const auto session = Models::Session();
        const auto endedMayHaveMade = [this](qint64 id) {
            return std::any_of(myEnded.cbegin(), myEnded.cend(), [id](const Ended& copy) {
                return copy.run.lastSliceBefore < 0 || id > copy.run.lastSliceBefore;
            });
        };
        return std::any_of(leftRunning.cbegin(), leftRunning.cend(), [&](const auto& slice) {
            const int id = slice->id();
            return !session->holds(id) && unclear(id) && endedMayHaveMade(id);
        });
    }

private:
    const QList<Running>& myRunning;
    const std::vector<Ended>& myEnded;
};

// Which ended copy ends each slice left running, by slice id; nobody's (the count of copies) for
// one that none of them may have made. A slice is the copy's that noted it, else one made after
// its launch. A mark of this version notes every slice its copy tracks, so a copy whose mark
// tells and did not note it made it only where it died between making and noting it: a copy
// whose mark cannot tell (an earlier version's, a damaged one, one that cannot be opened) is
// believed first. Where more than one may have made it, it ends at the earliest of their last
// moments alive: never lengthened by the moments of a copy that may not have tracked it.
QHash<qint64, size_t> shareOut(std::vector<Ended>& ended,
                               const QList<std::shared_ptr<HMTimeSliceRecord>>& leftRunning,
                               const RunningElsewhere& elsewhere)
{
    std::vector<HMLeftRunningSlices> judged;
    judged.reserve(ended.size());
    for (const Ended& copy : ended)
        judged.emplace_back(copy.run);
    const auto session = Models::Session();
    QHash<qint64, size_t> owners;
    for (const auto& slice : leftRunning) {
        const qint64 id = slice->id();
        if (session->holds(int(id)) || elsewhere(int(id)))
            continue;
        const bool noted = notedByAny(ended, id);
        std::vector<size_t> mayBe;
        std::vector<size_t> toldOtherwise;
        for (size_t copy = 0; copy < ended.size(); ++copy) {
            const HMLeftRunningSlices::Run& run = ended[copy].run;
            if ((noted && !run.startedAt.contains(id)) || !judged[copy].mayHaveMade(*slice))
                continue;
            (noted || !run.dropsIfEmpty ? mayBe : toldOtherwise).push_back(copy);
        }
        const std::vector<size_t>& candidates = mayBe.empty() ? toldOtherwise : mayBe;
        const auto owner =
            std::min_element(candidates.cbegin(), candidates.cend(), [&judged](size_t a, size_t b) {
                return judged[a].lastKnownAlive() < judged[b].lastKnownAlive();
            });
        owners.insert(id, owner == candidates.cend() ? ended.size() : *owner);
        if (candidates.size() > 1)
            ended[*owner].run.mayBeAnothers.insert(id);
    }
    return owners;
}

// What an ended copy left, as its mark tells; lastSliceBefore as far as it can be believed.
HMLeftRunningSlices::Run runOf(const HMAliveMark::Reading& said, qint64 lastSliceBefore)
{
    HMLeftRunningSlices::Run run;
    run.lastAlive = said.lastAlive;
    run.lastFileTime = said.fileTime;
    run.lastSliceBefore = lastSliceBefore;
    // Its launch tells its slices only where no slice id does.
    if (lastSliceBefore < 0)
        run.launched = said.launched;
    run.startedAt = said.starts;
    if (said.dropsIfEmpty)
        run.dropsIfEmpty = *said.dropsIfEmpty >= 0 ? QSet<qint64>{*said.dropsIfEmpty} : QSet<qint64>();
    return run;
}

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

// The note of the repair owed to an earlier version's run holds when that run was last alive, in
// seconds since the epoch, and once they are told, the ids of the slices it left running:
//   1797270947
//   slices 12 13
// A note this long was written by no copy: an earlier version's run leaves a slice or two.
constexpr qint64 kLargestOwedNote = 64 * 1024;
const QByteArray kSlicesWord = QByteArrayLiteral("slices");

// The slices a run of an earlier version left running, as the file tells them now: before this
// copy stops any, since the rule that tells them (none older than a stopped slice) would count a
// slice stopped here as one the run did not reach.
QSet<qint64> slicesLeftBy(const HMLeftRunningSlices::Run& run)
{
    const HMLeftRunningSlices judged(run);
    const auto session = Models::Session();
    QSet<qint64> left;
    for (const auto& slice : Models::TimeSlicesModel()->Table()->SlicesWithoutStop()) {
        if (!session->holds(slice->id()) && judged.mayHaveMade(*slice))
            left.insert(slice->id());
    }
    return left;
}

} // namespace

HMEndedCopies::HMEndedCopies(QString trackerPath, QString ownMark)
    : myTrackerPath(std::move(trackerPath)), myOwnMark(std::move(ownMark)), myOwedNotes(myTrackerPath)
{
}

HMEndedCopies::~HMEndedCopies() = default;

HMEndedCopies::Look HMEndedCopies::putInOrder()
{
    std::vector<Ended> ended;
    QList<Running> running;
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
        ended.push_back({mark, runOf(said, believed(said.lastSliceBefore)),
                         unusable ? nullptr : std::move(held), unusableCause});
    }
    if (ended.empty())
        return anyMark ? Look::InOrder : Look::NoOtherCopy;
    const auto leftRunning = Models::TimeSlicesModel()->Table()->SlicesWithoutStop();
    const RunningElsewhere elsewhere(running, ended);
    if (elsewhere.anyUnclear(leftRunning)) {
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
    const QHash<qint64, size_t> owners = shareOut(ended, leftRunning, elsewhere);
    // One action, however many copies ended.
    OVUnitOfWork unit(Models::Database().get());
    for (size_t copy = 0; copy < ended.size(); ++copy) {
        Models::Session()->StopSlicesLeftRunning(ended[copy].run, [&](int id) {
            const auto owner = owners.constFind(id);
            return elsewhere(id) || (owner != owners.cend() && *owner != copy);
        });
    }
    unit.commit();
    for (const Ended& copy : ended) {
        if (copy.held)
            copy.held->releaseAndRemoveIfLast();
        else // this copy may not remove it; out of the way, it is not put in order again
            keepAside(copy.mark, copy.unusableCause);
    }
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
        myTrackerTime = HMAliveMark::lastMark(myTrackerPath);
    lookAgain();
}

void HMEndedCopies::lookAgain()
{
    myLook.run(Models::DatabaseIfOpen(), [this] {
        myOwedNotes.land();
        const bool noOtherCopy = putInOrder() == Look::NoOtherCopy;
        // Only where no other copy left a mark was the last run one of an earlier version: the
        // tracker of a copy that made marks holds only its launch, which would cut its slices
        // short.
        if (const auto trackerTime = std::exchange(myTrackerTime, std::nullopt); trackerTime && noOtherCopy)
            owe(*trackerTime);
        // And a copy that still runs tracks on: what is owed waits until none does.
        if (noOtherCopy)
            makeOwedRepair();
    });
}

QString HMEndedCopies::owedNotePath() const
{
    return myTrackerPath + QStringLiteral(".repair-owed");
}

void HMEndedCopies::owe(const QDateTime& lastAlive)
{
    myEarlierRunOwed = OwedRepair{lastAlive, std::nullopt};
    // Before the repair is tried: a quit, or a kill, while the file refuses it must not lose it.
    note(*myEarlierRunOwed);
}

void HMEndedCopies::note(const OwedRepair& repair)
{
    // A tracker whose time cannot be read tells no moment to note: its run's slices end now.
    if (!repair.lastAlive.isValid())
        return;
    QByteArray text = QByteArray::number(repair.lastAlive.toSecsSinceEpoch()) + '\n';
    if (repair.slices) {
        QList<qint64> ids(repair.slices->cbegin(), repair.slices->cend());
        std::sort(ids.begin(), ids.end());
        QByteArray slices = kSlicesWord;
        for (const qint64 id : std::as_const(ids))
            slices += ' ' + QByteArray::number(id);
        // Too many to note (rows another program left without a stop): a later launch tells them
        // again, as a note of the moment alone is told.
        if (text.size() + slices.size() + 1 <= kLargestOwedNote)
            text += slices + '\n';
    }
    const QString path = owedNotePath();
    try {
        platform::SafeFile::write(path, text);
    } catch (const platform::IOException& failure) {
        tellOnce(path,
                 QStringLiteral("The repair owed to slices an earlier version left running could not be "
                                "noted for a later launch (%1): should this run end before it is made, "
                                "they stay running.")
                     .arg(failure.message()),
                 OVLogLevel::Warning);
    }
}

std::optional<HMEndedCopies::OwedRepair> HMEndedCopies::owed()
{
    const QString path = owedNotePath();
    const QFileInfo there(path);
    if (!there.exists() && !there.isSymLink())
        return myEarlierRunOwed;
    const platform::SafeFile::ReadBytes read = platform::SafeFile::read(path, kLargestOwedNote);
    QString damage = !read.cause.isEmpty() ? read.cause
                     : read.whole          ? QString()
                                           : platform::SafeFile::tooLarge(kLargestOwedNote);
    QList<QByteArray> lines = read.bytes.split('\n');
    if (lines.size() > 1 && lines.constLast().isEmpty())
        lines.removeLast();
    OwedRepair repair;
    if (damage.isEmpty()) {
        bool number = false;
        const qint64 seconds = lines.constFirst().trimmed().toLongLong(&number);
        repair.lastAlive = number ? platform::DateText::heldMoment(seconds * 1000) : QDateTime();
        if (!repair.lastAlive.isValid())
            damage = QStringLiteral("it holds no moment");
    }
    if (damage.isEmpty() && lines.size() > 1) {
        const QList<QByteArray> words = lines.at(1).simplified().split(' ');
        bool readable = lines.size() == 2 && words.constFirst() == kSlicesWord;
        repair.slices.emplace();
        for (qsizetype i = 1; readable && i < words.size(); ++i) {
            const qint64 id = words.at(i).toLongLong(&readable);
            readable = readable && id > 0;
            repair.slices->insert(id);
        }
        if (!readable)
            damage = QStringLiteral("its slices cannot be read");
    }
    if (damage.isEmpty())
        return repair;
    keepAside(path, damage);
    return myEarlierRunOwed;
}

void HMEndedCopies::makeOwedRepair()
{
    std::optional<OwedRepair> repair = owed();
    if (!repair)
        return;
    if (!repair->slices) {
        HMLeftRunningSlices::Run earlierVersion;
        earlierVersion.lastAlive = repair->lastAlive;
        repair->slices = slicesLeftBy(earlierVersion);
        myEarlierRunOwed = repair;
        note(*repair);
    }
    HMLeftRunningSlices::Run earlierVersion;
    earlierVersion.lastAlive = repair->lastAlive;
    earlierVersion.made = repair->slices;
    Models::Session()->StopSlicesLeftRunning(earlierVersion);
    // Only once the stops are in the file: refused, they stay owed.
    myEarlierRunOwed.reset();
    const QString path = owedNotePath();
    try {
        platform::SafeFile::remove(path);
    } catch (const platform::IOException& failure) {
        tellOnce(path, failure.message(), OVLogLevel::Warning);
    }
}
