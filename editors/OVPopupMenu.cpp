#include "editors/OVPopupMenu.h"

#include "editors/OVModelEditorGlobals.h"
#include "platform/ChangeEvents.h"
#include "platform/ControlLifecycle.h"

OVPopupMenu::OVPopupMenu(QWidget* parent) : QComboBox(parent)
{
    m_life = attachLifecycle(*this, onOpen, onClose);
    platform::ChangeEvents::onSelectedRow(*this, [this] {
        if (!readyForUser())
            return;
        OVModelEditorGlobals::VisibleValueChanged(*this);
        if (onChange)
            onChange();
    });
}

OVPopupMenu::~OVPopupMenu()
{
    m_life->closeFromDestructor();
}

QVariant OVPopupMenu::OVValue()
{
    if (!useRowTags)
        return currentIndex();
    return currentIndex() < 0 ? QVariant() : rowTag(currentIndex());
}

void OVPopupMenu::setOVValue(const QVariant& value)
{
    if (!useRowTags) {
        // Nil selects the first row; a stored position outside the rows selects none.
        bool isNumber = true;
        const int row = value.isValid() ? value.toString().trimmed().toInt(&isNumber) : 0;
        setCurrentIndex(isNumber && row >= 0 && row < count() ? row : -1);
        return;
    }
    if (!value.isValid()) {
        setCurrentIndex(-1);
        return;
    }
    // No row with that tag: the selection stays as it was.
    const int row = rowOfTag(value);
    if (row >= 0)
        setCurrentIndex(row);
}

void OVPopupMenu::setValues(const QStringList& values)
{
    for (const QString& value : values) {
        if (value == QLatin1String("-"))
            insertSeparator(count());
        else
            addItem(value);
    }
}

void OVPopupMenu::setRowTags(const QVariantList& tags)
{
    const int rows = qMin(count(), int(tags.size()));
    for (int row = 0; row < rows; ++row)
        setItemData(row, tags.at(row), Qt::UserRole);
    useRowTags = true;
}

QVariant OVPopupMenu::rowTag(int row) const
{
    return itemData(row, Qt::UserRole);
}

int OVPopupMenu::rowOfTag(const QVariant& value) const
{
    // Values come back from settings files and the database as text, so a number tag equals
    // the text that spells it.
    const QString wanted = value.toString();
    for (int row = 0; row < count(); ++row) {
        const QVariant tag = rowTag(row);
        if (tag.isValid() && tag.toString() == wanted)
            return row;
    }
    return -1;
}
