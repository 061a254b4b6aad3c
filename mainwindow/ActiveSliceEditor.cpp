#include "mainwindow/ActiveSliceEditor.h"

#include "controls/ActiveTagDial.h"
#include "core/CommonStrings.h"
#include "core/OVEvent.h"
#include "core/OVEventGlobals.h"
#include "core/OVLog.h"
#include "editors/OVModelEditorGlobals.h"
#include "editors/OVRecordRect.h"
#include "editors/OVRecordSetRect.h"
#include "editors/OVTimeField.h"
#include "mainwindow/ElapsedTimeDisplay.h"
#include "platform/Attention.h"
#include "platform/Clock.h"
#include "platform/ControlLifecycle.h"
#include "platform/DateText.h"
#include "platform/EdgeLocks.h"
#include "platform/FontNames.h"
#include "platform/LocalizedText.h"
#include "platform/RuntimeException.h"
#include "records/OVRecordIO.h"
#include "shell/HMStrings.h"
#include "shell/MenuStrings.h"
#include "tracking/HMSession.h"
#include "tracking/HMTimeSliceRecord.h"
#include "tracking/HMTimeSlicesModel.h"
#include "tracking/HMTimeSlicesTable.h"
#include "tracking/Models.h"
#include "tracking/SliceTimes.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegion>
#include <QShortcut>
#include <QShowEvent>
#include <algorithm>

using platform::EdgeLocks;

namespace {

// The least time between a slice's start and its stop, in seconds.
constexpr double kMarginSeconds = 60;
// The dial counts the 30 seconds of the editable window.
constexpr double kEditorDialSeconds = 30;

// The design frames, in the editor's coordinates at its design width, of the controls whose
// room depends on the fonts.
constexpr QRect kElapsedFrame(-1, -1, 613, 22);
constexpr QRect kStatusFrame(12, 3, 319, 20);
constexpr QRect kInstructionsFrame(318, 1, 294, 24);
// A time field holds beside its arrows the name of the clock it shows, where the clocks show
// its time twice.
constexpr int kTimeFieldWidth = OVTimeField::kFieldWidth + OVTimeField::kClockWidth;
constexpr QRect kStartFrame(83, 26, kTimeFieldWidth, 25);
constexpr QRect kEndTimeLabelFrame(kStartFrame.left() + kTimeFieldWidth - 1, 29, 69, 20);
constexpr QRect kStopFrame(kEndTimeLabelFrame.left() + 73, 26, kTimeFieldWidth, 25);
constexpr QRect kDoneFrame(471, 28, 141, 20);
constexpr QRect kCancelFrame(393, 29, 66, 20);

// Times are compared as counts of seconds.
double seconds(const QDateTime& when)
{
    return double(when.toMSecsSinceEpoch()) / 1000.0;
}

int id(const std::shared_ptr<HMTimeSliceRecord>& slice)
{
    return slice ? slice->id() : -1;
}

// The record view of the slice. Its saves must not clear the window's modified mark: that
// mark says a slice is being tracked, and a time field's change is saved the moment it is
// made, so the view never holds anything unsaved.
class SliceRecordRect final : public OVRecordRect {
public:
    using OVRecordRect::OVRecordRect;
    std::function<void()> afterModified;
    void setModified(bool value) override
    {
        OVRecordRect::setModified(value);
        if (afterModified)
            afterModified();
    }
    // The slice shown is the session's own copy: a change stored elsewhere (the session's stop,
    // a Cancel's put-back, a list) is read into that copy, which keeps the instants it holds
    // where the row still shows them. A copy read afresh would take what the fields write next
    // where the session never hears of it.
    void handleOVEvent(const OVEvent& event, OVBroadcasterInterface* sender) override
    {
        const bool ours = !dontListen && hasRecord() && recordID() != -1 &&
                          event.is(OVRecordIO::kRecordChanged) &&
                          event.getNamedParameter(OVRecordIO::kRecordIDParameter).toInt() == recordID();
        if (!ours) {
            OVRecordRect::handleOVEvent(event, sender);
            return;
        }
        const auto shown = record();
        shown->reload();
        setRecord(shown);
    }
};

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QRect& frame,
                  Qt::Alignment alignment)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(frame);
    label->setFont(platform::FontNames::font(QStringLiteral("SmallSystem")));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    return label;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, const QRect& frame)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(frame);
    button->setFont(platform::FontNames::font(QStringLiteral("SmallSystem")));
    button->setAutoDefault(false);
    button->setDefault(false);
    // A click must not take the keyboard from the tag board, where typing finds tags.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The button strip reaches further left than its buttons, over the time fields where the
