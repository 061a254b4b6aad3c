#include "tracking/HMLeftRunningSlices.h"

#include "core/OVLog.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/LocalDay.h"
#include "tracking/HMTimeSliceRecord.h"
#include "tracking/HMTimeSlicesModel.h"
#include "tracking/HMTimeSlicesTable.h"
#include "tracking/Models.h"
#include "tracking/SliceTimes.h"

#include <QList>
#include <QTimeZone>
#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// Seconds by which a wall-clock reading of the moment runs ahead of UTC: the offset of the
// clock it was read on.
qint64 wallOffset(const QDateTime& wall, const QDateTime& moment)
{
    return QDateTime(wall.date(), wall.time(), QTimeZone::utc()).toSecsSinceEpoch() -
           moment.toSecsSinceEpoch();
}

// A stored date for the log, as far as a line shows it (another program may have written
// anything there).
QString shownText(const QVariant& stored)
{
    constexpr qsizetype kShown = 64;
    const QString text = SliceTimes::storedText(stored);
    return text.size() > kShown ? text.left(kShown) + QStringLiteral("\u2026") : text;
}

// How a slice is named in a status entry: its id, and its tags when it has any.
QString describe(HMTimeSliceRecord& slice)
{
    const QString tags = slice.Tags();
    return tags.isEmpty() ? QString::number(slice.id())
                          : QStringLiteral("%1 (%2)").arg(QString::number(slice.id()), tags);
}

} // namespace

HMLeftRunningSlices::HMLeftRunningSlices(Run run) : myRun(std::move(run))
{
    // No stop lies after this launch's now: a mark's time set ahead (a damaged file, or a
    // clock put forward during the run) is no time the slice ran. Nor after the time the run
    // last gave its mark's file: a line that says later was not written by the run.
    const QDateTime now = HMTimeSliceRecord::wholeSeconds(platform::Clock::current().now());
    myBound = myRun.lastFileTime.isValid()
                  ? std::min(HMTimeSliceRecord::wholeSeconds(myRun.lastFileTime), now)
                  : now;
    myLatest =
        myRun.lastAlive.isValid() ? std::min(HMTimeSliceRecord::wholeSeconds(myRun.lastAlive), myBound) : now;
}

void HMLeftRunningSlices::stop(const std::function<bool(int id)>& held)
{
    QList<LeftRunning> leftRunning;
    for (auto& slice : Models::TimeSlicesModel()->Table()->SlicesWithoutStop()) {
        if (!held(slice->id()) && mayHaveMade(*slice))
            leftRunning.append({slice, believedStart(slice->id(), slice->storedStart())});
    }
    const QDateTime& lastAlive = myRun.lastAlive;
    if (!leftRunning.isEmpty() && lastAlive.isValid() && myLatest < lastAlive)
        OVLog::AddLogEntry(
            QStringLiteral("The program that ended without quitting was last marked alive "
                           "at %1, after its mark was last written or after this launch "
                           "(its clock was set ahead, or its mark is damaged): its slices "
                           "end no later than %2.")
                .arg(platform::DateText::sqlDateTime(lastAlive), platform::DateText::sqlDateTime(myBound)),
            OVLogLevel::Status);
    // In the order the run made them, which is the order it started them in, whatever
    // the clock said: the slice an interruption suspended comes before the interruption's.
    std::sort(leftRunning.begin(), leftRunning.end(),
              [](const auto& a, const auto& b) { return a.slice->id() < b.slice->id(); });
    for (qsizetype i = 0; i < leftRunning.size(); ++i) {
        const QDateTime& start = leftRunning[i].start;
        QDateTime stop = lastAlive.isValid() || !start.isValid() ? myLatest : start;
        // A last mark before the slice began is no moment the run wrote for it (a damaged
        // line): it ran at least until the run last gave its mark's file a time.
        if (start.isValid() && stop < start && myRun.lastFileTime.isValid())
            stop = myBound;
        Ending ending = Ending::LastKnownToRun;
        // A later slice left running began while this one was suspended by an interruption: it
        // ends where the interruption began, where the run still ran.
        if (i + 1 < leftRunning.size()) {
            const QDateTime began =
                interruptionBegan(leftRunning[i].slice->id(), leftRunning[i + 1].slice->id(), held);
            if (began.isValid() && began <= myLatest) {
                stop = began;
                ending = Ending::InterruptionBegan;
            }
        }
        stopSlice(leftRunning[i].slice, start, stop, ending);
    }
}

