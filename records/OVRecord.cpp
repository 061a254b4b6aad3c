/*
 * Keeps one table row as a dictionary of column values and moves it to and from the database. Most
 * public operations first call settle so that a new record's defaults are set once. Reads go
 * through field, which loads the row when a valid column is not held. Writes go through setField,
 * which only changes the held values until save runs INSERT or UPDATE. mayExist steers load: -1
 * takes the new-record path, and any other value reads the stored row by its held key.
 */
#include "records/OVRecord.h"

#include "core/OVLog.h"
#include "platform/RuntimeException.h"
#include "platform/SQLiteRecordSet.h"
#include "records/OVDatabase.h"
#include "records/OVDatabaseException.h"
#include "records/OVNullEncoder.h"
#include "records/OVTable.h"

OVRecord::OVRecord(std::shared_ptr<OVTable> table) : table(std::move(table))
{
    const platform::TextDictionary& columns =
        platform::deref(this->table.get(), "table").fieldNamesAndTypes();
    for (int i = 0; i < columns.count(); ++i)
        values.setValue(columns.key(i), QVariant());
    myDefaultsPending = true;
}

OVRecord::OVRecord(std::shared_ptr<OVTable> table, platform::TextDictionary row)
    : mayExist(1), table(std::move(table)), values(std::move(row))
{
    // Dereferenced only so that a null table fails at once.
    platform::deref(this->table.get(), "table");
}

OVRecord::OVRecord() = default;

OVTable& OVRecord::owner() const
{
    return platform::deref(table.get(), "table");
}

OVRecord::~OVRecord() = default;

void OVRecord::settle()
{
    if (!myDefaultsPending)
        return;
    // The flag drops before the hook runs, so a setDefaultValues that calls setField, which
    // settles again, does not recurse.
    myDefaultsPending = false;
    setDefaultValues();
}

platform::TextDictionary& OVRecord::heldValues()
{
    settle();
    return values;
}

// ---- reading the row ----

void OVRecord::load()
{
    try {
        // A new record has no row to read, so load starts it over, with every column nil and the
        // defaults set again.
        if (mayExist == -1)
            loadNew();
        else
            loadStored();
    } catch (const std::exception&) {
        OVLog::reraise(std::current_exception(), QStringLiteral("OVRecord.load"));
    }
}

void OVRecord::loadNew()
{
    const platform::TextDictionary& columns = owner().fieldNamesAndTypes();
    for (int i = 0; i < columns.count(); ++i)
        values.setValue(columns.key(i), QVariant());
    setDefaultValues();
}

void OVRecord::loadStored()
{
    OVTable& rowTable = owner();
    const QStringList columns = rowTable.fieldNamesAndTypes().keys();
    const QVariant key = values.value(rowTable.primaryKeyName());
    platform::TextDictionary conditions;
    conditions.setValue(rowTable.primaryKeyName(), key);
    OVDatabase& database = platform::deref(rowTable.db.get(), "database");
    const OVDatabase::Cursor row = database.SelectOne(rowTable.tableName(), columns, conditions);
    if (!row) // the engine refused the SELECT: a column the file's table lacks, say
        database.raiseOnEngineError();
    if (!row || row->eof()) {
        throw OVDatabaseException(QStringLiteral("%1 is not the ID of a valid record in the %2 table")
                                      .arg(key.toInt())
                                      .arg(rowTable.tableName()));
    }
    // Reaching this point settles an undecided record (0) as existing.
    mayExist = 1;
    // The smaller count keeps the loop within both the cursor's fields and the declared columns.
    const int count = std::min(row->fieldCount(), static_cast<int>(columns.size()));
    for (int i = 0; i < count; ++i) {
        const QString name = row->columnName(i);
        if (values.hasKey(name))
            continue; // set by setField and not saved yet
        const QString text = row->text(i);
        // A NULL column is held as an empty text, not as a null string.
        values.setValue(name, text.isNull() ? QStringLiteral("") : text);
    }
}

// ---- the record's interface ----

QVariant OVRecord::field(const QString& name)
{
    settle();
    if (name.isEmpty())
        return {};
    // A value held is one of a column: only a name not held needs the table's word.
    const QVariant* found = values.find(name);
    if (!found && !validField(name)) {
        throw OVDatabaseException(
            QStringLiteral("%1 is not a valid column on the table named %2").arg(name, owner().tableName()));
    }
    if (!found) {
        load();
        found = values.find(name);
    }
    const QVariant held = found ? *found : values.value(name);
    // Only texts are decoded; numbers and nil come back as held.
    if (held.typeId() == QMetaType::QString)
        return OVNullEncoder::nullDecode(held.toString());
    return held;
}