// editor is narrower than designed: it takes a click only where it shows a control, so that the
// fields' arrows under it take theirs.
void takeClicksOnlyOnShownControls(QWidget& holder)
{
    QRegion shown;
    for (const QWidget* control : holder.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (control->isVisibleTo(&holder))
            shown += control->geometry();
    }
    holder.setMask(shown);
}

// The frames in the table of controls are the editor's; each control is placed in its
// container's coordinates.
QRect inContainer(const QRect& editorFrame, const QWidget& container, const QWidget& editor)
{
    return editorFrame.translated(-container.mapTo(&editor, QPoint(0, 0)));
}

} // namespace

ActiveSliceEditor::ActiveSliceEditor(QWidget* parent) : QWidget(parent)
{
    resize(kDesignWidth, kDesignHeight);
    CreateControls();
}

ActiveSliceEditor::~ActiveSliceEditor()
{
    if (myListening)
        OVEventGlobals::stopListening(this);
    // A time still waiting for its typing pause is saved while the editor is whole; after
    // that the record view has no editor to tell.
    myStartTime->lifecycle().closeFromDestructor();
    myStopTime->lifecycle().closeFromDestructor();
    static_cast<SliceRecordRect*>(myControls.data())->afterModified = nullptr;
}

// ---- building ----

void ActiveSliceEditor::CreateControls()
{
    createPlacard();
    createTimeFields();
    // The display lies on the placard above the time fields, as created.
    myElapsed = new ElapsedTimeDisplay(myPlacard);
    myElapsed->setObjectName(QStringLiteral("ElapsedTimeDisplay1"));
    myElapsed->setGeometry(inContainer(kElapsedFrame, *myPlacard, *this));
    EdgeLocks::of(*myPlacard).setLocks(*myElapsed, EdgeLocks::Left | EdgeLocks::Right);
    createButtons();
}

void ActiveSliceEditor::createPlacard()
{
    myPlacard = new QFrame(this);
    myPlacard->setObjectName(QStringLiteral("Placard1"));
    myPlacard->setFrameStyle(QFrame::Box | QFrame::Plain);
    myPlacard->setLineWidth(1);
    myPlacard->setAutoFillBackground(true);
    myPlacard->setGeometry(-1, -1, 632, 57);
    EdgeLocks::of(*this).setLocks(*myPlacard,
                                  EdgeLocks::Left | EdgeLocks::Top | EdgeLocks::Right | EdgeLocks::Bottom);

    myStatus = makeLabel(myPlacard, "statusLabel", kStarting(), inContainer(kStatusFrame, *myPlacard, *this),
                         Qt::AlignLeft);
    QFont bold = myStatus->font();
    bold.setBold(true);
    myStatus->setFont(bold);
    myStatus->hide();

    mySliceInstructions = makeLabel(myPlacard, "sliceinstructions", ElapsedTimeDisplay::kChangeEdit(),
                                    inContainer(kInstructionsFrame, *myPlacard, *this), Qt::AlignRight);
    mySliceInstructions->hide();
    EdgeLocks::of(*myPlacard).setLocks(*mySliceInstructions, EdgeLocks::Right);
}

