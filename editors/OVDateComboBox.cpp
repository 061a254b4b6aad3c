#include "editors/OVDateComboBox.h"

#include "editors/OVDatePicker.h"
#include "editors/OVEditFieldTimer.h"
#include "platform/Attention.h"
#include "platform/DateText.h"
#include "platform/LocalDay.h"
#include "platform/MenuKeyboardReturn.h"
#include "platform/RuntimeException.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <utility>

using platform::isMenuFocus;
using platform::DateText::abbreviatedDate;
using platform::DateText::shortDate;

OVDateComboBox::OVDateComboBox(QWidget* parent) : OVComboBox(parent)
{
}

OVDateComboBox::~OVDateComboBox()
{
    // Closed here, while the field is still a date field, so a pending commit reads a date.
    closeControl();
}

QVariant OVDateComboBox::OVValue()
{
    const QString text = currentText();
    if (text.isEmpty())
        return {};
    const std::optional<QDateTime> parsed = platform::DateText::parseDate(text);
    if (!parsed) {
        // Unreadable text is refused, and the field shows again the date it holds, so that it
        // never shows one date while another (or none) is committed.
        platform::Attention::beep();
        if (!myOldValue.isValid()) {
            setBoxText(QString());
            return {};
        }
    }
    QDateTime date = parsed.value_or(myOldValue);
    // Not 23:59:59 set on the day: on a day whose clocks jump from 23:00 into the next one that
    // time does not exist, and an invalid date would be stored as no limit at all.
    if (Midnight)
        date = platform::LocalDay::last(date.date());
    if (shortDate(date).compare(text, Qt::CaseInsensitive) != 0)
        setBoxText(abbreviatedDate(date));
    return date;
}

void OVDateComboBox::setOVValue(const QVariant& value)
{
    const int type = value.userType();
    if (type == QMetaType::QDateTime || type == QMetaType::QDate) {
        const QDateTime date = value.toDateTime();
        if (!date.isValid())
            return;
        myOldValue = date;
        OVComboBox::setOVValue(shortDate(date));
        return;
    }
    if (type != QMetaType::QString && type != QMetaType::QByteArray)
        return;
    const QString text = value.toString();
    if (text.isEmpty() || text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) {
        OVComboBox::setOVValue(QString());
        return;
    }
    try {
        // Read as the limit it is, on the day its text names: a day the clocks skip shows as
        // itself, not as the day its moments fall on.
        const QString stored = text.trimmed();
        const QDateTime date =
            Midnight ? platform::LocalDay::endFromText(stored) : platform::LocalDay::startFromText(stored);
        myOldValue = date;
        OVComboBox::setOVValue(abbreviatedDate(date));
    } catch (const platform::UnsupportedFormatException&) {
        // Stored text that is no SQL date leaves the field as it was.
    }
}

void OVDateComboBox::textChangedHook()
{
    if (myTimer && myTimer->Period() < kTypingPauseMs)
        myTimer->setPeriod(kTypingPauseMs);
}

void OVDateComboBox::focusInEvent(QFocusEvent* event)
{
    OVComboBox::focusInEvent(event);
    // Back from a menu, or with the window that went to the background: what the user selected
    // of the date stays selected, for the next key to replace.
    const bool back = isMenuFocus(event->reason()) ||
                      (event->reason() == Qt::ActiveWindowFocusReason && m_keptInBackground);
    m_keptInBackground = false;
    const std::optional<KeptSelection> kept = std::exchange(m_keptSelection, std::nullopt);
    QLineEdit& text = *lineEdit();
    // A date written anew meanwhile (the typing taken as the keyboard left) has other parts.
    if (!back || (kept && kept->text != text.text()))
        text.selectAll();
    else if (kept && kept->start >= 0)
        text.setSelection(kept->start, kept->length);
}

void OVDateComboBox::focusOutEvent(QFocusEvent* event)
{
    m_keptInBackground = event->reason() == Qt::ActiveWindowFocusReason;
    // The line edit drops its selection when the menu bar takes the keyboard: the field keeps
    // it for the return.
    const QLineEdit& text = *lineEdit();
    if (m_keptInBackground || isMenuFocus(event->reason()))
        m_keptSelection = KeptSelection{text.text(), text.selectionStart(), int(text.selectedText().size())};
    else
        m_keptSelection.reset();
    OVComboBox::focusOutEvent(event);
}

void OVDateComboBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Down) {
        Popup();
        event->accept();
        return;
    }
    OVComboBox::keyPressEvent(event);
}

void OVDateComboBox::mousePressEvent(QMouseEvent* event)
{
    if (event->position().x() > width() - 17) {
        Popup();
        event->accept();
        return;
    }
    OVComboBox::mousePressEvent(event);
}

void OVDateComboBox::Popup()
{
    if (!isEnabled())
        return;
    QWidget* host = window();
    auto* picker = new OVDatePicker(*this, host);
    picker->move(mapTo(host, QPoint(0, height() + 2)));
    picker->show();
    picker->raise();
    picker->setFocus(Qt::OtherFocusReason);
}
