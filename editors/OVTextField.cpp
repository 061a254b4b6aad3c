/*
 * Runs a multi-line text area that shows a cue overlay while empty and unfocused and reports its
 * text changes through onTextChange. Changes made while focused only restart a typing timer, and
 * the run is reported once with true when the timer fires or the focus leaves. Changes made while
 * unfocused are reported at once with false. Closing reports any pending run and destroys the
 * timer.
 */
#include "editors/OVTextField.h"

#include "controls/OVCueText.h"
#include "editors/OVEditFieldTimer.h"
#include "platform/ChangeEvents.h"
#include "platform/ControlLifecycle.h"

#include <QFocusEvent>

OVTextField::OVTextField(QWidget* parent) : platform::PiecedTextArea(parent)
{
    m_life = new platform::ControlLifecycle(
        *this,
        [this] {
            if (onOpen)
                onOpen();
            ShowCueText();
        },
        [this] { handleClose(); });
    platform::ChangeEvents::onTextArea(*this, [this] { handleTextChange(); });
}

OVTextField::~OVTextField()
{
    m_life->closeFromDestructor();
}

bool OVTextField::typingPending() const
{
    // Mode 1 marks a run not yet reported; both reporting paths set it back to 0, so each run is
    // reported once.
    return myTimer && myTimer->Mode() == 1;
}

void OVTextField::ShowCueText()
{
    const bool wanted = document()->isEmpty() && !CueText.isEmpty();
    if (wanted) {
        if (myCueText)
            myCueText->show();
        else
            myCueText = new OVCueText(CueText, *viewport());
    } else {
        HideCueText();
    }
}

void OVTextField::HideCueText()
{
    if (myCueText)
        delete myCueText.data();
}

void OVTextField::handleTextChange()
{
    // After close, changes report nothing and start no timer.
    if (m_life->isClosed())
        return;
    if (m_focused) {
        if (!myTimer)
            myTimer = std::make_unique<OVEditFieldTimer>(this);
        // Each keystroke restarts the pause, so a run is reported only after typing stops.
        myTimer->Reset();
        return;
    }
    ShowCueText();
    if (onTextChange)
        onTextChange(false);
}

void OVTextField::TypeTimerAction()
{
    if (myTimer)
        myTimer->setMode(0);
    if (onTextChange)
        onTextChange(true);
}

void OVTextField::reportPendingTyping()
{
    if (!typingPending())
        return;
    myTimer->setMode(0);
    if (onTextChange)
        onTextChange(true);
}

void OVTextField::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    if (m_life->ignoresFocusChange(*event))
        return;
    HideCueText();
    m_focused = true;
    if (onGotFocus)
        onGotFocus();
}

void OVTextField::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (m_life->ignoresFocusChange(*event))
        return;
    // This runs while m_focused is still true.
    reportPendingTyping();
    m_focused = false;
    ShowCueText();
    if (onLostFocus)
        onLostFocus();
}

void OVTextField::handleClose()
{
    // A run of typing still waiting for its pause is reported now, and the timer goes with
    // the area, so it never calls into a closed one.
    reportPendingTyping();
    if (myTimer) {
        myTimer->destroy();
        myTimer.reset();
    }
}
