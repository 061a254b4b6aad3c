#include "tracking/HMSession.h"

#include "core/CommonStrings.h"
#include "core/OVEvent.h"
#include "core/OVEventGlobals.h"
#include "core/OVException.h"
#include "core/OVLog.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/LocalDay.h"
#include "platform/LocalizedText.h"
#include "platform/RuntimeException.h"
#include "platform/Timer.h"
#include "records/OVDatabase.h"
#include "records/OVUnitOfWork.h"
#include "tracking/HMActiveSliceTimer.h"
#include "tracking/HMLeftRunningSlices.h"
#include "tracking/HMScreenSaverMonitor.h"
#include "tracking/HMSessionHooks.h"
#include "tracking/HMSleepMonitor.h"
#include "tracking/HMSpanTracker.h"
#include "tracking/HMTag.h"
#include "tracking/HMTagsModel.h"
#include "tracking/HMTimeSliceRecord.h"
#include "tracking/HMTimeSlicesModel.h"
#include "tracking/HMTimeSlicesTable.h"
#include "tracking/HMTimeTagRecord.h"
#include "tracking/MidnightTimer.h"
#include "tracking/Models.h"
#include "tracking/SliceTimes.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

QVariant asValue(const std::shared_ptr<OVRecord>& record)
{
    return OVRecordIO::toVariant(record);
}

OVEvent valueEvent(QLatin1String name, const QVariant& value)
{
    OVEvent event(name);
    event.addNamedParameter(HMSession::kValueParameter, value);
    return event;
}

std::shared_ptr<HMTimeSlicesTable> slicesTable()
{
    return Models::TimeSlicesModel()->Table();
}

int idOf(const std::shared_ptr<HMTimeSliceRecord>& slice)
{
    return slice ? slice->id() : -1;
}

// A refused midnight split is tried again as often as the midnight timer ticks.
constexpr qint64 kMidnightRetryMs = 3000;

// The tags of what runs, whichever slice that is when they are switched: an undo of a switch of
// what ran acts on what runs then, as a click would.
class TagsOfWhatRuns final : public hmTagStatusManager {
public:
    explicit TagsOfWhatRuns(std::shared_ptr<HMSession> session) : mySession(std::move(session)) {}
    void setTagStatus(const std::shared_ptr<HMTag>& tag, bool on) override
    {
        mySession->SwitchTagsNow(on ? HMSession::Tags{tag} : HMSession::Tags(),
                                 on ? HMSession::Tags() : HMSession::Tags{tag});
    }
    bool TagStatus(const std::shared_ptr<HMTag>& tag) override { return mySession->RunningTagStatus(tag); }

private:
    std::shared_ptr<HMSession> mySession;
};

// The tags of one stored slice, by its id, whether the session still edits it or not.
class StoredSliceTags final : public hmTagStatusManager {
public:
    StoredSliceTags(std::shared_ptr<HMSession> session, int sliceID)
        : mySession(std::move(session)), myID(sliceID)
    {
    }
    void setTagStatus(const std::shared_ptr<HMTag>& tag, bool on) override
    {
        mySession->setSliceTagStatus(myID, tag, on);
    }
    bool TagStatus(const std::shared_ptr<HMTag>& tag) override
    {
        return mySession->sliceTagStatus(myID, tag);
    }

private:
    std::shared_ptr<HMSession> mySession;
    int myID = -1;
};

} // namespace

// ---- the registry's accessor ----

std::shared_ptr<HMSession> Models::Session()
{
    return detail::madeOnce(detail::sessionSlot(), [] { return std::make_shared<HMSession>(); });
}

// ---- construction ----

HMSession::HMSession()
{
    // Without a bus the monitors hear nothing; tracking works all the same.
    myScreenSaverMonitor = std::make_unique<HMScreenSaverMonitor>(*this);
    if (!myScreenSaverMonitor->Listen())
        OVLog::AddLogEntry(QStringLiteral("No session bus: the screen saver will not start interruptions."),
                           OVLogLevel::Status);
    mySleepMonitor = std::make_unique<HMSleepMonitor>(*this);
    mySleepMonitor->setCallEvents(true);
    if (!mySleepMonitor->callEvents())
        OVLog::AddLogEntry(QStringLiteral("No system bus: tracking will not stop when the computer sleeps."),
                           OVLogLevel::Status);

    myMidnightTimer = std::make_unique<::MidnightTimer>();
    OVEventGlobals::ListenTo(this, myMidnightTimer.get());
    OVEventGlobals::startBroadcasting(this);

    myAliveTimer = std::make_unique<platform::Timer>([] { HMSessionHooks::markAlive(); });
    myAliveTimer->setPeriod(qint64(kAliveMarkSeconds) * 1000);
    myMidnightRetry = std::make_unique<platform::Timer>([this] { retryMidnight(); });
    myMidnightRetry->setPeriod(kMidnightRetryMs);

    // A list of slices hands the slice the user opened to the one session of the registry.
    HMTimeSliceRecord::setEditHandler(
        [](const std::shared_ptr<HMTimeSliceRecord>& slice) { Models::Session()->EditSlice(slice); });
    // A slice read afresh from its row takes the instants the session knows for it.
    HMTimeSliceRecord::setKnownMoments(
        [this](int id, const QVariant& start, const QVariant& stop, const QVariant& elapsed) {
            return knownOf(id, start, stop, elapsed);
        });
}

// The active slice is not stopped here: quitting stops it before the session goes.
HMSession::~HMSession()
{
    HMTimeSliceRecord::setEditHandler(nullptr);
    HMTimeSliceRecord::setKnownMoments(nullptr);
}

// ---- units ----

template <typename Body> void HMSession::asUnit(Body&& body)
{
    const auto database = Models::Database();
    OVDatabase& file = platform::deref(database.get(), "database");
    const bool outermost = myUnitDepth == 0;
    State before;
    if (outermost) {
        before = state();
        myActionMoment = QDateTime();
    }
    OVUnitOfWork unit(&file);
    ++myUnitDepth;
    try {
        if (outermost) {
            forgetVanishedSlices();
            closeWindowThatRanOut();
        }
        body();
        // An interruption holds a slice while it lasts: one that lost it (its last slice
        // dropped empty) has ended.
        if (outermost && myPreInterruptionSlice && !myActiveSlice)
            endInterruptionWithoutSlice();
        unit.commit();
    } catch (...) {
        // The rollback tells the views what the file holds again; the session's own slices
        // are put back below, not by those announcements.
        unit.rollback();
        --myUnitDepth;
        if (outermost)
            restoreAfterRollback(before);
        throw;
    }
    --myUnitDepth;
    if (outermost) {
        updateAliveMark();
        tellTagsUnlessHeard();
    }
}