void OVRecord::setField(const QString& name, const QVariant& value)
{
    settle();
    // The check runs before anything is held, so a bad name never enters values and save never
    // writes it.
    if (!validField(name))
        throw OVDatabaseException(
            QStringLiteral("table %1 has no column named %2").arg(owner().tableName(), name));
    if (value.typeId() == QMetaType::QString)
        values.setValue(name, OVNullEncoder::nullEncode(value.toString()));
    else
        values.setValue(name, value);
}

bool OVRecord::validField(const QString& name)
{
    return owner().isColumn(name);
}

QString OVRecord::pkName()
{
    return owner().primaryKeyName();
}

bool OVRecord::exists()
{
    settle();
    if (mayExist == 0)
        load();
    return mayExist == 1;
}

int OVRecord::id()
{
    return exists() ? field(pkName()).toInt() : -1;
}

void OVRecord::setId(int key)
{
    settle();
    // Example: for a record on row 5, setId(7) holds 7, marks the row as existing and reloads row
    // 7; setId(5) holds 5 again and keeps every other held value.
    const bool differs = key != id();
    setField(pkName(), key);
    // Set after setField, so the key is taken for a stored row; reload's SELECT then raises when
    // no such row exists.
    mayExist = 1;
    if (differs)
        reload();
}

void OVRecord::reload()
{
    settle();
    const QString keyName = pkName();
    const QVariant key = values.value(keyName);
    // With only the key left, loadStored's skip of held columns touches the key alone, so every
    // other column is read fresh.
    values.clear();
    values.setValue(keyName, key);
    load();
}

void OVRecord::save()
{
    settle();
    OVDatabase& database = platform::deref(owner().db.get(), "database");
    // exists may load an undecided record first; only a record whose row exists is updated.
    if (exists()) {
        database.UpdateRecord(*table, *this);
        return;
    }
    const int key = database.InsertRecord(*table, *this);
    // Holding the new key with mayExist 1 makes later saves UPDATE this row instead of inserting
    // again.
    values.setValue(pkName(), key);
    mayExist = 1;
}

void OVRecord::deleteRecord()
{
    if (exists())
        owner().deleteRecord(id());
}

void OVRecord::edit()
{
    editMe();
}

// A column that cannot be copied is logged and the copy goes on with the next one.
std::shared_ptr<OVRecord> OVRecord::clone()
{
    settle();
    std::shared_ptr<OVRecord> copy = owner().getNewRecord();
    const QString keyName = pkName();
    for (const QString& name : values.keys()) {
        // The key is skipped so the copy stays new and its save inserts a row of its own.
        if (name.compare(keyName, Qt::CaseInsensitive) == 0)
            continue;
        try {
            // field decodes and the copy's setField encodes again, so the copy holds the same
            // stored form.
            copy->setField(name, field(name));
        } catch (const std::exception&) {
            OVLog::process(std::current_exception(), QStringLiteral("OVRecord.clone"), false);
        }
    }
    return copy;
}

// ---- text and XML ----

QString OVRecord::toText(const QString& columns)
{
    settle();
    QStringList texts;
    if (!columns.isEmpty()) {
        for (const QString& name : columns.split(QLatin1Char(',')))
            texts.append(field(name).toString());
    } else {
        for (int i = 0; i < values.count(); ++i)
            texts.append(values.valueAt(i).toString());
    }
    return texts.join(QLatin1Char('\t'));
}

platform::XmlNode OVRecord::toXML(platform::XmlDocument& document)
{
    settle();
    // For a stored row, load reads only the columns not yet held, so held values that are not
    // saved stay in the element.
    load();
    platform::XmlNode element = document.createElement(owner().tableName());
    const QString keyName = pkName();
    element.setAttribute(keyName, QString::number(id()));
    for (int i = 0; i < values.count(); ++i) {
        const QString name = values.key(i);
        if (name.compare(keyName, Qt::CaseInsensitive) == 0)
            continue;
        platform::XmlNode column = element.appendChild(document.createElement(name));
        column.appendChild(document.createTextNode(values.valueAt(i).toString()));
    }
    return element;
}