bool HMLeftRunningSlices::mayHaveMade(HMTimeSliceRecord& slice) const
{
    // A slice older than the run would get a made-up stop. The ids the file had at the
    // launch tell the run's slices whatever the clock did meanwhile; a start time only
    // serves where nothing better is known, and a start that cannot be read tells
    // nothing: such a slice is the run's unless its id says it is older.
    if (myRun.made)
        return myRun.made->contains(slice.id());
    const qint64 lastSliceBefore = myRun.lastSliceBefore;
    const QDateTime& launched = myRun.launched;
    if (lastSliceBefore >= 0 && slice.id() > lastSliceBefore)
        return true;
    const QDateTime start = SliceTimes::readDate(slice.storedStart()).when;
    if (!start.isValid())
        return lastSliceBefore < 0 || launched.isValid();
    const bool runKnown = lastSliceBefore >= 0 || launched.isValid();
    return runKnown ? launched.isValid() && start >= launched
                    : !Models::TimeSlicesModel()->Table()->StoppedSliceStartedAfter(start);
}

QDateTime HMLeftRunningSlices::believedStart(qint64 id, const QVariant& storedValue) const
{
    const QDateTime stored = SliceTimes::readDate(storedValue).when;
    const auto known = myRun.startedAt.constFind(id);
    if (known == myRun.startedAt.cend() || !stored.isValid() || *known > myLatest)
        return stored;
    // Told at an offset (UTC itself for an offset of 0), or in the local time an earlier
    // version's line reads as.
    const bool shownThen =
        known->timeSpec() != Qt::LocalTime
            ? platform::DateText::sqlDateTime(*known) == SliceTimes::storedText(storedValue)
            : std::abs(wallOffset(stored, *known)) <= HMSessionHooks::kLargestOffsetSeconds;
    return shownThen ? *known : stored;
}

QDateTime HMLeftRunningSlices::interruptionBegan(int suspendedID, int nextID,
                                                 const std::function<bool(int id)>& held) const
{
    QDateTime earliest;
    const auto consider = [&earliest](const QDateTime& began) {
        if (began.isValid() && (!earliest.isValid() || began < earliest))
            earliest = began;
    };
    const auto& noted = myRun.startedAt;
    const auto notedFrom = noted.lowerBound(qint64(suspendedID) + 1);
    // A run of this version notes where its interruption began under its first slice's id, also
    // once that slice has stopped or gone: the earliest moment it noted after the suspended
    // slice. Slices between may be older than the interruption (what a cancelled one left for
    // its note).
    if (myRun.dropsIfEmpty) {
        for (auto note = notedFrom; note != noted.cend() && note.key() <= nextID; ++note) {
            if (*note <= myLatest)
                consider(*note);
        }
        if (earliest.isValid())
            return earliest;
    }
    // An earlier version noted no such moment: its first slice, and the later ones its parts
    // stopped, were made one after the other from where it began; a slice that tracks nothing
    // (left by a cancelled interruption for its note) tells nothing, nor does one that runs for
    // this copy or another.
    QList<qint64> stored;
    for (const auto& slice : Models::TimeSlicesModel()->Table()->SlicesBetween(suspendedID, nextID)) {
        stored.append(slice->id());
        const SliceTimes::Count counted = SliceTimes::count(*slice);
        if (counted.running ? held(slice->id())
                            : counted.fault == SliceTimes::Fault::None && counted.seconds == 0)
            continue;
        consider(believedStart(slice->id(), slice->storedStart()));
    }
    // Its first slice's row gone (removed), a note of it alone tells.
    for (auto note = notedFrom; note != noted.cend() && note.key() <= nextID; ++note) {
        if (!stored.contains(note.key()) && *note <= myLatest)
            consider(*note);
    }
    return earliest;
}