HMSession::State HMSession::state() const
{
    return {myActiveSlice,       myActiveSliceIsEditable, myActiveSliceIsOld,  myPreInterruptionSlice,
            myInterruptionBegan, myInterruptionFirstID,   myInterruptionParts, myStartedInWindow,
            myOpenedOn,          myOpenedOnStart};
}

void HMSession::restoreAfterRollback(const State& before)
{
    // The record objects may hold values of the undone action; the rows hold the truth.
    try {
        const auto table = slicesTable();
        const auto stored = [&table](const std::shared_ptr<HMTimeSliceRecord>& slice) {
            return slice ? table->StoredSlice(slice->id()) : nullptr;
        };
        myActiveSlice = stored(before.active);
        myPreInterruptionSlice = stored(before.suspended);
        myInterruptionBegan = before.began;
        myInterruptionFirstID = before.firstID;
        myInterruptionParts.clear();
        for (const auto& part : before.parts) {
            if (auto again = stored(part))
                myInterruptionParts.append(std::move(again));
        }
        myActiveSliceIsEditable = before.editable;
        myActiveSliceIsOld = before.old;
        myStartedInWindow = before.startedInWindow;
        myOpenedOn = before.openedOn;
        myOpenedOnStart = before.openedOnStart;
    } catch (const std::exception&) {
        // Not even the state before the action can be read: the session starts idle.
        OVLog::process(std::current_exception(), QStringLiteral("HMSession.restoreAfterRollback"), false);
        myActiveSlice.reset();
        myPreInterruptionSlice.reset();
        forgetInterruption();
        myActiveSliceIsEditable = false;
        myActiveSliceIsOld = false;
    }
    forgetOpening(idOf(myActiveSlice));
    if (!myPreInterruptionSlice)
        forgetInterruption();
    myActiveSliceTimer.reset();
    if (ActiveSliceIsEditable() && !myActiveSliceIsOld) {
        ActiveSliceTimer();
        if (myPreInterruptionSlice)
            myActiveSliceTimer->setEnabled(false);
    }
    // The listeners heard the steps of the undone action; now they hear what stands. The
    // editable flag comes last: the slice editor stops its count at every event and takes it
    // up again only at that one.
    broadcast(valueEvent(kActiveSliceChanged, asValue(myActiveSlice)));
    broadcast(valueEvent(kActiveSliceIsOld, myActiveSliceIsOld));
    broadcastTagStatusChange(nullptr, false);
    broadcast(valueEvent(kActiveSliceIsEditable, ActiveSliceIsEditable()));
    updateAliveMark();
}

void HMSession::forgetVanishedSlices()
{
    if (!myActiveSlice && !myPreInterruptionSlice)
        return;
    const auto table = slicesTable();
    const bool activeGone = myActiveSlice && !table->HasSlice(myActiveSlice->id());
    const bool suspendedGone = myPreInterruptionSlice && !table->HasSlice(myPreInterruptionSlice->id());
    if (!activeGone && !suspendedGone)
        return;
    if (!myPreInterruptionSlice) {
        OVLog::AddLogEntry(
            QStringLiteral("The time slice %1 was deleted while it was being tracked; it is no "
                           "longer tracked.")
                .arg(myActiveSlice->id()),
            OVLogLevel::Status);
        setActiveSlice(nullptr);
        setEditableFlag(false);
        setActiveSliceIsOld(false);
        return;
    }
    // The interruption ends with the slice that held it; without the slice it suspended it
    // goes on as an ordinary slice.
    const auto suspended = std::exchange(myPreInterruptionSlice, nullptr);
    if (activeGone) {
        OVLog::AddLogEntry(
            QStringLiteral("The time slice %1 of the interruption was deleted; the interruption "
                           "has ended.")
                .arg(myActiveSlice->id()),
            OVLogLevel::Status);
        // As a cancel ends it: its other slices go (a noted one counts nothing) and the
        // suspended slice runs on over its time.
        myActiveSlice.reset();
        if (!suspendedGone) {
            myPreInterruptionSlice = suspended;
            cancelInterruptionInUnit();
            return;
        }
        forgetInterruption();
        setActiveSlice(nullptr);
        setEditableFlag(false);
        return;
    }
    forgetInterruption();
    OVLog::AddLogEntry(QStringLiteral("The time slice %1 that the interruption suspended was deleted; the "
                                      "interruption goes on as an ordinary slice.")
                           .arg(suspended->id()),
                       OVLogLevel::Status);
    myActiveSliceTimer.reset();
    if (ActiveSliceIsEditable())
        RestartEditorTimer();
    // The slice and its flag stay as they were, yet the views drew an interruption: they hear
    // both again, and draw what runs now.
    setActiveSlice(myActiveSlice);
    broadcast(valueEvent(kActiveSliceIsEditable, ActiveSliceIsEditable()));
}

bool HMSession::holds(int id) const
{
    return (myActiveSlice && myActiveSlice->id() == id) ||
           (myPreInterruptionSlice && myPreInterruptionSlice->id() == id);
}

void HMSession::listenToSlices()
{
    if (mySlicesModel)
        return;
    const auto model = Models::TimeSlicesModel();
    OVEventGlobals::ListenTo(this, model.get());
    mySlicesModel = model.get();
}

bool HMSession::isTracking() const
{
    return (myActiveSlice && !myActiveSliceIsOld) || myPreInterruptionSlice;
}

void HMSession::updateAliveMark()
{
    noteRunningStarts();
    const bool running = isTracking();
    if (running == myAliveTimer->isActive())
        return;
    if (running) {
        // From the first second: a crash before the first tick still leaves the slice's start.
        HMSessionHooks::markAlive();
        myAliveTimer->setMode(platform::Timer::Mode::Multiple);
    } else {
        myAliveTimer->setMode(platform::Timer::Mode::Off);
    }
}