void ActiveSliceEditor::createTimeFields()
{
    auto* controls = new SliceRecordRect(myPlacard);
    controls->afterModified = [this] { markWindowFromSession(); };
    controls->handlers.recordChanged = [this] { showMoments(); };
    myControls = controls;
    myControls->setObjectName(QStringLiteral("controls"));
    myControls->setGeometry(
        inContainer(QRect(-1, 21, kStopFrame.left() + kStopFrame.width() + 16, 35), *myPlacard, *this));

    myEndTimeLabel = makeLabel(myControls, "endTimeLabel", kEndTime(),
                               inContainer(kEndTimeLabelFrame, *myControls, *this), Qt::AlignRight);
    myEndTimeLabel->hide();

    myStartTime = new OVTimeField(myControls);
    myStartTime->setObjectName(QStringLiteral("startTime"));
    myStartTime->setGeometry(inContainer(kStartFrame, *myControls, *this));
    myStartTime->onOpen = [this] { startTime_Open(); };
    myStartTime->canChange = [this](const QDateTime& candidate) { return startTime_canChange(candidate); };
    myStartTime->onTextChanged = [this](bool userChange) { startTime_TextChanged(userChange); };
    myStartTime->timeWithoutValue = [this] { return timeToCorrect(false); };
    myStartTime->latestTime = [this] { return latestStart(); };

    myStartTimeLabel = makeLabel(myControls, "startTimeLabel", kStartTime(),
                                 inContainer(QRect(12, 29, 69, 20), *myControls, *this), Qt::AlignRight);

    myStopTime = new OVTimeField(myControls);
    myStopTime->setObjectName(QStringLiteral("stopTime"));
    myStopTime->setGeometry(inContainer(kStopFrame, *myControls, *this));
    myStopTime->onOpen = [this] { stopTime_Open(); };
    myStopTime->canChange = [this](const QDateTime& candidate) { return stopTime_canChange(candidate); };
    myStopTime->onTextChanged = [this](bool userChange) { stopTime_TextChanged(userChange); };
    myStopTime->timeWithoutValue = [this] { return timeToCorrect(true); };

    QWidget::setTabOrder(myStartTime->timefield, myStopTime->timefield);

    // No slice yet: nothing to show and nothing to edit.
    myStartTime->setOVValue(QVariant());
    myStopTime->setOVValue(QVariant());
    myControls->setEnabled(false);
}

void ActiveSliceEditor::createButtons()
{
    myButtons = new QWidget(this);
    myButtons->setObjectName(QStringLiteral("buttons"));
    myButtons->setGeometry(359, 13, 315, 48);
    EdgeLocks::of(*this).setLocks(*myButtons, EdgeLocks::Right);
    myButtons->hide();

    EdgeLocks& locks = EdgeLocks::of(*myButtons);
    const int corner = EdgeLocks::Right | EdgeLocks::Bottom;

    myDoneButton = makeButton(myButtons, "donebutton", HMStrings::kFinishInterruption(),
                              inContainer(kDoneFrame, *myButtons, *this));
    connect(myDoneButton, &QPushButton::clicked, this, [this] { donebutton_Action(); });
    locks.setLocks(*myDoneButton, corner);

    myCancelButton = makeButton(myButtons, "cancelButton", CommonStrings::cancelbutton(),
                                inContainer(kCancelFrame, *myButtons, *this));
    connect(myCancelButton, &QPushButton::clicked, this, [this] { cancelButton_Action(); });
    locks.setLocks(*myCancelButton, corner);
    // The cancel button's key. The shortcut lives on the button, so it only answers while
    // the button shows.
    auto* escape =
        new QShortcut(QKeySequence(Qt::Key_Escape), myCancelButton, nullptr, nullptr, Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] { escapePressed(); });

    myDial = new ActiveTagDial(myButtons);
    myDial->setObjectName(QStringLiteral("dial"));
    myDial->setGeometry(inContainer(QRect(367, 32, 14, 14), *myButtons, *this));
    myDial->setMaximum(kEditorDialSeconds);
    myDial->setEnabled(false);
    locks.setLocks(*myDial, corner);
}

