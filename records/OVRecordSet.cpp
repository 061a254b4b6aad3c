/*
 * Lets the current row of a SQLite cursor be read through the record interface. field, fieldAt and
 * textAt turn null-encoded texts back into plain ones, while bytesAt and values give what the
 * cursor stores. eof, field, columnIndex, textAt and bytesAt answer a default when there is no
 * cursor, and moveFirst, moveNext, recordCount and values go through platform::deref. record() and
 * group_concat need the table that OVTable binds after it makes the set.
 */
#include "records/OVRecordSet.h"

#include "core/OVArrayObject.h"
#include "platform/RuntimeException.h"
#include "platform/SQLiteRecordSet.h"
#include "records/OVNullEncoder.h"
#include "records/OVTable.h"

OVRecordSet::OVRecordSet(std::shared_ptr<platform::SQLiteRecordSet> cursor) : myRecordSet(std::move(cursor))
{
}

OVRecordSet::~OVRecordSet() = default;

QVariant OVRecordSet::field(const QString& name)
{
    // The index is looked up again on every call; a loop over many rows can call columnIndex once
    // and then fieldAt for each row.
    return myRecordSet ? fieldAt(myRecordSet->columnIndex(name)) : QVariant();
}

int OVRecordSet::columnIndex(const QString& name) const
{
    return myRecordSet ? myRecordSet->columnIndex(name) : -1;
}

QVariant OVRecordSet::fieldAt(int index) const
{
    const QString text = textAt(index);
    // A null text becomes nil, but an empty non-null text stays an empty string, so a missing
    // value and an empty one remain apart.
    return text.isNull() ? QVariant() : QVariant(text);
}

QString OVRecordSet::textAt(int index) const
{
    // Past the last row the cursor is not read at all.
    if (!myRecordSet || myRecordSet->eof())
        return {};
    const QString text = myRecordSet->text(index);
    // Only texts that OVNullEncoder reports as encoded are decoded; any other text passes
    // unchanged.
    return OVNullEncoder::isNullEncoded(text) ? OVNullEncoder::forceNullDecode(text) : text;
}

QByteArrayView OVRecordSet::bytesAt(int index) const
{
    return myRecordSet ? myRecordSet->bytes(index) : QByteArrayView();
}

void OVRecordSet::setField(const QString& /*name*/, const QVariant& /*value*/)
{
}

int OVRecordSet::id()
{
    // An invalid value converts to 0, so a row without the key column, or a read past the end,
    // gives key 0.
    return field(pkName()).toInt();
}

std::shared_ptr<OVRecord> OVRecordSet::record()
{
    // The table must be bound first, as OVTable::query does, and the record is fetched by key from
    // the table.
    return platform::deref(table.get(), "table").getRecord(id());
}

platform::TextDictionary OVRecordSet::values()
{
    platform::TextDictionary row;
    const platform::SQLiteRecordSet& cursor = platform::deref(myRecordSet.get(), "record set");
    for (int i = 0; i < cursor.fieldCount(); ++i)
        row.setValue(cursor.columnName(i), cursor.field(i));
    return row;
}

QMap<int, platform::TextDictionary> OVRecordSet::group_concat(const QString& name)
{
    QMap<int, platform::TextDictionary> groups;
    const QString keyName = pkName();
    // The walk starts at the current row, not the first, and moveFirst is not called.
    for (; !eof(); moveNext()) {
        platform::TextDictionary row = values();
        const int key = row.value(keyName).toInt();
        const QVariant value = row.value(name);
        const auto group = groups.find(key);
        if (group != groups.end()) {
            // Later rows of a key only add their value to the array; their other columns are
            // dropped. For example, rows (1,a), (1,b), (2,c) give 1 mapped to [a,b] and 2 mapped
            // to [c].
            group->value(name).value<std::shared_ptr<OVArrayObject>>()->Append(value);
            continue;
        }
        auto collected = std::make_shared<OVArrayObject>();
        collected->Append(value);
        // The first row of a key is kept whole, except that the named column now holds the array.
        row.setValue(name, QVariant::fromValue(collected));
        groups.insert(key, row);
    }
    return groups;
}

void OVRecordSet::moveFirst()
{
    platform::deref(myRecordSet.get(), "record set").moveFirst();
}

void OVRecordSet::moveNext()
{
    platform::deref(myRecordSet.get(), "record set").moveNext();
}

int OVRecordSet::recordCount()
{
    return platform::deref(myRecordSet.get(), "record set").recordCount();
}

bool OVRecordSet::eof() const
{
    return !myRecordSet || myRecordSet->eof();
}