void HMSession::noteRunningStarts()
{
    const auto running = myActiveSliceIsOld ? nullptr : myActiveSlice;
    HMSessionHooks::RunningStarts starts;
    for (const auto& slice : {running, myPreInterruptionSlice}) {
        if (!slice)
            continue;
        const QDateTime held = heldStart(*slice);
        if (held.isValid())
            starts.insert(slice->id(), held);
    }
    // Where the interruption began, under its first slice's id, also once that slice has stopped
    // or gone: after a kill, the suspended slice ends there, as at a quit.
    if (myPreInterruptionSlice && myInterruptionBegan.isValid() && !starts.contains(myInterruptionFirstID))
        starts.insert(myInterruptionFirstID, myInterruptionBegan);
    // A quit deletes the slice its own window started while it is empty; an interruption's slice
    // stays, finished rather than dropped.
    const qint64 dropsIfEmpty = ActiveSliceIsNew() && !myPreInterruptionSlice ? myActiveSlice->id() : -1;
    if (starts == myNotedStarts && dropsIfEmpty == myNotedDropsIfEmpty)
        return;
    myNotedStarts = starts;
    myNotedDropsIfEmpty = dropsIfEmpty;
    HMSessionHooks::noteRunningStarts(starts, dropsIfEmpty);
}

QDateTime HMSession::heldStart(HMTimeSliceRecord& slice)
{
    return slice.moments().start;
}

namespace {

// A stored time as the session keys what it knows of it: the text NULL for none.
QString keyText(const QVariant& stored)
{
    const QString text = SliceTimes::storedText(stored);
    return text.isEmpty() ? QStringLiteral("NULL") : text;
}

} // namespace

void HMSession::know(HMTimeSliceRecord& slice)
{
    const QDateTime start = slice.moments().start;
    if (start.isValid())
        myKnownStarts[slice.id()].insert(keyText(slice.storedStart()), start);
}

void HMSession::know(HMTimeSliceRecord& slice, const QDateTime& start)
{
    slice.holdMoments({start, {}});
    know(slice);
}

std::optional<SliceTimes::Moments> HMSession::knownOf(int id, const QVariant& start, const QVariant& stop,
                                                      const QVariant& elapsed) const
{
    const auto starts = myKnownStarts.constFind(id);
    if (starts == myKnownStarts.cend())
        return std::nullopt;
    const auto began = starts->constFind(keyText(start));
    if (began == starts->cend())
        return std::nullopt;
    // The start the session held for that text, and the stop its stored length tells from there.
    for (const SliceTimes::Moments& reading : SliceTimes::readings(start, stop, elapsed)) {
        if (reading.start.isValid() && reading.start.toSecsSinceEpoch() == began->toSecsSinceEpoch())
            return reading;
    }
    return std::nullopt;
}

QDateTime HMSession::InterruptionStart()
{
    if (!myPreInterruptionSlice)
        return {};
    // Where its first slice begins now (its start may have been corrected), as long as the
    // slice is there; where it began last, once it is gone.
    const auto first = myActiveSlice && myActiveSlice->id() == myInterruptionFirstID
                           ? myActiveSlice
                           : slicesTable()->StoredSlice(myInterruptionFirstID);
    if (first) {
        const QDateTime began = heldStart(*first);
        if (began.isValid())
            myInterruptionBegan = began;
    }
    return myInterruptionBegan;
}

QDateTime HMSession::ActiveSliceStart()
{
    if (!myActiveSlice || myActiveSliceIsOld)
        return {};
    return heldStart(*myActiveSlice);
}

QDateTime HMSession::PreInterruptionSliceStart()
{
    return myPreInterruptionSlice ? heldStart(*myPreInterruptionSlice) : QDateTime();
}

void HMSession::stopRunningSlice(HMTimeSliceRecord& slice, const QDateTime& stop)
{
    // What the slice ran is its stop's instant less the start's it holds: never the difference
    // of two wall-clock texts.
    slice.setStop_time(stop);
    slice.save();
    know(slice);
}

// ---- the tag switch ----

void HMSession::setTagStatus(const std::shared_ptr<HMTag>& tag, bool on)
{
    asUnit([&] { switchTag(tag, on); });
}

void HMSession::switchTag(const std::shared_ptr<HMTag>& tag, bool on)
{
    // A single change tells the views all only when they know the slice it was made to: the
    // one active now, or none when the switch starts a slice from idle.
    const bool heard = myHeardSliceID == idOf(myActiveSlice);
    bool tagsCopied = false;
    if (!ActiveSliceIsEditable()) {
        const auto previous = myActiveSlice;
        if (previous)
            stopActiveSliceInUnit(QDateTime());
        startNewSliceInUnit();
        if (previous) {
            activeSliceOrRaise("setTagStatus")->CopyTagsFrom(previous);
            tagsCopied = true;
        }
        setEditableFlag(true);
    }
    if (!myActiveSliceIsOld)
        RestartEditorTimer();
    const std::shared_ptr<hmTagStatusManager> slice = activeSliceOrRaise("setTagStatus");
    slice->setTagStatus(tag, on);
    if (tagsCopied) {
        broadcastTagStatusChange(nullptr, false);
    } else {
        broadcastTagStatusChange(tag, on);
        if (heard)
            myHeardSliceID = idOf(myActiveSlice);
    }
}

bool HMSession::TagStatus(const std::shared_ptr<HMTag>& tag)
{
    if (!myActiveSlice)
        return false;
    const std::shared_ptr<hmTagStatusManager> slice = myActiveSlice;
    return slice->TagStatus(tag);
}

std::shared_ptr<hmTagStatusManager> HMSession::switchedNow()
{
    // A switch of a past slice is taken back and made again in that slice, and a switch of
    // what is tracked in what is tracked then: never the one in place of the other.
    if (myActiveSlice && myActiveSliceIsOld)
        return std::make_shared<StoredSliceTags>(shared_from_this(), myActiveSlice->id());
    return std::make_shared<TagsOfWhatRuns>(shared_from_this());
}

bool HMSession::RunningTagStatus(const std::shared_ptr<HMTag>& tag)
{
    return !myActiveSliceIsOld && TagStatus(tag);
}

void HMSession::SwitchTagsNow(const Tags& on, const Tags& off)
{
    // A link to a tag whose row is gone would name nothing: refused by the tag's name, as every
    // switch of one is, before anything changes.
    for (const auto& tag : on)
        platform::deref(tag.get(), "tag").refuseIfDeleted();
    asUnit([&] {
        for (const auto& tag : off) {
            if (RunningTagStatus(tag))
                switchTagOfWhatRuns(tag, false);
        }
        for (const auto& tag : on) {
            if (!RunningTagStatus(tag))
                switchTagOfWhatRuns(tag, true);
        }
    });
}

void HMSession::switchTagOfWhatRuns(const std::shared_ptr<HMTag>& tag, bool on)
{
    // The switch would change the past slice under edit, which is stored data, not what runs.
    if (myActiveSliceIsOld)
        throw OVNotNow(kPastSliceUnderEdit());
    switchTag(tag, on);
}

QString HMSession::kPastSliceUnderEdit()
{
    return platform::localized("HMSession.kPastSliceUnderEdit",
                               "A past time slice is open for editing. Save it or close its editor, "
                               "then try again.");
}

