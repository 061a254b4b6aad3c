#include "mainwindow/NoteEditor.h"

#include "controls/HMImages.h"
#include "controls/OVCueText.h"
#include "core/OVEvent.h"
#include "core/OVEventGlobals.h"
#include "core/OVLog.h"
#include "editors/OVTextField.h"
#include "platform/ControlLifecycle.h"
#include "platform/FontNames.h"
#include "platform/LocalizedText.h"
#include "platform/ShownText.h"
#include "platform/TextFieldCommands.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "records/OVRecordIO.h"
#include "records/OVRecordSet.h"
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
    myListening = false;
    myNotesModel = nullptr;
    OVEventGlobals::stopListening(this);
}

void NoteEditor::storeTyping()
{
    if (myNotes->typingPending())
        commitUserChange();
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
    const auto session = Models::Session();
    myNotes->setVisible(editable);
    myPullTab->setVisible(editable);
    myFeedback->setVisible(!editable && session->ActiveSlice());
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
        myFeedback->hide();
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
    if (myShownSliceID == myLastSave.sliceID && stored == myLastSave.rowBefore && stored != myLastSave.text) {
        // The last save of these notes went back with the session's action it was made in (a
        // full disk failed that action), and the session shows its slice again: the notes the
        // user typed were never stored, and stay in the field to be stored.
        myNotes->setText(myLastSave.text);
        showFeedback(myLastSave.text);
        myLastSave = {};
    }
    myFeedback->setVisible(!Models::Session()->ActiveSliceIsEditable());
}

void NoteEditor::showNotes(const QString& text)
{
    myStoredText = text;
    myNotes->setText(text);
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
    NotesRecord->save();
    myLastSave = {myShownSliceID, text, myStoredText};
    myStoredText = text;
    // Today's list and the other views refresh the running slice as a whole; notes stored
    // for a slice that is no longer active have no such view to refresh.
    const auto session = Models::Session();
    const auto active = session->ActiveSlice();
    if (active && active->id() == myShownSliceID)
        session->broadcastTagStatusChange(nullptr, false);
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