// Every control opens with the window, shown or not: the dial needs its schedule before the
// first restart, and the fields bind to the record view as they open.
void ActiveSliceEditor::openControls()
{
    if (!myDial->isOpen()) {
        QShowEvent opening;
        QCoreApplication::sendEvent(myDial, &opening);
    }
    myStartTime->lifecycle().open();
    myStopTime->lifecycle().open();
}

// ---- size ----

int ActiveSliceEditor::neededWidth() const
{
    // The controls on the right follow the right edge and those on the left stay: each pair
    // that would meet needs the editor wider than designed by what they lack of a small gap,
    // and a pair further apart than that lets it be narrower. Worked out on the design frames,
    // since the controls of an editor not shown yet still stand where they were made.
    constexpr int kGap = 8;
    const auto right = [](const QRect& frame) { return frame.left() + frame.width(); };
    const auto textWidth = [](const QLabel& label, const QString& text) {
        return QFontMetrics(label.font()).horizontalAdvance(text);
    };
    int statusText = 0;
    for (const QString& text : {kStarting(), kEditing(), kInterruption()})
        statusText = std::max(statusText, textWidth(*myStatus, text));
    const int instructionsLeft =
        right(kInstructionsFrame) - textWidth(*mySliceInstructions, mySliceInstructions->text());
    const int lacking = std::max({
        right(kStopFrame) + kGap - kDoneFrame.left(),
        right(kStartFrame) + kGap - kCancelFrame.left(),
        kStatusFrame.left() + statusText + kGap - instructionsLeft,
        kElapsedFrame.left() + myElapsed->neededWidth() - right(kElapsedFrame),
    });
    return kDesignWidth + lacking;
}

// ---- life ----

void ActiveSliceEditor::Open()
{
    openControls();
    if (!myListening) {
        myListening = true;
        const auto session = Models::Session();
        OVEventGlobals::ListenTo(this, session.get());
    }
    resize(width(), kDesignHeight);
    myDial->Stop();
}

void ActiveSliceEditor::Close()
{
    if (!myListening)
        return;
    myListening = false;
    OVEventGlobals::stopListening(this);
    // Nothing ticks into a window that has closed.
    myElapsed->Stop();
    if (myDial->isOpen() && myDial->isRunning())
        myDial->Stop();
}

// ---- the slice ----

void ActiveSliceEditor::setSlice(const std::shared_ptr<HMTimeSliceRecord>& slice)
{
    if (slice == mySlice)
        return;
    const bool sameSlice = id(slice) == id(mySlice);
    mySlice = slice;
    if (sameSlice) {
        // The session's own copy of the slice shown, made anew from its row where the file
        // refused a change: the fields write to that copy and hand it the moments they choose,
        // never to the one that still holds what the file refused (a stop, for what runs on).
        myControls->setRecord(slice);
        return;
    }
    const SliceTimes::Moments opened = slice ? slice->moments() : SliceTimes::Moments();
    myOpenedStart = opened.start;
    myOpenedStop = opened.stop;
    myControls->setRecord(slice);
    // A time that cannot be read shows empty in its field; the user learns why, once for the
    // slice, as every window tells of such slices.
    if (slice) {
        SliceTimes::Tally tally;
        tally.add(SliceTimes::count(*slice).fault);
        SliceTimes::tellOf(SliceTimes::kNotCountedInEditor(), tally);
    }
}

void ActiveSliceEditor::showMoments()
{
    // The fields load the stored texts, which read as their first pass where the clocks show
    // them twice; they show the instants the slice holds, so that a change is made in the pass
    // the user sees and is counted from it.
    const auto record = std::dynamic_pointer_cast<HMTimeSliceRecord>(
        myControls->hasRecord() ? myControls->record() : std::shared_ptr<OVRecordIO>());
    if (!record)
        return;
    const SliceTimes::Moments moments = record->moments();
    for (const auto& [field, moment] :
         {std::pair{myStartTime, moments.start}, std::pair{myStopTime, moments.stop}}) {
        const QDateTime loaded = field->OVValue().toDateTime();
        if (!moment.isValid() || !loaded.isValid() ||
            loaded.toMSecsSinceEpoch() == moment.toMSecsSinceEpoch())
            continue;
        const bool ready = field->readyForUser();
        field->setReadyForUser(false);
        field->setOVValue(moment);
        field->setReadyForUser(ready);
    }
}

