#include "mainwindow/NoteEditor.h"

#include "controls/HMImages.h"
#include "controls/OVCueText.h"
#include "core/OVEvent.h"
#include "core/OVEventGlobals.h"
#include "core/OVLog.h"
#include "editors/OVTextField.h"
#include "platform/Application.h"
#include "platform/ControlLifecycle.h"
#include "platform/FontNames.h"
#include "platform/LocalizedText.h"
#include "platform/RuntimeException.h"
#include "platform/ShownText.h"
#include "platform/TextFieldCommands.h"
#include "records/OVDatabase.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "records/OVRecordIO.h"
#include "records/OVRecordSet.h"
#include "shell/App.h"
#include "tracking/HMOwedNotes.h"
#include "tracking/HMSession.h"
#include "tracking/HMTimeSliceRecord.h"
#include "tracking/HMTimeSlicesModel.h"
#include "tracking/Models.h"
#include "tracking/TimeSliceNotesModel.h"
#include "tracking/TimeSliceNotesRecord.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <utility>

namespace {

constexpr int kDesignWidth = 630;
constexpr int kDesignHeight = 27;
constexpr int kPullTabHeight = 10;
constexpr int kOneLine = 27;
constexpr int kClosed = 11;
constexpr int kGripBand = 30;

const QString& notesHeightKey()
{
    static const QString key = QStringLiteral("NotesHeight");
    return key;
}

int storedNotesHeight()
{
    return OVModelGlobals::displayPrefsModel()->OVValue(notesHeightKey()).toInt();
}

// Written only when it changes: each save rewrites the whole preferences file.
void storeNotesHeight(int height)
{
    const auto prefs = OVModelGlobals::displayPrefsModel();
    const QVariant stored = prefs->OVValue(notesHeightKey());
    if (!stored.isValid() || stored.toString() != QString::number(height))
        prefs->setOVValue(notesHeightKey(), height);
}

// A height no pane can show (absent, 0, negative) opens the pane to one line.
int usableHeight(int height)
{
    return height < kClosed ? kOneLine : height;
}

bool sliceIsStored(int sliceID)
{
    const auto rows = Models::TimeSlicesModel()->Table()->query(
        QStringLiteral("select id from time_slices where id = ") + QString::number(sliceID));
    return rows && !rows->eof();
}

} // namespace

NoteEditor::NoteEditor(QWidget* parent) : QWidget(parent)
{
    resize(kDesignWidth, kDesignHeight);
    const QFont small = platform::FontNames::font(QStringLiteral("SmallSystem"));

    myPullTab = new QWidget(this);
    myPullTab->setGeometry(0, 0, kDesignWidth, kPullTabHeight);
    myPullTab->setFocusPolicy(Qt::NoFocus);
    myPullTab->installEventFilter(this);

    myFeedback = new QLabel(this);
    myFeedback->setGeometry(1, 5, 609, 25);
    myFeedback->setFont(small);
    myFeedback->setTextFormat(Qt::PlainText);
    myFeedback->setWordWrap(false);
    myFeedback->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    myNotes = new OVTextField(this);
    myNotes->setGeometry(1, 11, 628, 15);
    myNotes->setFrameShape(QFrame::NoFrame);
    myNotes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    myNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    myNotes->setFont(small);
    QPalette colours = myNotes->palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    myNotes->setPalette(colours);
    myNotes->CueText = Instructions();
    myNotes->onTextChange = [this](bool userTyping) { notesInterface_TextChange(userTyping); };
    myNotes->installEventFilter(this);
    QObject::connect(myNotes, &QPlainTextEdit::textChanged, this, [this] { notesInterface_Edited(); });

    setTabOrder(myNotes, myFeedback);
}

NoteEditor::~NoteEditor()
{
    // Typing still waiting for its pause is stored while the pane is whole: the field would
    // report it from its own destructor, after the pane's members have gone.
    myNotes->lifecycle().closeFromDestructor();
    myNotes->onTextChange = nullptr;
    Close();
}

QString NoteEditor::Instructions()
{
    return platform::localized("NoteEditor.Instructions", "Type a note for this slice here...");
}

QString NoteEditor::kNoSlice()
{
    return platform::localized("NoteEditor.kNoSlice",
                               "Notes belong to a time slice: switch on a tag to start one.");
}

void NoteEditor::Open()
{
    if (myListening)
        return;
    myListening = true;
    OVEventGlobals::ListenTo(this, Models::Session().get());
    const auto notesModel = Models::TimeSliceNotes();
    OVEventGlobals::ListenTo(this, notesModel.get());
    myNotesModel = notesModel.get();
}

void NoteEditor::Close()
{
    if (!myListening)
        return;
    keepRefusedTyping();
    myListening = false;
    myNotesModel = nullptr;
    OVEventGlobals::stopListening(this);
}

void NoteEditor::storeTyping()
{
    commitUserChange();
}