void HMSession::setSliceTagStatus(int sliceID, const std::shared_ptr<HMTag>& tag, bool on)
{
    asUnit([&] {
        if (myActiveSlice && myActiveSlice->id() == sliceID) {
            switchTag(tag, on);
            return;
        }
        const std::shared_ptr<hmTagStatusManager> slice = slicesTable()->StoredSlice(sliceID);
        if (!slice)
            throw OVError(QStringLiteral("The time slice %1 has been deleted; its tags cannot be changed.")
                              .arg(sliceID),
                          false);
        slice->setTagStatus(tag, on);
    });
}

bool HMSession::sliceTagStatus(int sliceID, const std::shared_ptr<HMTag>& tag)
{
    if (myActiveSlice && myActiveSlice->id() == sliceID)
        return TagStatus(tag);
    const std::shared_ptr<hmTagStatusManager> slice = slicesTable()->StoredSlice(sliceID);
    return slice && slice->TagStatus(tag);
}

// ---- operations ----

QList<std::shared_ptr<HMTimeTagRecord>> HMSession::ActiveTags()
{
    return activeSliceOrRaise("ActiveTags")->TimeTags();
}

void HMSession::AllTagsOff()
{
    activeSliceOrRaise("AllTagsOff");
    asUnit([this] { allTagsOffInUnit(); });
}

void HMSession::allTagsOffInUnit()
{
    // Taken once: each switch may replace the active slice.
    const QList<std::shared_ptr<HMTag>> tags = activeSliceOrRaise("AllTagsOff")->ActiveTags();
    for (const auto& tag : tags)
        switchTag(tag, false);
}

void HMSession::broadcastTagStatusChange(const std::shared_ptr<HMTag>& tag, bool on)
{
    OVEvent event(kActiveSliceTagsChanged);
    if (tag)
        event.addNamedParameter(on ? kOnParameter : kOffParameter, asValue(tag));
    else
        myHeardSliceID = idOf(myActiveSlice);
    event.addNamedParameter(kTimeSliceParameter, asValue(myActiveSlice));
    broadcast(event);
}

void HMSession::tellTagsUnlessHeard()
{
    if (myHeardSliceID != idOf(myActiveSlice))
        broadcastTagStatusChange(nullptr, false);
}

void HMSession::CancelActiveSlice()
{
    // Cancelling discards what is being tracked; a past slice under edit is stored data.
    if (myActiveSliceIsOld)
        throw OVException(QStringLiteral("A past time slice under edit cannot be cancelled."));
    activeSliceOrRaise("CancelActiveSlice");
    asUnit([this] { cancelActiveSliceInUnit(); });
}

void HMSession::cancelActiveSliceInUnit()
{
    if (ActiveSliceIsEditable() && myOpenedOn) {
        // The slice ran before the window opened on it: what ran stays, as it was then.
        // Known before the row changes: every copy that reads it again, the editor's among
        // them, takes the start in the pass it ran from, not one the window's edits gave the
        // same wall time.
        myKnownStarts[myActiveSlice->id()].insert(
            keyText(myOpenedOn->storedField(QStringLiteral("start_time"))), myOpenedOnStart);
        myOpenedOn->putBack();
        myActiveSlice->reload();
        know(*myActiveSlice, myOpenedOnStart);
        broadcastTagStatusChange(nullptr, false);
        setEditableFlag(false);
        return;
    }
    if (startedInWindow() && ActiveSliceIsEditable()) {
        // A slice the window started is taken back as if it never ran: its tags go, and the
        // slice with them unless it holds a note, which stays with it, stopped now.
        allTagsOffInUnit();
        setEditableFlag(false);
        stopActiveSliceInUnit(QDateTime());
        return;
    }
    // Past its window the slice is tracked time: it stops now, as it stands.
    setEditableFlag(false);
    stopActiveSliceInUnit(QDateTime());
}

void HMSession::CancelInterruption()
{
    if (!myPreInterruptionSlice)
        throw platform::NilObjectException(
            QStringLiteral("HMSession.CancelInterruption: no interruption runs"));
    asUnit([this] { cancelInterruptionInUnit(); });
}

void HMSession::cancelInterruptionInUnit()
{
    if (!myPreInterruptionSlice) // it ended with a slice deleted elsewhere
        return;
    // Stopped while the interruption lasts, the slice that runs joins its other parts, also
    // when it is empty: what to do with its time is the cancel's to say, not the window's.
    if (myActiveSlice)
        stopActiveSliceInUnit(QDateTime());
    const auto parts = std::exchange(myInterruptionParts, {});
    // A second of the interruption that none of its slices tracks any more (a slice removed or
    // dropped, the second a midnight split leaves out) stays untracked: the suspended slice
    // cannot run on over it, so the interruption's slices take its tags instead.
    if (!partsTrackTheWholeInterruption(parts)) {
        giveThePartsTheSuspendedTags(parts);
        return;
    }
    // Cancelling means the interruption never happened: every slice of it goes (its first,
    // one a split or a new slice ended, the one that ran), but for a note typed into one.
    for (const auto& part : parts)
        takeBackPart(part->id());
    forgetInterruption();
    const auto suspended = std::exchange(myPreInterruptionSlice, nullptr);
    setActiveSlice(suspended);
    broadcastTagStatusChange(nullptr, false);
    // The suspended slice runs on from its own start; when that lies before today, the
    // day boundary it crossed while suspended is put in now.
    splitOwedDays(actionMoment());
    setEditableFlag(true);
    setEditableFlag(false);
}

bool HMSession::partsTrackTheWholeInterruption(const QList<std::shared_ptr<HMTimeSliceRecord>>& parts)
{
    QList<std::pair<QDateTime, QDateTime>> spans;
    for (const auto& part : parts) {
        // Read again: a list may have changed or removed the part since the session stopped it.
        const auto stored = slicesTable()->StoredSlice(part->id());
        if (!stored)
            continue;
        // From the moment the session held for its start, for as long as it ran: a stored time
        // in the hour the clocks repeat reads two ways.
        const QDateTime start = heldStart(*stored);
        const SliceTimes::Count ran = SliceTimes::count(*stored);
        if (start.isValid() && ran.fault == SliceTimes::Fault::None && !ran.running)
            spans.append({start, platform::DateText::addSeconds(start, ran.seconds)});
    }
    std::sort(spans.begin(), spans.end());
    QDateTime reached = InterruptionStart();
    for (const auto& [start, stop] : spans) {
        if (start > reached)
            return false;
        reached = std::max(reached, stop);
    }
    return reached >= actionMoment();
}

