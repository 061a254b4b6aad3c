#include "sheets/OVLogEditField.h"

#include "core/OVAppLog.h"
#include "core/OVEventGlobals.h"
#include "core/OVLog.h"
#include "core/OVLogEntry.h"
#include "platform/RuntimeException.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

OVLogEditField::OVLogEditField(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

OVLogEditField::~OVLogEditField() = default;

void OVLogEditField::open()
{
    myLevel = 4;
    if (whenOpening)
        whenOpening();
    OVEventGlobals::ListenTo(this, &OVLog::log());
}

void OVLogEditField::close()
{
    OVEventGlobals::stopListening(this);
}

void OVLogEditField::handleOVEvent(const OVEvent& event, OVBroadcasterInterface*)
{
    if (!event.is(OVLogEntry::kOVLog))
        return;
    const auto* entry = dynamic_cast<const OVLogEntry*>(&event);
    if (!entry)
        throw platform::IllegalCastException(QStringLiteral("an OVLog event that is no log entry"));
    addLogentry(*entry);
}

void OVLogEditField::addLogentry(const OVLogEntry& entry)
{
    if (entry.level() < myLevel)
        return;
    // Appending adds the line end before the new line, never after it, and rewrites nothing.
    appendPlainText(entry.logString());
}

void OVLogEditField::showEvent(QShowEvent* event)
{
    // Showing scrolls to the cursor, which the appended lines dragged to the end of the last
    // one: it goes to that line's start, so the field opens on the newest lines' times.
    if (textCursor().atEnd())
        setTextCursor(QTextCursor(document()->lastBlock()));
    QPlainTextEdit::showEvent(event);
    // The horizontal scroll bar that long lines bring takes its height from the view after the
    // cursor was scrolled to, which would leave the newest line just below the edge: the view
    // goes to its end once that layout is done.
    QMetaObject::invokeMethod(
        this, [this] { verticalScrollBar()->setValue(verticalScrollBar()->maximum()); },
        Qt::QueuedConnection);
}