std::shared_ptr<HMTimeSliceRecord> ActiveSliceEditor::storedSlice() const
{
    if (!mySlice)
        return nullptr;
    // The held record may be older than its row (the session or a list saved it since);
    // the rules check against what is stored.
    return Models::TimeSlicesModel()->Table()->StoredSlice(mySlice->id());
}

// ---- the session's events ----

void ActiveSliceEditor::handleOVEvent(const OVEvent& event, OVBroadcasterInterface* /*source*/)
{
    OVLog::AddDebugEntry(QStringLiteral("Event: ") + event.name);
    myElapsed->Stop();
    const QVariant value = event.getNamedParameter(HMSession::kValueParameter);
    if (event.is(HMSession::kActiveSliceIsEditable)) {
        ActiveSliceIsEditable(value.toBool());
    } else if (event.is(HMSession::kActiveSliceChanged)) {
        ActiveSliceChanged(value);
    } else if (event.is(HMSession::kActiveSliceIsOld)) {
        markWindow(mySlice && !value.toBool());
    } else if (event.is(HMSession::kEditorTimerRestarted)) {
        if (!Models::Session()->ActiveSliceIsOld())
            myDial->Restart();
    }
}

void ActiveSliceEditor::ActiveSliceChanged(const QVariant& value)
{
    std::shared_ptr<HMTimeSliceRecord> slice;
    if (value.isValid()) {
        const auto record = value.value<std::shared_ptr<OVRecord>>();
        slice = std::dynamic_pointer_cast<HMTimeSliceRecord>(record);
        if (record && !slice)
            throw platform::IllegalCastException(
                QStringLiteral("The active slice is no time slice: %1").arg(value.toString()));
        if (!record && value.userType() != qMetaTypeId<std::shared_ptr<OVRecord>>())
            throw platform::IllegalCastException(
                QStringLiteral("The active slice is no time slice: %1").arg(value.toString()));
    }
    setSlice(slice);
    markWindowFromSession();
}

void ActiveSliceEditor::ActiveSliceIsEditable(bool editable)
{
    // The session is held for the whole event: a listener may let go of it meanwhile.
    const auto session = Models::Session();
    const auto old = [&session] { return session->ActiveSliceIsOld(); };
    const auto interrupted = [&session] { return session->PreInterruptionSlice() != nullptr; };

    // A time the file refused as it was typed is tried once more as the editing ends; refused
    // again, the fields keep it.
    if (!editable)
        myControls->saveTyping();
    else
        // The fields open on the instants the slice holds now: the session may have given it
        // another pass of the same wall time since they last loaded (a start put back).
        showMoments();
    myElapsed->setVisible(!editable);
    const int windowHeight = parentWidget() ? parentWidget()->height() : y() + height();
    if (!editable) {
        if (!old() && !interrupted()) {
            myDial->Stop();
            myDial->setValue(myDial->maximum());
        }
        move(x(), windowHeight - kCollapsedHeight);
    } else {
        move(x(), windowHeight - height());
        if (old())
            myDoneButton->setText(MenuStrings::kSave());
        else if (interrupted())
            myDoneButton->setText(HMStrings::kFinishInterruption());
        else
            myDoneButton->setText(HMStrings::kDoneEditing());
    }
    mySliceInstructions->setVisible(editable);
    myStatus->setVisible(editable);
    myControls->setVisible(editable);
    myButtons->setVisible(editable);
    myCancelButton->setVisible(!old());
    myDial->setVisible(!old() && !interrupted());
    takeClicksOnlyOnShownControls(*myButtons);
    myEndTimeLabel->setVisible(old());
    myStopTime->setVisible(old());
    myStatus->setText(old() ? kEditing() : interrupted() ? kInterruption() : kStarting());
    if (mySlice && !old())
        myElapsed->Start();
    else
        myElapsed->Stop();

    // The owner may replace its handler, or let go of the editor, while it runs.
    const auto viewChanged = ViewChanged;
    if (viewChanged)
        viewChanged(!editable);
}