void NoteEditor::keepRefusedTyping()
{
    if (myNotes->text() == myStoredText)
        return;
    commitUserChange();
    const QString typed = myNotes->text();
    if (typed == myStoredText)
        return;
    // The text would go with the window: a quit, by a termination signal too, waits for no file,
    // and a later launch stores it.
    if (auto* app = dynamic_cast<App*>(platform::Application::instance()))
        app->oweNote(myShownSliceID, myStoredText, typed);
    else
        HMOwedNotes::tellLost(myShownSliceID, typed,
                              QStringLiteral("there is nowhere to keep it for a later launch"));
    myStoredText = typed;
}

int NoteEditor::EffectiveTop() const
{
    return myNotes->isHidden() ? y() + height() : y() + kPullTabHeight;
}

void NoteEditor::setSmartHeight(int height)
{
    resizeKeepingBottom(height);
    storeNotesHeight(height);
    raiseSizeChanged();
}

void NoteEditor::resizeKeepingBottom(int height)
{
    setGeometry(x(), y() + this->height() - height, width(), height);
}

void NoteEditor::raiseSizeChanged()
{
    if (SizeChanged)
        SizeChanged();
}

void NoteEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The pull tab follows the left, top and right edges, the label the left and right, the
    // notes field all four.
    const int widthChange = width() - kDesignWidth;
    myPullTab->setGeometry(0, 0, kDesignWidth + widthChange, kPullTabHeight);
    myFeedback->setGeometry(1, 5, std::max(0, 609 + widthChange), 25);
    myNotes->setGeometry(1, 11, std::max(0, 628 + widthChange), std::max(0, height() - 12));
    showFeedback(myFeedbackText);
}

void NoteEditor::showFeedback(const QString& text)
{
    myFeedbackText = text;
    refreshFeedback();
}

void NoteEditor::refreshFeedback()
{
    // The reason is a hint, not notes: it takes the grey of the field's own cue.
    const QString text = myWithoutSlice ? kNoSlice() : myFeedbackText;
    QPalette colours = myFeedback->palette();
    colours.setColor(QPalette::WindowText, myWithoutSlice ? OVCueText::textColor() : QColor(Qt::black));
    myFeedback->setPalette(colours);
    // The label lays out all it holds at every paint; it is given what its line can show.
    const QFontMetricsF metrics(myFeedback->font());
    myFeedback->setText(platform::ShownText::cut(
        text, metrics, myFeedback->width(), platform::ShownText::linesIn(metrics, myFeedback->height())));
}

// ---- the session ----

void NoteEditor::handleOVEvent(const OVEvent& event, OVBroadcasterInterface* source)
{
    if (source == myNotesModel && myNotesModel) {
        if (!mySaving)
            NotesWritten();
        return;
    }
    const QVariant value = event.getNamedParameter(HMSession::kValueParameter);
    if (event.is(HMSession::kActiveSliceIsEditable))
        ActiveSliceIsEditable(value.toBool());
    else if (event.is(HMSession::kActiveSliceChanged))
        ActiveSliceChanged(value);
}

void NoteEditor::ActiveSliceIsEditable(bool editable)
{
    // What the field holds of the user's is the shown slice's, before the field hides (or is
    // shown for another slice); a window closing on it never takes it for empty.
    commitUserChange();
    // A window opened on no slice has nothing to hold notes: the pane stays as without a slice.
    editable = editable && Models::Session()->ActiveSlice();
    followSession();
    if (editable) {
        setSmartHeight(usableHeight(storedNotesHeight()));
    } else {
        // The one-line state must not cost the user the height chosen for editing.
        showFeedback(myNotes->text());
        resizeKeepingBottom(kOneLine);
    }
    raiseSizeChanged();
}

void NoteEditor::ActiveSliceChanged(const QVariant& value)
{
    // Typing not yet reported belongs to the slice it was typed for, not to the next one.
    commitUserChange();
    const auto slice = OVRecordIO::fromVariant<HMTimeSliceRecord>(value);
    if (!slice) {
        followSession();
        return;
    }
    const bool anotherSlice = slice->id() != myShownSliceID;
    myShownSliceID = slice->id();
    NotesRecord = Models::TimeSliceNotes()->Table()->GetBySlice(myShownSliceID);
    const QString stored = NotesRecord ? NotesRecord->notes() : QString();
    showNotes(stored);
    // Another slice's notes, though they read the same, are never reached by Undo here.
    if (anotherSlice)
        platform::TextFieldCommands::startHistory(*myNotes);
    // The session tells what stands after an action the file refused: notes stored within it
    // went back with it, and what the user typed stays in the field to be stored again.
    const Refused refused = std::exchange(myRefused, {});
    if (refused.sliceID == myShownSliceID && refused.text != stored) {
        const QScopedValueRollback setting(mySettingText, true);
        myNotes->setText(refused.text);
        showFeedback(refused.text);
    }
    followSession();
}

void NoteEditor::followSession()
{
    const auto session = Models::Session();
    const auto active = session->ActiveSlice();
    const bool editable = session->ActiveSliceIsEditable();
    const bool holds = editable && active && active->id() == myShownSliceID;
    // Anywhere else the field takes nothing a user sends it (keys, Paste, drops, the Edit
    // menu), also while hidden with the keyboard's focus still in it.
    myNotes->setReadOnly(!holds);
    myNotes->setVisible(editable);
    myPullTab->setVisible(editable);
    myWithoutSlice = !active;
    myFeedback->setVisible(!editable);
    refreshFeedback();
}

