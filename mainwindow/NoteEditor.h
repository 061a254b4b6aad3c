#pragma once

#include "core/OVListenerInterface.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class OVTextField;
class QLabel;
class TimeSliceNotesRecord;

// The notes of the active time slice. While the slice is editable it shows a notes field
// under a pull tab that the user drags to size the pane; otherwise it shrinks to one line
// showing the notes; with no active slice that line says that a note needs one. The field
// takes text (typed, pasted, dropped or from the Edit menu) only while it shows the slice the
// session holds open for editing: text that no slice could hold is never taken. The notes live
// in "time_slice_notes", one row per slice, made at the user's first change.
class NoteEditor : public QWidget, public OVListenerInterface {
public:
    explicit NoteEditor(QWidget* parent = nullptr);
    ~NoteEditor() override;

    // Set by the owner. MaximumHeight answers the tallest the pane may be dragged (no answer
    // reads as 0); SizeChanged follows every change of the pane's height or visible part.
    std::function<int()> MaximumHeight;
    std::function<void()> SizeChanged;

    // Subscribes to the session, which replays its state to the pane, and to the notes, so that
    // notes written by anyone else show as the file holds them; Close ends both, once it has
    // tried to store the user's typing a last time and kept what the file still refuses.
    void Open();
    void Close();

    // Stores now what the user typed and is not stored yet: typing the field has not reported,
    // or text the file refused before.
    void storeTyping();

    // The notes row of the shown slice; null while that slice has none.
    std::shared_ptr<TimeSliceNotesRecord> NotesRecord;

    // Where the owner ends the tag canvas: below the pull tab while the notes field shows,
    // else the pane's bottom edge.
    int EffectiveTop() const;
    // Resizes upward with the bottom edge fixed and keeps the height as "NotesHeight".
    void setSmartHeight(int height);

    void handleOVEvent(const OVEvent& event, OVBroadcasterInterface* source) override;

    OVTextField& notesInterface() const { return *myNotes; }
    QLabel& feedback() const { return *myFeedback; }
    QWidget& pulltab() const { return *myPullTab; }

    static QString Instructions();
    // What the one line says while no slice could hold a note.
    static QString kNoSlice();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ActiveSliceIsEditable(bool editable);
    void ActiveSliceChanged(const QVariant& value);
    // Shows the field, the pull tab and the line as the session stands now, and lets the field
    // take text only where a slice holds it. Every session event ends here.
    void followSession();
    // The first change of notes that have no row yet is stored at once.
    void notesInterface_Edited();
    void notesInterface_TextChange(bool userTyping);
    bool notesInterface_KeyDown(int key);
    void pulltab_Paint();
    bool pulltab_MouseDown(int x, int y);
    void pulltab_MouseDrag(int y);
    // Shows the text as the stored notes of the shown slice: never taken for the user's.
    void showNotes(const QString& text);
    // The notes were written by someone else: the shown slice's notes as the file holds them
    // now replace what the field shows, typing not yet stored included.
    void NotesWritten();
    // Stores the field's text for the shown slice when the user changed it.
    void commitUserChange();
    // As the pane closes: what the file still refuses of the user's typing is kept for a later
    // launch to store, never lost with the window.
    void keepRefusedTyping();
    // A save made within an open action is the user's again when that action is rolled back.
    void keepIfRolledBack(int sliceID, const QString& text);
    // Shows the notes in the one-line label, as far as it can show them; without a slice the
    // label says that a note needs one.
    void showFeedback(const QString& text);
    void refreshFeedback();
    void raiseSizeChanged();
    void resizeKeepingBottom(int height);

    QPointer<QWidget> myPullTab;
    QPointer<QLabel> myFeedback;
    QPointer<OVTextField> myNotes;
    int startY = 0;
    // The notes model while the pane listens to it.
    OVBroadcasterInterface* myNotesModel = nullptr;
    // The pane's own save is under way: its events are no news to the pane.
    bool mySaving = false;
    bool myDragging = false;
    bool myListening = false;
    // The slice whose notes the field shows (-1 for none yet), and the text last loaded or
    // stored for it: the field differing from it is the user's change.
    int myShownSliceID = -1;
    QString myStoredText;
    // The whole of what the label shows the start of.
    QString myFeedbackText;
    // The session holds no slice: the label tells why there is no field.
    bool myWithoutSlice = false;
    // The pane itself is putting text in the field.
    bool mySettingText = false;
    // Notes whose save went back with the action it was stored in, for which slice: the
    // file refused that action, and the text is the user's to store again. Only a rollback
    // sets it; the session's next word on the active slice takes it.
    struct Refused {
        int sliceID = -1;
        QString text;
    } myRefused;
};