void ActiveSliceEditor::markWindow(bool modified)
{
    OVModelEditorGlobals::setModified(window(), modified);
}

void ActiveSliceEditor::markWindowFromSession()
{
    markWindow(mySlice && !Models::Session()->ActiveSliceIsOld());
}

// ---- Done and Cancel ----

void ActiveSliceEditor::storeOtherPanes()
{
    // The owner may replace its handler while it runs.
    const auto beforeDoneOrCancel = BeforeDoneOrCancel;
    if (beforeDoneOrCancel)
        beforeDoneOrCancel();
}

void ActiveSliceEditor::Done()
{
    storeOtherPanes();
    // A time the file refused as it was typed is in the fields alone: the session would end
    // the editing on the times it holds, so the editor stays open until the file takes it.
    if (!myControls->saveTyping()) {
        refuse();
        return;
    }
    const auto session = Models::Session();
    if (session->ActiveSliceIsOld())
        // An old slice keeps its own stored stop.
        session->StopActiveSlice(QDateTime());
    else if (session->isInterrupted())
        session->FinishInterruption();
    else
        session->setActiveSliceIsEditable(false);
    keyboardToAShownControl();
}

void ActiveSliceEditor::pushDone()
{
    myDoneButton->click();
}

void ActiveSliceEditor::donebutton_Action()
{
    Done();
}

void ActiveSliceEditor::cancelButton_Action()
{
    const auto session = Models::Session();
    // Nothing to drop.
    if (!session->ActiveSlice())
        return;
    storeOtherPanes();
    if (session->PreInterruptionSlice())
        session->CancelInterruption();
    else
        session->CancelActiveSlice();
    keyboardToAShownControl();
}