void HMSession::giveThePartsTheSuspendedTags(const QList<std::shared_ptr<HMTimeSliceRecord>>& parts)
{
    // As a finish ends it, the suspended slice stops where the interruption began; the time the
    // interruption's slices tracked counts as the suspended slice's work, and its notes stay.
    const auto suspended = endSuspension();
    const QList<int> tags = suspended->TagIDs();
    for (const auto& part : parts) {
        if (const auto stored = slicesTable()->StoredSlice(part->id()))
            stored->setTagIDs(tags);
    }
    startNewSliceInUnit();
    activeSliceOrRaise("CancelInterruption")->CopyTagsFrom(suspended);
    broadcastTagStatusChange(nullptr, false);
    setEditableFlag(false);
}

void HMSession::takeBackPart(int sliceID)
{
    // Read again: a list may have changed or removed the part since the session stopped it.
    const auto part = slicesTable()->StoredSlice(sliceID);
    if (!part)
        return;
    part->setTagIDs({});
    if (part->isEmpty()) {
        part->deleteRecord();
        return;
    }
    // The slice that runs on counts the interruption's time; the note stays, in a slice that
    // counts none of it.
    HMSliceCopy::endAtStart(sliceID);
}

void HMSession::FinishInterruption()
{
    if (!myPreInterruptionSlice)
        throw platform::NilObjectException(
            QStringLiteral("HMSession.FinishInterruption: no interruption runs"));
    bool nothingActive = false;
    asUnit([&] {
        if (!myPreInterruptionSlice) // it ended with a slice deleted elsewhere
            return;
        const auto suspended = endSuspension();
        nothingActive = !myActiveSlice;
        if (!nothingActive)
            finishInterruptionInUnit(suspended);
    });
    if (nothingActive)
        throw platform::NilObjectException(
            QStringLiteral("HMSession.FinishInterruption: the interruption has no active slice"));
}

std::shared_ptr<HMTimeSliceRecord> HMSession::endSuspension()
{
    // The suspended slice ends where the interruption began, also when a midnight split
    // has replaced the interruption's slice since, and also when nothing is active now.
    const QDateTime began = InterruptionStart();
    const auto suspended = std::exchange(myPreInterruptionSlice, nullptr);
    forgetInterruption();
    if (began.isValid())
        stopRunningSlice(*suspended, began);
    return suspended;
}

void HMSession::forgetInterruption()
{
    myInterruptionBegan = QDateTime();
    myInterruptionFirstID = -1;
    myInterruptionParts.clear();
}

void HMSession::endInterruptionWithoutSlice()
{
    // The suspended slice stops where the interruption began, as a finish stops it; with
    // nothing running, no slice goes on from it.
    if (myPreInterruptionSlice) {
        endSuspension();
        return;
    }
    forgetInterruption();
}

void HMSession::finishInterruptionInUnit(const std::shared_ptr<HMTimeSliceRecord>& suspended)
{
    stopActiveSliceInUnit(QDateTime());
    startNewSliceInUnit();
    activeSliceOrRaise("FinishInterruption")->CopyTagsFrom(suspended);
    broadcastTagStatusChange(nullptr, false);
    setEditableFlag(false);
}

void HMSession::EditSlice(const std::shared_ptr<HMTimeSliceRecord>& slice)
{
    platform::deref(slice.get(), "time slice");
    HMSessionHooks::showMainWindow();
    if (myActiveSlice && myActiveSlice->id() != slice->id() && !myActiveSliceIsOld) {
        HMSessionHooks::Question question;
        question.allowSkipping = true;
        question.buttons = QStringLiteral("D:") + CommonStrings::okbutton() + QStringLiteral("|C:") +
                           CommonStrings::cancelbutton();
        question.message = HMTimeSliceRecord::kStopExistingSlice();
        question.explanation = HMTimeSliceRecord::kStopExistingSliceExplanation();
        const QString answer = HMSessionHooks::ask(question);
        if (answer.compare(CommonStrings::okbutton(), Qt::CaseInsensitive) != 0)
            return;
    }
    asUnit([&] {
        bool isTheRunningSlice = false;
        if (myActiveSlice) {
            if (myActiveSlice->id() == slice->id()) {
                if (!myActiveSliceIsOld) {
                    setEditableFlag(true);
                    isTheRunningSlice = true;
                }
            } else {
                if (isInterrupted()) {
                    const auto suspended = endSuspension();
                    if (myActiveSlice)
                        finishInterruptionInUnit(suspended);
                }
                endActiveSliceInUnit();
            }
        }
        // The list's record object was read before these steps, which may have stored a new
        // stop in its row: the session holds what the row holds now.
        if (!slicesTable()->HasSlice(slice->id())) {
            OVLog::AddLogEntry(
                QStringLiteral("The time slice %1 cannot be edited: it has been deleted.").arg(slice->id()),
                OVLogLevel::Status);
            return;
        }
        slice->reload();
        setActiveSlice(slice);
        if (!isTheRunningSlice)
            setActiveSliceIsOld(true);
        setEditableFlag(true);
        broadcastTagStatusChange(nullptr, false);
    });
}

void HMSession::RestartEditorTimer()
{
    ActiveSliceTimer().Restart();
    broadcast(OVEvent(kEditorTimerRestarted));
}

void HMSession::StartInterruption()
{
    if (!CanInterrupt())
        return;
    asUnit([this] {
        if (!CanInterrupt()) // the slice was deleted elsewhere
            return;
        setEditableFlag(false);
        // The suspended slice ends where the interruption begins: one that owes its day's
        // split is split first, or it would end on a later day than it began.
        if (splitOwedDays(actionMoment()))
            setEditableFlag(false);
        myPreInterruptionSlice = myActiveSlice;
        startNewSliceInUnit();
        if (myPreInterruptionSlice) {
            // Held as a moment too: the suspended slice ends there should the slice the
            // interruption began with be removed.
            myInterruptionBegan = heldStart(*myActiveSlice);
            myInterruptionFirstID = myActiveSlice->id();
            // The interruption is untimed: its slice stays editable until it is finished.
            ActiveSliceTimer().setEnabled(false);
        }
        if (const auto interruptionTag = Models::TagsModel()->Table()->InterruptionTag())
            switchTag(interruptionTag, true);
        broadcastTagStatusChange(nullptr, false);
    });
}

void HMSession::StartNewSlice()
{
    asUnit([this] { startNewSliceInUnit(); });
}

