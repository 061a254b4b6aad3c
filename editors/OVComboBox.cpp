#include "editors/OVComboBox.h"

#include "editors/OVEditFieldTimer.h"
#include "editors/OVModelEditorGlobals.h"
#include "platform/ChangeEvents.h"
#include "platform/ControlLifecycle.h"
#include "platform/RuntimeException.h"
#include "records/OVModel.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QSignalBlocker>

OVComboBox::OVComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    m_life = new platform::ControlLifecycle(
        *this,
        [this] {
            if (onOpen)
                onOpen();
            OVModelEditorGlobals::OpenEditor(*this);
        },
        [this] { handleClose(); });
    platform::ChangeEvents::onComboText(*this, [this] {
        if (!m_settingRow)
            handleTextChanged();
    });
    platform::ChangeEvents::onSelectedRow(*this, [this] {
        if (!m_settingRow)
            handleChange();
    });
}

OVComboBox::~OVComboBox()
{
    closeControl();
}

void OVComboBox::closeControl()
{
    m_life->closeFromDestructor();
}

int OVComboBox::rowNumberOfText(const QString& text) const
{
    for (int row = 0; row < count(); ++row) {
        if (itemText(row).compare(text, Qt::CaseInsensitive) == 0)
            return row;
    }
    return -1;
}

void OVComboBox::setListIndex(int row)
{
    if (row == currentIndex())
        return;
    // Code that selects a row shows the row's text, as a choice from the list does.
    if (row >= 0)
        setCurrentIndex(row);
    else
        selectKeepingText(-1);
}

void OVComboBox::selectKeepingText(int row)
{
    if (row == currentIndex())
        return;
    // Qt clears an editable box's text when nothing is selected and writes the row's text
    // when a row is: here the box keeps the text it holds either way, so typing is never
    // undone.
    const QString text = currentText();
    const int cursor = lineEdit()->cursorPosition();
    m_settingRow = true;
    setCurrentIndex(row);
    {
        const QSignalBlocker quiet(lineEdit());
        lineEdit()->setText(text);
        lineEdit()->setCursorPosition(cursor);
    }
    m_settingRow = false;
    handleChange();
}

void OVComboBox::handleTextChanged()
{
    const int row = rowNumberOfText(currentText());
    if (row != currentIndex())
        selectKeepingText(row);
    if (row != -1)
        return;
    typedChange(myTimer, this);
    textChangedHook();
}

void OVComboBox::textChangedHook()
{
    if (onTextChanged)
        onTextChanged();
}

void OVComboBox::handleChange()
{
    OVModelEditorGlobals::VisibleValueChanged(*this);
    if (onChange)
        onChange();
}

void OVComboBox::TypeTimerAction()
{
    if (onDoneTyping)
        onDoneTyping();
    OVModelEditorGlobals::VisibleValueChanged(*this);
    if (myTimer)
        myTimer->setMode(0);
}

void OVComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    if (m_life->ignoresFocusChange(*event))
        return;
    if (myTimer && myTimer->Mode() == 1) {
        if (onDoneTyping)
            onDoneTyping();
        myTimer->setMode(0);
        OVModelEditorGlobals::VisibleValueChanged(*this);
    }
    if (onLostFocus)
        onLostFocus();
}

void OVComboBox::handleClose()
{
    // Typed text still waiting for the pause is committed as the edit field does, and the
    // timer goes with the box, so it never calls into a closed one.
    closeTyping(myTimer);
    if (onClose)
        onClose();
}

void OVComboBox::setOVValue(const QVariant& value)
{
    const QString text = value.isValid() ? value.toString() : QString();
    const int row = rowNumberOfText(text);
    if (row != currentIndex())
        selectKeepingText(-1);
    if (currentIndex() == -1)
        setBoxText(text);
}

void OVComboBox::setBoxText(const QString& text)
{
    platform::ChangeEvents::setText(*this, text);
}

void OVComboBox::populate(const QString& list, int index)
{
    m_settingRow = true;
    clear();
    for (const QString& field : list.split(QLatin1Char(','))) {
        if (field == QLatin1String("-"))
            insertSeparator(count());
        else
            addItem(field);
    }
    // Qt selects the first row it is given; the list says which row is selected.
    setCurrentIndex(-1);
    m_settingRow = false;
    setListIndex(index);
}
