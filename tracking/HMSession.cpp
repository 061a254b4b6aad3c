#include "tracking/HMSession.h"

#include "core/CommonStrings.h"
#include "core/OVEvent.h"
#include "core/OVEventGlobals.h"
#include "core/OVLog.h"
#include "platform/Clock.h"
#include "platform/RuntimeException.h"
#include "records/OVDatabase.h"
#include "tracking/HMActiveSliceTimer.h"
#include "tracking/HMScreenSaverMonitor.h"
#include "tracking/HMSessionHooks.h"
#include "tracking/HMSleepMonitor.h"
#include "tracking/HMTag.h"
#include "tracking/HMTagsModel.h"
#include "tracking/HMTimeSliceRecord.h"
#include "tracking/HMTimeTagRecord.h"
#include "tracking/MidnightTimer.h"
#include "tracking/Models.h"

#include <utility>

namespace {

QVariant asValue(const std::shared_ptr<OVRecord>& record)
{
    return OVRecordIO::toVariant(record);
}

OVEvent valueEvent(const char* name, const QVariant& value)
{
    OVEvent event(QString::fromLatin1(name));
    event.addNamedParameter(QStringLiteral("value"), value);
    return event;
}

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

    // A list of slices hands the slice the user opened to the one session of the registry.
    HMTimeSliceRecord::setEditHandler(
        [](const std::shared_ptr<HMTimeSliceRecord>& slice) { Models::Session()->EditSlice(slice); });
}

// The active slice is not stopped here: quitting stops it before the session goes.
HMSession::~HMSession() = default;

// ---- the tag switch ----

void HMSession::setTagStatus(const std::shared_ptr<HMTag>& tag, bool on)
{
    bool tagsCopied = false;
    if (!ActiveSliceIsEditable()) {
        const auto previous = myActiveSlice;
        if (previous)
            StopActiveSlice();
        StartNewSlice();
        if (previous) {
            activeSliceOrRaise("setTagStatus")->CopyTagsFrom(previous);
            tagsCopied = true;
        }
        setActiveSliceIsEditable(true);
    }
    if (!myActiveSliceIsOld)
        RestartEditorTimer();
    const std::shared_ptr<hmTagStatusManager> slice = activeSliceOrRaise("setTagStatus");
    slice->setTagStatus(tag, on);
    commit();
    if (tagsCopied)
        broadcastTagStatusChange(nullptr, false);
    else
        broadcastTagStatusChange(tag, on);
}

bool HMSession::TagStatus(const std::shared_ptr<HMTag>& tag)
{
    if (!myActiveSlice)
        return false;
    const std::shared_ptr<hmTagStatusManager> slice = myActiveSlice;
    return slice->TagStatus(tag);
}

// ---- operations ----

QList<std::shared_ptr<HMTimeTagRecord>> HMSession::ActiveTags()
{
    return activeSliceOrRaise("ActiveTags")->TimeTags();
}

void HMSession::AllTagsOff()
{
    // Taken once: each switch may replace the active slice.
    const QList<std::shared_ptr<HMTag>> tags = activeSliceOrRaise("AllTagsOff")->ActiveTags();
    for (const auto& tag : tags)
        setTagStatus(tag, false);
}

void HMSession::broadcastTagStatusChange(const std::shared_ptr<HMTag>& tag, bool on)
{
    OVEvent event(QStringLiteral("ActiveSliceTagsChanged"));
    if (tag)
        event.addNamedParameter(on ? QStringLiteral("on") : QStringLiteral("off"), asValue(tag));
    event.addNamedParameter(QStringLiteral("TimeSlice"), asValue(myActiveSlice));
    broadcast(event);
}

void HMSession::CancelActiveSlice()
{
    AllTagsOff();
    setActiveSliceIsEditable(false);
    StopActiveSlice();
}