void ActiveSliceEditor::keyboardToAShownControl()
{
    // A text area keeps the keyboard when it hides, and the keys would change notes or times
    // that nobody sees: they go on to the next control that takes them, as Qt moves them from
    // any other control that hides.
    QWidget* focused = window()->focusWidget();
    if (!focused || focused->isVisible())
        return;
    for (QWidget* next = focused->nextInFocusChain(); next && next != focused;
         next = next->nextInFocusChain()) {
        if (next->window() == window() && next->isVisible() && next->isEnabled() &&
            (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    focused->clearFocus();
}

void ActiveSliceEditor::escapePressed()
{
    if (myCancelButton->isVisible() && Models::Session()->ActiveSlice())
        myCancelButton->click();
}

// ---- the time fields ----

void ActiveSliceEditor::startTime_Open()
{
    myStartTime->setKeyNameDefault(QStringLiteral("start_time"));
}

void ActiveSliceEditor::stopTime_Open()
{
    myStopTime->setKeyNameDefault(QStringLiteral("stop_time"));
}

bool ActiveSliceEditor::refuse()
{
    platform::Attention::beep();
    return false;
}

bool ActiveSliceEditor::startTime_canChange(const QDateTime& candidate)
{
    const auto slice = storedSlice();
    if (!slice)
        return refuse();
    const SliceTimes::Date storedStop = SliceTimes::read(*slice).stop;
    // A stored time that cannot be read admits no change that would be tested against it.
    if (storedStop.unreadable)
        return refuse();
    if (!storedStop.when.isValid()) {
        // The running slice cannot have begun in the future.
        if (seconds(candidate) > seconds(latestStart()))
            return refuse();
    } else {
        // Against the instant the stop field shows, in the pass the user sees.
        const QDateTime stop = shownTime(*myStopTime);
        if (!stop.isValid() ||
            (seconds(candidate) > seconds(stop) - kMarginSeconds &&
             !(isOpenedTime(candidate, myOpenedStart) && seconds(candidate) <= seconds(stop))))
            return refuse();
    }
    // The slice an interruption suspended ends where the interruption began: an interruption
    // starting before it would leave it a negative length when the interruption finishes.
    const QDateTime suspendedStart = Models::Session()->PreInterruptionSliceStart();
    if (suspendedStart.isValid() && seconds(candidate) < seconds(suspendedStart))
        return refuse();
    return true;
}

bool ActiveSliceEditor::stopTime_canChange(const QDateTime& candidate)
{
    if (!storedSlice())
        return refuse();
    // Against the instant the start field shows, in the pass the user sees.
    const QDateTime start = shownTime(*myStartTime);
    if (!start.isValid())
        return refuse();
    if (seconds(candidate) < seconds(start) + kMarginSeconds &&
        !(isOpenedTime(candidate, myOpenedStop) && seconds(candidate) >= seconds(start)))
        return refuse();
    return true;
}

QDateTime ActiveSliceEditor::shownTime(OVTimeField& field) const
{
    const QDateTime shown = field.OVValue().toDateTime();
    if (shown.isValid())
        return shown;
    // A field not loaded yet shows what the slice holds.
    return mySlice ? (&field == myStopTime ? mySlice->moments().stop : mySlice->moments().start)
                   : QDateTime();
}

bool ActiveSliceEditor::isOpenedTime(const QDateTime& candidate, const QDateTime& opened)
{
    // The margin keeps a change from making a slice shorter than a minute; one that was shorter
    // when it was opened may have its own time back (the field's Undo proposes it).
    return opened.isValid() && candidate.toSecsSinceEpoch() == opened.toSecsSinceEpoch();
}

QDateTime ActiveSliceEditor::latestStart() const
{
    // What runs began by now; a past slice's start is bound by its stop instead.
    const auto session = Models::Session();
    if (!mySlice || session->ActiveSliceIsOld())
        return {};
    return HMTimeSliceRecord::wholeSeconds(platform::Clock::current().now());
}

QDateTime ActiveSliceEditor::timeToCorrect(bool stop) const
{
    // A stored time that cannot be read is typed anew, from the slice's other time (or now):
    // the warning asks the user to correct it.
    const auto slice = storedSlice();
    if (!slice)
        return {};
    const SliceTimes::Times times = SliceTimes::read(*slice);
    if (!(stop ? times.stop : times.start).unreadable)
        return {};
    const QDateTime other = (stop ? times.start : times.stop).when;
    return other.isValid() ? other : HMTimeSliceRecord::wholeSeconds(platform::Clock::current().now());
}

void ActiveSliceEditor::restartEditableWindow(bool userChange)
{
    if (!userChange)
        return;
    const auto session = Models::Session();
    if (!session->ActiveSliceIsOld())
        session->RestartEditorTimer();
}

void ActiveSliceEditor::startTime_TextChanged(bool userChange)
{
    restartEditableWindow(userChange);
}

void ActiveSliceEditor::stopTime_TextChanged(bool userChange)
{
    restartEditableWindow(userChange);
}

// ---- texts ----

QString ActiveSliceEditor::kEditing()
{
    return platform::localized("ActiveSliceEditor.kEditing", "Editing an old time slice");
}

QString ActiveSliceEditor::kEndTime()
{
    return platform::localized("ActiveSliceEditor.kEndTime", "End Time:");
}

QString ActiveSliceEditor::kInterruption()
{
    return platform::localized("ActiveSliceEditor.kInterruption", "Editing an interruption");
}

QString ActiveSliceEditor::kStarting()
{
    return platform::localized("ActiveSliceEditor.kStarting", "Starting a new time slice");
}

QString ActiveSliceEditor::kStartTime()
{
    return platform::localized("ActiveSliceEditor.kStartTime", "Start Time:");
}