void HMSession::StopAndStartNewSlice()
{
    asUnit([this] {
        endActiveSliceInUnit();
        startNewSliceInUnit();
    });
}

bool HMSession::Runs(int sliceID) const
{
    return myActiveSlice && !myActiveSliceIsOld && myActiveSlice->id() == sliceID;
}

void HMSession::CancelWhatRuns()
{
    if (!myActiveSlice || myActiveSliceIsOld)
        throw platform::NilObjectException(QStringLiteral("HMSession.CancelWhatRuns: nothing runs"));
    asUnit([this] {
        // The time it ran past its editable window stays tracked, and a suspended slice runs on.
        if (myPreInterruptionSlice)
            cancelInterruptionInUnit();
        else if (myActiveSlice && !myActiveSliceIsOld)
            cancelActiveSliceInUnit();
    });
}

HMSliceCopy HMSession::RemoveStoredSlice(int sliceID)
{
    if (Runs(sliceID))
        throw OVError(
            QStringLiteral("The time slice %1 is being tracked: it is cancelled, not removed.").arg(sliceID),
            false);
    HMSliceCopy copy = HMSliceCopy::absent(sliceID);
    asUnit([&] { copy = deleteStoredSlice(sliceID); });
    return copy;
}

HMSliceCopy HMSession::deleteStoredSlice(int sliceID)
{
    // A past slice under edit stops being edited first, keeping its own stop.
    if (myActiveSlice && myActiveSlice->id() == sliceID)
        stopActiveSliceInUnit(QDateTime());
    // The slice an interruption suspended ends where the interruption began, as a finish
    // would end it, so that what comes back with an undo is a slice that ran, not one that
    // runs beside the interruption; the interruption goes on as an ordinary slice.
    if (myPreInterruptionSlice && myPreInterruptionSlice->id() == sliceID && InterruptionStart().isValid())
        stopRunningSlice(*myPreInterruptionSlice, InterruptionStart());
    HMSliceCopy copy = HMSliceCopy::of(sliceID);
    if (const auto slice = slicesTable()->StoredSlice(sliceID))
        slice->deleteRecord();
    myInterruptionParts.removeIf([sliceID](const auto& part) { return part->id() == sliceID; });
    forgetVanishedSlices();
    return copy;
}

bool HMSession::PutBackRemoved(const HMSliceCopy& copy)
{
    bool putBack = false;
    asUnit([&] {
        if (!copy.stored() || slicesTable()->HasSlice(copy.id()))
            return;
        const HMSpanTracker search(
            [this](const HMTimeSlicesTable::StoredTimes& slice) { return knownMoments(slice); },
            actionMoment());
        if (const std::optional<HMSpanTracker::Found> found = search.trackerOf(copy)) {
            // Either reading of a time the clocks showed twice names the same text.
            const SliceTimes::Moments span = search.spanOf(copy).constFirst();
            const QString removed =
                sliceNamed(copy.id(), copy.tags(), span.start, platform::DateText::sqlDateTime(span.stop));
            const auto slice = slicesTable()->StoredSlice(found->id);
            const QString tracker = sliceNamed(
                found->id, slice ? slice->Tags() : QString(), found->reading.start,
                found->stopped ? platform::DateText::sqlDateTime(found->reading.stop) : kNowText());
            throw OVNotNow(platform::fillBlanks(
                found->inSomeReadingsOnly ? kSpanMayBeTracked() : kSpanTrackedSince(), {removed, tracker}));
        }
        copy.putBack();
        putBack = true;
        // A part of the interruption that runs now comes back as a part of it, to go with it
        // should it be cancelled.
        if (myPreInterruptionSlice && copy.id() >= myInterruptionFirstID)
            myInterruptionParts.append(slicesTable()->StoredSlice(copy.id()));
    });
    return putBack;
}

std::optional<SliceTimes::Moments> HMSession::knownMoments(const HMTimeSlicesTable::StoredTimes& slice)
{
    // What runs began at the moment held for it, and tracks until now, or where the interruption
    // that suspended it began.
    const bool suspended = myPreInterruptionSlice && myPreInterruptionSlice->id() == slice.id;
    if (Runs(slice.id) || suspended) {
        const auto& held = suspended ? myPreInterruptionSlice : myActiveSlice;
        return SliceTimes::Moments{heldStart(*held), suspended ? InterruptionStart() : actionMoment()};
    }
    // What it tracked and stopped, as long as the row holds the start it wrote.
    return knownOf(slice.id, slice.start, slice.stop, slice.elapsed);
}

QString HMSession::sliceNamed(int id, const QString& tags, const QDateTime& start, const QString& stop)
{
    return platform::fillBlanks(kSliceNamed(), {QString::number(id), tags.isEmpty() ? kNoTags() : tags,
                                                platform::DateText::sqlDateTime(start), stop});
}

QString HMSession::kSpanTrackedSince()
{
    return platform::localized(
        "HMSession.kSpanTrackedSince",
        "The \\1 can't come back: the \\2 tracks some of its time now. Change or remove that slice, "
        "then try again.");
}

QString HMSession::kSpanMayBeTracked()
{
    return platform::localized(
        "HMSession.kSpanMayBeTracked",
        "The \\1 can't come back: the \\2 may track some of its time now. The clocks showed some of "
        "their times twice when they were turned back, and the file doesn't say which of the two each "
        "one means: read one way, the slices overlap. Change or remove that slice, then try again.");
}

QString HMSession::kSliceNamed()
{
    return platform::localized("HMSession.kSliceNamed", "time slice \\1 (\\2, from \\3 to \\4)");
}

QString HMSession::kNoTags()
{
    return platform::localized("HMSession.kNoTags", "no tags");
}

QString HMSession::kNowText()
{
    return platform::localized("HMSession.kNowText", "now");
}

void HMSession::startNewSliceInUnit(const QDateTime& start)
{
    // The session's own moment, held as it is: no wall time entered (a day's first moment that
    // the clocks show again later is the first).
    const auto slice = HMTimeSliceRecord::create(start.isValid() ? start : actionMoment());
    know(*slice);
    setActiveSlice(slice);
    forgetOpening();
    myStartedInWindow = myActiveSlice->id();
    setEditableFlag(true);
}

void HMSession::SwitchOnTagsOf(const std::shared_ptr<HMTimeSliceRecord>& slice)
{
    platform::deref(slice.get(), "time slice");
    asUnit([&] {
        if (!ActiveSliceIsEditable()) {
            stopActiveSliceInUnit(QDateTime());
            startNewSliceInUnit();
        }
        activeSliceOrRaise("SwitchOnTagsOf")->CopyTagsFrom(slice);
        broadcastTagStatusChange(nullptr, false);
    });
}

