/*
 * A single-line field bound to one model key. Every text change runs through handleTextChange,
 * which drops a showing cue and hands the change to typedChange, so it is committed at once or
 * restarts the typing timer. That timer calls TypeTimerAction to commit. Focus loss and LostFocus
 * commit text still waiting for the pause, and closing commits it through closeTyping. The flags
 * m_cueShowing and m_cueChanging are shared by these paths, so that setting or clearing the cue
 * never counts as typing.
 */
#include "editors/OVEditField.h"

#include "core/TextCipher.h"
#include "editors/OVEditFieldTimer.h"
#include "editors/OVModelEditorGlobals.h"
#include "platform/ChangeEvents.h"
#include "platform/ControlLifecycle.h"
#include "platform/RuntimeException.h"
#include "records/OVModel.h"
#include "shell/BuildSettings.h"

#include <QFocusEvent>
#include <QRegularExpressionValidator>

namespace {

// Grey for the cue text; real text is drawn in black.
const QColor kCueColor(0x87, 0x87, 0x87);

} // namespace

OVEditField::OVEditField(QWidget* parent) : QLineEdit(parent)
{
    // Opening the field runs handleOpen, and closing it runs handleClose.
    m_life = new platform::ControlLifecycle(
        *this, [this] { handleOpen(); }, [this] { handleClose(); });
    platform::ChangeEvents::onLineEdit(*this, [this] { handleTextChange(); });
    bindMenuHandler(QStringLiteral("EditSelectAll"), [this] { return EditSelectAllAction(); });
}

OVEditField::~OVEditField()
{
    m_life->closeFromDestructor();
}

QVariant OVEditField::OVValue()
{
    // While the cue shows, the text on screen is the cue, so the value reads as an empty string.
    return m_cueShowing ? QString() : text();
}

void OVEditField::setOVValue(const QVariant& value)
{
    // A nil value shows as empty text.
    const QString shown = value.isValid() ? value.toString() : QString();
    // An empty value is what a field showing its cue already holds.
    if (m_cueShowing && shown.isEmpty())
        return;
    // A password field shows the value after it is passed through TextCipher::Decrypt with the
    // build's password key.
    platform::ChangeEvents::setText(
        *this, Password() ? TextCipher::Decrypt(shown, BuildSettings::passwordFieldKey(), 0) : shown);
}

void OVEditField::setMask(const QString& mask)
{
    m_mask = mask;
    if (mask.isEmpty()) {
        setValidator(nullptr);
        return;
    }
    // Only the mask's length counts. For example, "##" gives \d{0,2}, which accepts "", "7" and
    // "42" but not "100" or letters.
    const QRegularExpression digits(QStringLiteral("\\d{0,%1}").arg(mask.size()));
    setValidator(new QRegularExpressionValidator(digits, this));
}

void OVEditField::handleTextChange()
{
    // Cue sets run with m_cueChanging true, so they neither clear the cue nor start a commit; the
    // owner's onTextChange still fires for them.
    if (!m_cueChanging) {
        // A text set over the cue replaces it.
        if (m_cueShowing) {
            m_cueShowing = false;
            setTextColor(Qt::black);
        }
        typedChange(myTimer, this);
        // For example, a model value cleared while the field has no focus brings the cue back.
        setShowCueText(!hasFocus() && text().isEmpty());
    }
    if (onTextChange)
        onTextChange();
}

// Runs when the typing pause ends. The owner hears onDoneTyping before the commit, and stopping
// the timer afterwards makes Mode() read 0, so flushPendingCommit finds nothing left to commit.
void OVEditField::TypeTimerAction()
{
    if (onDoneTyping)
        onDoneTyping();
    OVModelEditorGlobals::VisibleValueChanged(*this);
    if (myTimer)
        myTimer->setMode(0);
}

void OVEditField::flushPendingCommit(bool announce)
{
    // Mode 1 means a countdown is still running. Without one nothing is pending, so a commit the
    // timer already made is not repeated.
    if (!myTimer || myTimer->Mode() != 1)
        return;
    if (announce && onDoneTyping)
        onDoneTyping();
    // The countdown is stopped before the commit, so it cannot fire the same commit a second time.
    myTimer->setMode(0);
    OVModelEditorGlobals::VisibleValueChanged(*this);
}

void OVEditField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // The base class always sees the event, but a focus change the lifecycle ignores leaves the
    // cue and the owner's events untouched.
    if (m_life->ignoresFocusChange(*event))
        return;
    // The cue goes away on focus, so typing starts in an empty field.
    setShowCueText(false);
    if (onGotFocus)
        onGotFocus();
}

void OVEditField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (m_life->ignoresFocusChange(*event))
        return;
    flushPendingCommit(true);
    if (OVValue().toString().isEmpty())
        setShowCueText(true);
    if (onLostFocus)
        onLostFocus();
}

// Runs the same steps as focusOutEvent, without the lifecycle's check on the event.
void OVEditField::LostFocus()
{
    flushPendingCommit(true);
    if (OVValue().toString().isEmpty())
        setShowCueText(true);
    if (onLostFocus)
        onLostFocus();
}

void OVEditField::handleOpen()
{
    // onOpen runs first, so a cue text the owner sets there is already known when the field
    // decides whether to show the cue.
    if (onOpen)
        onOpen();
    if (text().isEmpty())
        setShowCueText(true);
    OVModelEditorGlobals::OpenEditor(*this);
}

void OVEditField::handleClose()
{
    // Text still waiting for the pause is committed and the binding detached before the owner
    // hears onClose.
    closeTyping(myTimer);
    if (onClose)
        onClose();
}

void OVEditField::setShowCueText(bool show)
{
    // A field without cue text never shows a cue, and asking for the state the field is already in
    // does nothing.
    if (m_cueText.isEmpty() || show == m_cueShowing)
        return;
    m_cueChanging = true;
    if (show) {
        platform::ChangeEvents::setText(*this, m_cueText);
        m_cueShowing = true;
        setTextColor(kCueColor);
    } else {
        m_cueShowing = false;
        platform::ChangeEvents::setText(*this, QString());
        setTextColor(Qt::black);
    }
    m_cueChanging = false;
}

void OVEditField::setTextColor(const QColor& color)
{
    // Only the Text role of the palette changes.
    QPalette colours = palette();
    colours.setColor(QPalette::Text, color);
    setPalette(colours);
}

void OVEditField::selectAll()
{
    // Selects the whole text, including the cue when it shows.
    setSelection(0, int(text().size()));
}

bool OVEditField::EditSelectAllAction()
{
    selectAll();
    return false;
}