void HMSession::CancelInterruption()
{
    if (!myPreInterruptionSlice)
        throw platform::NilObjectException(
            QStringLiteral("HMSession.CancelInterruption: no interruption runs"));
    CancelActiveSlice();
    StopActiveSlice();
    // Cancelling means the interruption never happened: the parts of it that a midnight
    // split stored go too.
    for (const auto& part : std::as_const(mySplitInterruptionParts))
        part->deleteRecord();
    mySplitInterruptionParts.clear();
    myInterruptionStart.reset();
    const auto suspended = std::exchange(myPreInterruptionSlice, nullptr);
    setActiveSlice(suspended);
    broadcastTagStatusChange(nullptr, false);
    // The suspended slice runs on from its own start; when that lies before today, the
    // day boundary it crossed while suspended is put in now.
    if (suspended->start_time().date() < platform::Clock::current().now().date())
        splitAtMidnight();
    setActiveSliceIsEditable(true);
    setActiveSliceIsEditable(false);
}

void HMSession::FinishInterruption()
{
    if (!myPreInterruptionSlice)
        throw platform::NilObjectException(
            QStringLiteral("HMSession.FinishInterruption: no interruption runs"));
    const auto suspended = std::exchange(myPreInterruptionSlice, nullptr);
    // The suspended slice ends where the interruption began, also when a midnight split
    // has replaced the interruption's slice since, and also when nothing is active now.
    const auto interruption = myInterruptionStart ? myInterruptionStart : myActiveSlice;
    myInterruptionStart.reset();
    mySplitInterruptionParts.clear();
    if (interruption) {
        suspended->setStop_time(interruption->start_time());
        suspended->save();
    }
    if (!myActiveSlice) {
        commit();
        throw platform::NilObjectException(
            QStringLiteral("HMSession.FinishInterruption: the interruption has no active slice"));
    }
    StopActiveSlice();
    StartNewSlice();
    activeSliceOrRaise("FinishInterruption")->CopyTagsFrom(suspended);
    broadcastTagStatusChange(nullptr, false);
    setActiveSliceIsEditable(false);
}

void HMSession::EditSlice(const std::shared_ptr<HMTimeSliceRecord>& slice)
{
    platform::deref(slice.get(), "time slice");
    HMSessionHooks::showMainWindow();
    bool isTheRunningSlice = false;
    if (myActiveSlice) {
        if (myActiveSlice->id() == slice->id()) {
            if (!myActiveSliceIsOld) {
                setActiveSliceIsEditable(true);
                isTheRunningSlice = true;
            }
        } else if (myActiveSliceIsOld) {
            StopActiveSlice();
        } else {
            HMSessionHooks::Question question;
            question.allowSkipping = true;
            question.buttons = QStringLiteral("D:") + CommonStrings::okbutton() + QStringLiteral("|C:") +
                               CommonStrings::cancelbutton();
            question.message = HMTimeSliceRecord::kStopExistingSlice();
            question.explanation = HMTimeSliceRecord::kStopExistingSliceExplanation();
            const QString answer = HMSessionHooks::ask(question);
            if (answer.compare(CommonStrings::okbutton(), Qt::CaseInsensitive) != 0)
                return;
            if (isInterrupted())
                FinishInterruption();
            StopActiveSlice();
        }
    }
    setActiveSlice(slice);
    if (!isTheRunningSlice)
        setActiveSliceIsOld(true);
    setActiveSliceIsEditable(true);
    broadcastTagStatusChange(nullptr, false);
}

void HMSession::RestartEditorTimer()
{
    ActiveSliceTimer().Restart();
    broadcast(OVEvent(QStringLiteral("EditorTimerRestarted")));
}

void HMSession::StartInterruption()
{
    if (!CanInterrupt())
        return;
    setActiveSliceIsEditable(false);
    myPreInterruptionSlice = myActiveSlice;
    StartNewSlice();
    if (myPreInterruptionSlice)
        myInterruptionStart = myActiveSlice;
    ActiveSliceTimer().setEnabled(false);
    const auto tags = Models::TagsModel()->Table();
    if (const auto interruptionTag = tags->Record_(HMTagsTable::kInterruptionTagLabel()))
        setTagStatus(interruptionTag, true);
    broadcastTagStatusChange(nullptr, false);
}

void HMSession::StartNewSlice()
{
    setActiveSlice(HMTimeSliceRecord::create());
    setActiveSliceIsEditable(true);
}