void HMSession::StopActiveSlice(const QDateTime& stop)
{
    if (!myActiveSlice)
        return;
    asUnit([&] { stopActiveSliceInUnit(stop); });
}

void HMSession::stopActiveSliceInUnit(const QDateTime& stop)
{
    if (!myActiveSlice)
        return;
    if (!myActiveSliceIsOld) {
        const QDateTime at = stop.isValid() ? stop : actionMoment();
        // A day change whose split is not made yet (the file refused it, or its tick has not
        // come, or the computer just woke) is put in first: no stored slice runs across
        // midnight, whatever stops it.
        splitOwedDays(at);
    }
    stopActiveSliceWithoutSplit(stop);
}

void HMSession::stopActiveSliceWithoutSplit(const QDateTime& stop)
{
    const auto slice = myActiveSlice;
    if (!slice)
        return;
    if (!myActiveSliceIsOld) {
        stopRunningSlice(*slice, stop.isValid() ? stop : actionMoment());
        // What stops while an interruption lasts is a part of it (the split, a new slice, a
        // switch past the window), to go with it should it be cancelled.
        if (myPreInterruptionSlice)
            myInterruptionParts.append(slice);
    } else if (stop.isValid()) {
        // Given to the row as it is stored now: this copy may be older than what the editor
        // wrote since.
        if (const auto stored = slicesTable()->StoredSlice(slice->id())) {
            stored->setStop_time(stop);
            stored->save();
        }
    }
    // Otherwise an old slice keeps its row as it is: the editor wrote each change as it was
    // made, and leaving it, or Save, writes nothing more.
    setActiveSlice(nullptr);
    setEditableFlag(false);
    setActiveSliceIsOld(false);
}

void HMSession::StopTracking()
{
    if (!myActiveSlice && !myPreInterruptionSlice)
        return;
    asUnit([this] {
        if (myPreInterruptionSlice) {
            const auto suspended = endSuspension();
            if (myActiveSlice)
                finishInterruptionInUnit(suspended);
        }
        endActiveSliceInUnit();
    });
}

void HMSession::StopTrackingAtForcedQuit()
{
    myForcedQuitStop.run(Models::DatabaseIfOpen(), [this] { StopTracking(); });
}

void HMSession::endActiveSliceInUnit()
{
    // The slice's window ends as its closing ends it: a slice the window started and left
    // empty goes rather than being stored as a stopped slice.
    setEditableFlag(false);
    stopActiveSliceInUnit(QDateTime());
}

void HMSession::StopSlicesLeftRunning(const HMLeftRunningSlices::Run& run,
                                      const std::function<bool(int id)>& runsElsewhere)
{
    asUnit([&] {
        HMLeftRunningSlices(run).stop(
            [this, &runsElsewhere](int id) { return holds(id) || (runsElsewhere && runsElsewhere(id)); });
    });
}

// ---- properties ----

void HMSession::setActiveSlice(const std::shared_ptr<HMTimeSliceRecord>& slice)
{
    myActiveSlice = slice;
    forgetOpening(idOf(slice));
    if (slice)
        listenToSlices();
    broadcast(valueEvent(kActiveSliceChanged, asValue(slice)));
    // Inside a unit the views hear of the tags when it ends, once.
    if (myUnitDepth == 0)
        tellTagsUnlessHeard();
}

bool HMSession::ActiveSliceIsEditable() const
{
    return myActiveSlice && myActiveSliceIsEditable;
}

void HMSession::setActiveSliceIsEditable(bool editable)
{
    // Without a slice there is no window to open: a flag left set would keep the next slice's
    // window from ever opening, and so from ever closing.
    if (editable && !myActiveSlice)
        return;
    // Closing the window may delete the slice: that is a unit of its own.
    if (editable || !myActiveSlice || myUnitDepth > 0)
        setEditableFlag(editable);
    else
        asUnit([this] { setEditableFlag(false); });
}

void HMSession::setEditableFlag(bool editable)
{
    const bool wasEditable = myActiveSliceIsEditable;
    myActiveSliceIsEditable = editable;
    if (editable) {
        if (!wasEditable)
            windowOpens();
        if (!wasEditable && !myActiveSliceIsOld && !myPreInterruptionSlice)
            RestartEditorTimer();
    } else {
        if (myActiveSliceTimer) {
            myActiveSliceTimer->setEnabled(false);
            // Dropping the timer may happen inside its own job; the schedule allows it.
            myActiveSliceTimer.reset();
        }
        // Only a slice this window started goes when it closes empty: a slice that ran
        // before is tracked time, and a past slice under edit is stored data.
        if (startedInWindow() && myActiveSlice->isEmpty()) {
            myActiveSlice->deleteRecord();
            setActiveSlice(nullptr);
        }
        forgetOpening();
    }
    if (wasEditable != editable)
        broadcast(valueEvent(kActiveSliceIsEditable, editable));
}

void HMSession::closeWindowThatRanOut()
{
    // The timer closes the window at its next tick, which a step of the wall clock (or a wake)
    // may leave behind a click: the click would join a slice begun longer ago than any open
    // window shows, and count that time.
    if (ActiveSliceIsEditable() && myActiveSliceTimer && myActiveSliceTimer->hasRunOut())
        setEditableFlag(false);
}

void HMSession::windowOpens()
{
    if (myActiveSlice && !myActiveSliceIsOld && !startedInWindow())
        openedOnRunningSlice();
}

void HMSession::openedOnRunningSlice()
{
    myStartedInWindow = -1;
    const auto active = activeSliceOrRaise("openedOnRunningSlice");
    myOpenedOn = HMSliceCopy::of(active->id());
    myOpenedOnStart = heldStart(*active);
}

bool HMSession::startedInWindow() const
{
    return myActiveSlice && !myActiveSliceIsOld && myStartedInWindow == myActiveSlice->id();
}

void HMSession::forgetOpening(int keptID)
{
    if (myStartedInWindow != keptID)
        myStartedInWindow = -1;
    if (myOpenedOn && myOpenedOn->id() != keptID)
        myOpenedOn.reset();
}

void HMSession::setActiveSliceIsOld(bool old)
{
    myActiveSliceIsOld = old;
    broadcast(valueEvent(kActiveSliceIsOld, old));
}

bool HMSession::CanInterrupt() const
{
    return myActiveSlice && !myPreInterruptionSlice && !myActiveSliceIsOld;
}