void HMLeftRunningSlices::stopSlice(std::shared_ptr<HMTimeSliceRecord> slice, QDateTime start, QDateTime stop,
                                    Ending ending) const
{
    const QVariant stored = slice->storedStart();
    const QString started = shownText(stored);
    const QString name = describe(*slice);
    if (slice->isEmpty() && (!myRun.dropsIfEmpty || myRun.dropsIfEmpty->contains(slice->id()))) {
        slice->deleteRecord();
        OVLog::AddLogEntry(
            QStringLiteral("The time slice %1, started %2, was still running without tags or a "
                           "note when the program last ended without quitting; it has been "
                           "deleted, as an empty slice is.")
                .arg(name, started),
            OVLogLevel::Status);
        return;
    }
    if (!start.isValid()) {
        stopSliceWithoutStart(*slice, started, name, stop);
        return;
    }
    stop = std::max(stop, start);
    // The stop is told on the clock that told the start: the zone here, unless it shows
    // another time for the start's moment (the run kept another zone); then the offset that
    // run's clock had at the start. A start that names its own offset ("+14:00") was told on no
    // local clock, and reads alike in every zone: the stop, stored as local time, is told here.
    const QString startText = SliceTimes::storedText(stored);
    const bool sameClock = !platform::DateText::isStoredForm(startText) ||
                           platform::DateText::sqlDateTime(platform::DateText::held(start)) == startText;
    const QDateTime shown =
        sameClock ? platform::DateText::held(stop)
                  : stop.toOffsetFromUtc(int(wallOffset(SliceTimes::readDate(stored).when, start)));
    // The days of another clock are not told here: a run that kept another zone keeps its slice
    // whole.
    const QList<QDateTime> days =
        sameClock ? platform::LocalDay::dayChanges(start, stop) : QList<QDateTime>();
    const bool split = !days.isEmpty();
    if (split) {
        // The day's first moment and the second before it, as the session splits.
        endAt(*slice, start, platform::DateText::addSeconds(days.constFirst(), -1));
        HMTimeSliceRecord::storeWholeDays(slice, days);
        const auto continued = HMTimeSliceRecord::create(days.constLast());
        continued->CopyTagsFrom(slice);
        slice = continued;
        start = days.constLast();
    }
    endAt(*slice, start, shown);
    const QString message =
        ending == Ending::InterruptionBegan
            ? QStringLiteral("The time slice %1, started %2, was suspended by an interruption when the "
                             "program last ended without quitting; it now ends at %3, where the "
                             "interruption began.")
        : myRun.mayBeAnothers.contains(slice->id())
            ? QStringLiteral("The time slice %1, started %2, was still running when copies of the "
                             "program last ended without quitting, and which of them tracked it cannot "
                             "be told; it now ends at %3, the earliest moment one of them was last "
                             "known to run.")
            : QStringLiteral("The time slice %1, started %2, was still running when the program last "
                             "ended without quitting; it now ends at %3, when the program was last "
                             "known to run.");
    const QString splitNote = split ? QStringLiteral(" It ran across midnight unsplit, so each day's time "
                                                     "is now a slice of its own with its tags.")
                                    : QString();
    OVLog::AddLogEntry(message.arg(name, started, platform::DateText::sqlDateTime(shown)) + splitNote,
                       OVLogLevel::Status);
}

void HMLeftRunningSlices::endAt(HMTimeSliceRecord& slice, const QDateTime& start, const QDateTime& shown)
{
    slice.setStop_time(shown);
    // What the slice ran, not the difference of two wall-clock texts.
    slice.setElapsed_time(start.secsTo(shown));
    slice.save();
}

void HMLeftRunningSlices::stopSliceWithoutStart(HMTimeSliceRecord& slice, const QString& started,
                                                const QString& name, const QDateTime& stop)
{
    // Without a start there is no length to store, and a number made up here would count in
    // every total as if it were tracked: the elapsed time stays NULL, which every report shows
    // blank and counts as nothing, like its start, until the user corrects the start. The
    // slice's own field writing would read the start to work out a length: bypassed.
    slice.OVRecordIO::setField(QStringLiteral("stop_time"), stop);
    slice.OVRecordIO::setField(QStringLiteral("elapsed_time"), QVariant());
    slice.save();
    OVLog::AddLogEntry(QStringLiteral("The time slice %1 was still running when the program last ended "
                                      "without quitting; it now ends at %2. Its stored start \"%3\" "
                                      "cannot be read, so how long it ran is unknown: it shows no time "
                                      "and counts nothing until its start is corrected.")
                           .arg(name, platform::DateText::sqlDateTime(stop), started),
                       OVLogLevel::Warning);
}
