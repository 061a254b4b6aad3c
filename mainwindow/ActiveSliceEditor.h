#pragma once

#include "core/OVListenerInterface.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class ActiveTagDial;
class ElapsedTimeDisplay;
class HMTimeSliceRecord;
class OVRecordRect;
class OVTimeField;
class QFrame;
class QLabel;
class QPushButton;

// The panel along the bottom of the main window's right side. While the session's active
// slice is editable it shows in full (55 pixels): what is being edited, the slice's start
// time (and for an old slice its end time), Cancel and Done, and a dial filling over the
// slice's 30-second editable window. Otherwise it sinks so that only its top 22 pixels, the
// elapsed-time display, stay inside the window.
//
// It keeps nothing but the slice it shows: every look is rebuilt from the session's events,
// and every change goes through the session. The start and stop fields write straight into
// the slice's row, each change checked first (a refusal beeps).
class ActiveSliceEditor : public QWidget, public OVListenerInterface {
public:
    // Built in its design frame, 630 by 55; its owner places and sizes it.
    explicit ActiveSliceEditor(QWidget* parent = nullptr);
    ~ActiveSliceEditor() override;

    // Raised after each "ActiveSliceIsEditable", so the owner can lay out its other panes.
    std::function<void(bool collapsed)> ViewChanged;
    // Raised before Done or Cancel acts, so the owner can have its other panes store what they
    // hold unsaved: Done then finds it in the slice, Cancel takes it back with the rest, and
    // nothing stored late undoes either.
    std::function<void()> BeforeDoneOrCancel;

    // Subscribes to the session, which replays its state at once; then the full height and
    // a stopped dial.
    void Open();
    // Stops listening; nothing counts or ticks afterwards.
    void Close();

    std::shared_ptr<HMTimeSliceRecord> slice() const { return mySlice; }
    // Another copy of the slice held (the session's, read anew from its row) is held in its
    // place, the shown times staying where the row has them.
    void setSlice(const std::shared_ptr<HMTimeSliceRecord>& slice);

    // Finishes what is shown: saves an old slice at its own stop, finishes an interruption,
    // or closes the editable window of the running slice.
    void Done();
    // As if the user had clicked Done.
    void pushDone();

    bool initialized = false;

    // The width at which, in every state, no control lies on another and every text shows
    // whole: the design width or more where the fonts are wider than the design's.
    int neededWidth() const;

    void handleOVEvent(const OVEvent& event, OVBroadcasterInterface* source) override;

    static QString kEditing();
    static QString kEndTime();
    static QString kInterruption();
    static QString kStarting();
    static QString kStartTime();

    // The design frame.
    static constexpr int kDesignWidth = 630;
    static constexpr int kDesignHeight = 55;
    // What stays inside the window when collapsed.
    static constexpr int kCollapsedHeight = 22;

private:
    void CreateControls();
    void createPlacard();
    void createTimeFields();
    void createButtons();
    void openControls();

    void startTime_Open();
    bool startTime_canChange(const QDateTime& candidate);
    void startTime_TextChanged(bool userChange);
    void stopTime_Open();
    bool stopTime_canChange(const QDateTime& candidate);
    // Whether the candidate is the instant the slice held when the editor was given it.
    static bool isOpenedTime(const QDateTime& candidate, const QDateTime& opened);
    // The instant the field shows: what the editor's checks compare.
    QDateTime shownTime(OVTimeField& field) const;
    // The latest moment the start may name: now while the slice runs; none for a past slice.
    QDateTime latestStart() const;
    // For a field whose stored time cannot be read, the time its edits start from.
    QDateTime timeToCorrect(bool stop) const;
    void stopTime_TextChanged(bool userChange);
    void donebutton_Action();
    void cancelButton_Action();
    void escapePressed();
    void storeOtherPanes();
    // After Done or Cancel: the keyboard leaves a control that the editor's collapse hid.
    void keyboardToAShownControl();

    void ActiveSliceIsEditable(bool editable);
    void ActiveSliceChanged(const QVariant& value);
    void markWindow(bool modified);
    // The window's mark as the session stands now: a slice is held and it is not old.
    void markWindowFromSession();
    // The time fields show the instants the slice holds (HMTimeSliceRecord::moments).
    void showMoments();
    // The shown slice as its row holds it now; null when there is none or its row is gone.
    std::shared_ptr<HMTimeSliceRecord> storedSlice() const;
    // A refused time beeps and answers false.
    static bool refuse();
    // A user's change of a time restarts the editable window unless an old slice is edited.
    static void restartEditableWindow(bool userChange);

    std::shared_ptr<HMTimeSliceRecord> mySlice;
    // The slice's times when the editor was given it.
    QDateTime myOpenedStart;
    QDateTime myOpenedStop;
    bool myListening = false;

    QPointer<QFrame> myPlacard;
    QPointer<QLabel> myStatus;
    QPointer<QLabel> mySliceInstructions;
    QPointer<OVRecordRect> myControls;
    QPointer<QLabel> myEndTimeLabel;
    QPointer<OVTimeField> myStartTime;
    QPointer<QLabel> myStartTimeLabel;
    QPointer<OVTimeField> myStopTime;
    QPointer<ElapsedTimeDisplay> myElapsed;
    QPointer<QWidget> myButtons;
    QPointer<QPushButton> myDoneButton;
    QPointer<QPushButton> myCancelButton;
    QPointer<ActiveTagDial> myDial;
};