HMActiveSliceTimer& HMSession::ActiveSliceTimer()
{
    if (!myActiveSliceTimer) {
        // A close the file refuses leaves the window open, and the timer made anew as it was
        // before tries again when its period ends.
        myActiveSliceTimer = std::make_unique<HMActiveSliceTimer>([this] {
            myWindowClose.run(Models::DatabaseIfOpen(), [this] { setActiveSliceIsEditable(false); });
        });
        // An interruption is untimed in whichever of its slices runs ("+", a split, a switch
        // made one): its Finish and Cancel stay in the editor until the user picks one.
        if (myPreInterruptionSlice)
            myActiveSliceTimer->setEnabled(false);
    }
    return *myActiveSliceTimer;
}

// ---- the event bus ----

void HMSession::handleOVEvent(const OVEvent& event, OVBroadcasterInterface* source)
{
    if (source == myMidnightTimer.get()) {
        // The bus only logs what a listener raises; nobody clicked, but a split the file
        // refuses is the user's time all the same. The day's time must not stay counted on the
        // day before: the split is made as soon as the file takes it.
        if (!myMidnightSplit.run(Models::DatabaseIfOpen(), [this] { itsMidnight(); }))
            myMidnightRetry->setMode(platform::Timer::Mode::Multiple);
        return;
    }
    // A list deleted a row: when it was one of the session's slices, the session lets go of
    // it now. Its own deletions happen inside its units.
    if (source == mySlicesModel && myUnitDepth == 0 && event.is(OVRecordIO::kRecordDeleted)) {
        if (holds(event.getNamedParameter(OVRecordIO::kRecordIDParameter).toInt()))
            asUnit([] {});
    }
    // Another copy of one of the session's slices was saved (the slice editor's times, a
    // list): the session's own copy takes the stored values, or its next save would write the
    // old ones back over them.
    if (source == mySlicesModel && myUnitDepth == 0 && event.is(OVRecordIO::kRecordChanged)) {
        const int id = event.getNamedParameter(OVRecordIO::kRecordIDParameter).toInt();
        for (const auto& slice : {myActiveSlice, myPreInterruptionSlice}) {
            if (!slice || slice->id() != id)
                continue;
            try {
                // The copy keeps the instants it holds wherever the row still shows them: a start
                // an editor gave it in the other pass of the same wall time.
                slice->reload();
                know(*slice);
            } catch (...) {
                OVLog::process(std::current_exception(), QStringLiteral("HMSession.RecordChanged"), false);
            }
        }
        // Its start may have been changed.
        noteRunningStarts();
    }
}

void HMSession::listenerAdded(OVListenerInterface* listener)
{
    OVEventGlobals::broadcastEvent(this, valueEvent(kActiveSliceIsEditable, ActiveSliceIsEditable()),
                                   listener);
    OVEventGlobals::broadcastEvent(this, valueEvent(kActiveSliceChanged, asValue(myActiveSlice)), listener);
}

void HMSession::itsMidnight()
{
    // A past slice under edit is not tracking time: its stored times stay as they are. A slice
    // that began today has no midnight in it: the test may come true a few seconds after
    // midnight, or later after a wake, when the slice began after 00:00.
    if (!myActiveSlice || myActiveSliceIsOld ||
        !owedSplit(*myActiveSlice, platform::Clock::current().now()).isValid())
        return;
    asUnit([this] {
        if (!myActiveSlice || myActiveSliceIsOld)
            return;
        splitOwedDays(actionMoment());
    });
}

void HMSession::retryMidnight()
{
    if (myMidnightSplit.run(Models::DatabaseIfOpen(), [this] { itsMidnight(); }))
        myMidnightRetry->setMode(platform::Timer::Mode::Off);
}

QDateTime HMSession::owedSplit(HMTimeSliceRecord& slice, const QDateTime& at)
{
    const QDateTime start = heldStart(slice);
    // Not the day's first moment itself: where the clocks go back over midnight, a slice may
    // begin in the evening that comes again after it.
    return platform::LocalDay::nextDayFrom(start, at);
}

bool HMSession::splitOwedDays(const QDateTime& at)
{
    if (!myActiveSlice)
        return false;
    const QList<QDateTime> owed = platform::LocalDay::dayChanges(heldStart(*myActiveSlice), at);
    if (owed.isEmpty())
        return false;
    splitActiveSliceAt(owed);
    return true;
}

void HMSession::splitActiveSliceAt(const QList<QDateTime>& dayChanges)
{
    const auto stopped = myActiveSlice;
    // The day's first moment and the second before it follow each other whatever the clocks
    // do: not 23:59:59 and 00:00:00, which a day may lack, nor the old day's last second,
    // which lies after the new day's first where the clocks go back just after midnight; so
    // the split neither loses nor counts twice the time in between, also when it comes hours
    // late, after a wake. The new slice holds its start in its row at once: a kill, or a list
    // reading the row, must see the day's first second.
    stopActiveSliceWithoutSplit(platform::DateText::addSeconds(dayChanges.constFirst(), -1));
    // The days slept through whole are stored as they are, not run and stopped one by one.
    const auto days = HMTimeSliceRecord::storeWholeDays(stopped, dayChanges);
    for (qsizetype i = 0; i < days.size(); ++i) {
        know(*days[i]);
        if (myPreInterruptionSlice)
            myInterruptionParts.append(days[i]);
    }
    const QDateTime dayBegins = dayChanges.constLast();
    startNewSliceInUnit(dayBegins);
    const auto continued = activeSliceOrRaise("itsMidnight");
    continued->CopyTagsFrom(stopped);
    if (myPreInterruptionSlice) {
        // The interruption goes on in the new slice, as untimed as it was before.
        ActiveSliceTimer().setEnabled(false);
    } else {
        // The new day's slice goes on with tracked time: the window the split opens on it
        // never drops it.
        openedOnRunningSlice();
    }
    broadcastTagStatusChange(nullptr, false);
}

QDateTime HMSession::actionMoment()
{
    if (myUnitDepth == 0)
        return HMTimeSliceRecord::wholeSeconds(platform::Clock::current().now());
    if (!myActionMoment.isValid())
        myActionMoment = HMTimeSliceRecord::wholeSeconds(platform::Clock::current().now());
    return myActionMoment;
}

// ---- helpers ----

void HMSession::broadcast(const OVEvent& event)
{
    OVEventGlobals::broadcastEvent(this, event);
}

std::shared_ptr<HMTimeSliceRecord> HMSession::activeSliceOrRaise(const char* operation) const
{
    if (!myActiveSlice)
        throw platform::NilObjectException(
            QStringLiteral("HMSession.%1: no active slice").arg(QLatin1String(operation)));
    return myActiveSlice;
}