void HMSession::StopActiveSlice(const QDateTime& stop)
{
    const auto slice = myActiveSlice;
    if (!slice)
        return;
    if (stop.isValid())
        slice->setStop_time(stop);
    else if (myActiveSliceIsOld)
        // An old slice keeps the stop it has, whatever form it is held in (a stored text,
        // or the NULL of a slice that was never stopped).
        slice->setField(QStringLiteral("stop_time"), slice->field(QStringLiteral("stop_time")));
    else
        slice->setStop_time(HMTimeSliceRecord::wholeSeconds(platform::Clock::current().now()));
    slice->save();
    setActiveSlice(nullptr);
    setActiveSliceIsEditable(false);
    setActiveSliceIsOld(false);
    commit();
}

// ---- properties ----

void HMSession::setActiveSlice(const std::shared_ptr<HMTimeSliceRecord>& slice)
{
    myActiveSlice = slice;
    broadcast(valueEvent("ActiveSliceChanged", asValue(slice)));
}

bool HMSession::ActiveSliceIsEditable() const
{
    return myActiveSlice && myActiveSliceIsEditable;
}

void HMSession::setActiveSliceIsEditable(bool editable)
{
    const bool wasEditable = myActiveSliceIsEditable;
    myActiveSliceIsEditable = editable;
    if (editable) {
        if (!wasEditable && !myActiveSliceIsOld && !myPreInterruptionSlice)
            RestartEditorTimer();
    } else {
        if (myActiveSliceTimer) {
            myActiveSliceTimer->setEnabled(false);
            // Dropping the timer may happen inside its own job; the schedule allows it.
            myActiveSliceTimer.reset();
        }
        if (myActiveSlice && ActiveTags().isEmpty()) {
            myActiveSlice->deleteRecord();
            setActiveSlice(nullptr);
        }
    }
    if (wasEditable != editable)
        broadcast(valueEvent("ActiveSliceIsEditable", editable));
}

void HMSession::setActiveSliceIsOld(bool old)
{
    myActiveSliceIsOld = old;
    broadcast(valueEvent("ActiveSliceIsOld", old));
}

bool HMSession::CanInterrupt() const
{
    return myActiveSlice && !myPreInterruptionSlice && !myActiveSliceIsOld;
}

HMActiveSliceTimer& HMSession::ActiveSliceTimer()
{
    if (!myActiveSliceTimer)
        myActiveSliceTimer =
            std::make_unique<HMActiveSliceTimer>([this] { setActiveSliceIsEditable(false); });
    return *myActiveSliceTimer;
}

// ---- the event bus ----

void HMSession::handleOVEvent(const OVEvent&, OVBroadcasterInterface* source)
{
    if (source == myMidnightTimer.get())
        itsMidnight();
}

void HMSession::listenerAdded(OVListenerInterface* listener)
{
    OVEventGlobals::broadcastEvent(this, valueEvent("ActiveSliceIsEditable", ActiveSliceIsEditable()),
                                   listener);
    OVEventGlobals::broadcastEvent(this, valueEvent("ActiveSliceChanged", asValue(myActiveSlice)), listener);
}

void HMSession::itsMidnight()
{
    // A past slice under edit is not tracking time: its stored times stay as they are.
    if (!myActiveSlice || myActiveSliceIsOld)
        return;
    splitAtMidnight();
}

void HMSession::splitAtMidnight()
{
    const auto stopped = myActiveSlice;
    const QDate today = platform::Clock::current().now().date();
    StopActiveSlice(QDateTime(today.addDays(-1), QTime(23, 59, 59)));
    StartNewSlice();
    const auto continued = activeSliceOrRaise("itsMidnight");
    // Held by the record; it reaches the row with the slice's next save.
    continued->setStart_time(QDateTime(today, QTime(0, 0, 0)));
    continued->CopyTagsFrom(stopped);
    if (myPreInterruptionSlice) {
        // The interruption goes on in the new slice, as untimed as it was before.
        mySplitInterruptionParts.append(stopped);
        ActiveSliceTimer().setEnabled(false);
    }
    broadcastTagStatusChange(nullptr, false);
}

// ---- helpers ----

void HMSession::commit()
{
    platform::deref(Models::Database().get(), "database").commitTransaction();
}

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