void NoteEditor::showNotes(const QString& text)
{
    myStoredText = text;
    {
        const QScopedValueRollback setting(mySettingText, true);
        myNotes->setText(text);
    }
    showFeedback(text);
}

void NoteEditor::NotesWritten()
{
    if (myShownSliceID < 0)
        return;
    NotesRecord = Models::TimeSliceNotes()->Table()->GetBySlice(myShownSliceID);
    const QString stored = NotesRecord ? NotesRecord->notes() : QString();
    if (stored != myStoredText)
        showNotes(stored);
}

// ---- the notes field ----

void NoteEditor::notesInterface_TextChange(bool userTyping)
{
    if (userTyping)
        commitUserChange();
    showFeedback(myNotes->text());
}

void NoteEditor::notesInterface_Edited()
{
    // A slice started in its window and left empty is discarded when the window closes, and
    // tracking may stop before the typing pauses: the first change of notes without a row is
    // stored at once, so that a slice the user wrote in never looks empty. Later changes wait
    // for the pause.
    if (mySettingText || NotesRecord || myNotes->isReadOnly() || !myNotes->Focused())
        return;
    commitUserChange();
}

void NoteEditor::commitUserChange()
{
    const QString text = myNotes->text();
    if (text == myStoredText)
        return;
    // The slice may have gone meanwhile (an empty slice is deleted when its window closes).
    if (myShownSliceID < 0 || !sliceIsStored(myShownSliceID)) {
        OVLog::AddLogEntry(QStringLiteral("Notes typed without a time slice were not stored."));
        NotesRecord.reset();
        myStoredText = text;
        return;
    }
    if (!NotesRecord) {
        NotesRecord = std::make_shared<TimeSliceNotesRecord>();
        NotesRecord->setTime_slice_id(myShownSliceID);
    }
    NotesRecord->setNotes(text);
    mySaving = true;
    const auto saved = qScopeGuard([this] { mySaving = false; });
    // Refused, the text stays in the field, and unlike what the file holds: the next pause,
    // Done or the close saves it again.
    if (!platform::deref(Models::Database().get(), "database").saveTyping([this] { NotesRecord->save(); }))
        return;
    myRefused = {};
    keepIfRolledBack(myShownSliceID, text);
    myStoredText = text;
    // Today's list and the other views refresh the running slice as a whole; notes stored
    // for a slice that is no longer active have no such view to refresh.
    const auto session = Models::Session();
    const auto active = session->ActiveSlice();
    if (active && active->id() == myShownSliceID)
        session->broadcastTagStatusChange(nullptr, false);
}

void NoteEditor::keepIfRolledBack(int sliceID, const QString& text)
{
    const auto database = Models::Database();
    if (!database || database->transactionDepth() == 0)
        return;
    database->whenRolledBack([pane = QPointer<NoteEditor>(this), sliceID, text] {
        if (pane)
            pane->myRefused = {sliceID, text};
    });
}

bool NoteEditor::notesInterface_KeyDown(int key)
{
    const auto session = Models::Session();
    if (!session->ActiveSliceIsOld())
        session->RestartEditorTimer();
    // Notes take no line break from the keyboard; pasted text keeps its own.
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// ---- the pull tab ----

void NoteEditor::pulltab_Paint()
{
    const auto picture = HMImages::pulltab();
    QPainter painter(myPullTab);
    painter.drawImage((myPullTab->width() - picture->width()) / 2, 0, picture->toImage());
}

bool NoteEditor::pulltab_MouseDown(int x, int y)
{
    const double bandLeft = (myPullTab->width() - kGripBand) / 2.0;
    if (!(x > bandLeft && x < bandLeft + kGripBand))
        return false;
    startY = y;
    return true;
}

void NoteEditor::pulltab_MouseDrag(int y)
{
    int newHeight = height() - (y - startY);
    if (newHeight < 8) {
        newHeight = kClosed;
    } else if (newHeight < 39.5) {
        newHeight = kOneLine;
    } else {
        const int maximum = MaximumHeight ? MaximumHeight() : 0;
        if (maximum < newHeight)
            newHeight = MaximumHeight ? MaximumHeight() : 0;
    }
    setSmartHeight(newHeight);
}

bool NoteEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == myNotes && event->type() == QEvent::KeyPress)
        return notesInterface_KeyDown(static_cast<QKeyEvent*>(event)->key());
    if (watched != myPullTab)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Paint:
        pulltab_Paint();
        return true;
    case QEvent::MouseButtonPress: {
        const auto* press = static_cast<QMouseEvent*>(event);
        myDragging = pulltab_MouseDown(int(press->position().x()), int(press->position().y()));
        return true;
    }
    case QEvent::MouseMove:
        if (myDragging)
            pulltab_MouseDrag(int(static_cast<QMouseEvent*>(event)->position().y()));
        return true;
    case QEvent::MouseButtonRelease:
        myDragging = false;
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}
