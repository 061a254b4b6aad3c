#include "editors/OVTextField.h"

#include "controls/OVCueText.h"
#include "editors/OVEditFieldTimer.h"
#include "platform/ChangeEvents.h"
#include "platform/ControlLifecycle.h"
#include "platform/MenuItem.h"
#include "platform/ParagraphPieces.h"
#include "shell/MenuItemGetters.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

OVTextField::OVTextField(QWidget* parent) : QPlainTextEdit(parent)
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

QString OVTextField::text() const
{
    return platform::ParagraphPieces::text(*document());
}

void OVTextField::setText(const QString& text)
{
    platform::ChangeEvents::setText(*this, text);
}

void OVTextField::keyPressEvent(QKeyEvent* event)
{
    // Qt's own new line takes the format of the line it is typed in, and in a piece of a long
    // paragraph that would make it no line break at all.
    if (!isReadOnly() && event->matches(QKeySequence::InsertParagraphSeparator)) {
        QTextCursor cursor = textCursor();
        platform::ParagraphPieces::insert(cursor, QStringLiteral("\n"));
        setTextCursor(cursor);
        ensureCursorVisible();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

QMimeData* OVTextField::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    if (!platform::ParagraphPieces::joinsPieces(*document(), cursor.selectionStart(), cursor.selectionEnd()))
        return QPlainTextEdit::createMimeDataFromSelection();
    auto data = std::make_unique<QMimeData>();
    data->setText(
        platform::ParagraphPieces::text(*document(), cursor.selectionStart(), cursor.selectionEnd()));
    // Qt takes the data over.
    return data.release();
}

void OVTextField::insertFromMimeData(const QMimeData* source)
{
    if (isReadOnly() || !source || !source->hasText())
        return;
    QTextCursor cursor = textCursor();
    platform::ParagraphPieces::insert(cursor, source->text());
    setTextCursor(cursor);
    ensureCursorVisible();
}

bool OVTextField::typingPending() const
{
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
    if (m_life->isClosed())
        return;
    if (m_focused) {
        if (!myTimer)
            myTimer = std::make_unique<OVEditFieldTimer>(this);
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

void OVTextField::onEnableMenuItems()
{
    if (const auto item = MenuItemGetters::EditSelectAll())
        item->setEnabled(true);
}
