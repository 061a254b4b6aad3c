/*
 * Extends a record so that its saves and deletions reach the table's model as events and the
 * table's record cache. setField also collects the fields changed on an existing row. save and
 * deleteRecord run the base SQL, then cache or uncache the record and broadcast the event. Inside
 * an open transaction they also hand the database a callback that announces the row again after a
 * rollback. Nothing is cached or broadcast when the table is not an OVTableIO or has no model.
 */
#include "records/OVRecordIO.h"

#include "core/OVEvent.h"
#include "core/OVEventGlobals.h"
#include "records/OVDatabase.h"
#include "records/OVModel.h"
#include "records/OVTableIO.h"

void OVRecordIO::setField(const QString& name, const QVariant& value)
{
    OVRecord::setField(name, value);
    storeChangedFields(name, value);
}

void OVRecordIO::storeChangedFields(const QString& name, const QVariant& value)
{
    // A new record's fields travel in its INSERT, which "RecordAdded" announces whole.
    if (!exists())
        return;
    // The dictionary is made on the first change only, so a save with no field set sends a nil
    // "changedFields" rather than an empty dictionary.
    if (!changedFields)
        changedFields.emplace();
    changedFields->setValue(name, value);
}

void OVRecordIO::save()
{
    // Read before the base save, which makes the row exist in either case.
    const bool existed = exists();
    OVRecord::save();
    if (!existed) {
        announceInserted();
        return;
    }
    broadcastChange();
    // Cleared after the broadcast, so the next save reports only the fields set after this one.
    changedFields.reset();
    announceAgainIfRolledBack(kRecordChanged);
}

void OVRecordIO::announceInserted()
{
    cacheRecord();
    changedFields.reset();
    OVEvent added(kRecordAdded);
    added.addNamedParameter(kRecordParameter, toVariant(shared_from_this()));
    broadcastEventFromModel(added);
    announceAgainIfRolledBack(kRecordDeleted);
}

void OVRecordIO::broadcastChange()
{
    OVEvent changed(kRecordChanged);
    changed.addNamedParameter(kRecordIDParameter, id());
    changed.addNamedParameter(kChangedFieldsParameter,
                              changedFields ? QVariant::fromValue(*changedFields) : QVariant());
    broadcastEventFromModel(changed);
}

void OVRecordIO::deleteRecord()
{
    if (!exists())
        return;
    OVRecord::deleteRecord();
    removeCache();
    OVEvent deleted(kRecordDeleted);
    // The base deletion leaves the record's values and existence as they were, so id still gives
    // the deleted key.
    deleted.addNamedParameter(kRecordIDParameter, id());
    broadcastEventFromModel(deleted);
    announceAgainIfRolledBack(kRecordAdded);
}

void OVRecordIO::announceAgainIfRolledBack(QLatin1String eventName)
{
    const auto owner = tableIO();
    OVDatabase* database = owner ? owner->db.get() : nullptr;
    // Outside a transaction (depth 0) nothing can be rolled back, so no callback is registered.
    if (!database || database->transactionDepth() == 0)
        return;
    database->whenRolledBack(
        [owner, key = id(), name = QString(eventName)] { announceStoredRow(owner, key, name); });
}

// The row as the file holds it after a rollback: an insert that went back is a deletion, a
// deletion that went back an addition, and a change that went back a change of every column.
void OVRecordIO::announceStoredRow(const std::shared_ptr<OVTableIO>& table, int key, const QString& eventName)
{
    OVModel* model = table->model();
    if (!model)
        return;
    // The row is uncached first, so no cached copy of the record outlives the rollback.
    model->uncacheValue(key);
    OVEvent event(eventName);
    if (event.is(kRecordDeleted)) {
        event.addNamedParameter(kRecordIDParameter, key);
        OVEventGlobals::broadcastEvent(model, event);
        return;
    }
    const std::shared_ptr<OVRecord> stored = table->getRecord(key);
    if (!stored || !stored->exists())
        return; // made in the part that went back, whose deletion is announced too
    if (event.is(kRecordAdded)) {
        event.addNamedParameter(kRecordParameter, toVariant(stored));
    } else {
        platform::TextDictionary columns;
        const platform::TextDictionary& declared = table->fieldNamesAndTypes();
        for (int i = 0; i < declared.count(); ++i)
            columns.setValue(declared.key(i), stored->field(declared.key(i)));
        event.addNamedParameter(kRecordIDParameter, key);
        event.addNamedParameter(kChangedFieldsParameter, QVariant::fromValue(columns));
    }
    OVEventGlobals::broadcastEvent(model, event);
}

void OVRecordIO::broadcastEventFromModel(const OVEvent& event)
{
    const auto owner = tableIO();
    if (OVModel* model = owner ? owner->model() : nullptr)
        OVEventGlobals::broadcastEvent(model, event);
}

void OVRecordIO::cacheRecord()
{
    cacheRecord(id(), toVariant(shared_from_this()));
}

void OVRecordIO::cacheRecord(const QVariant& key, const QVariant& value)
{
    if (dontCache())
        return;
    const auto owner = tableIO();
    if (!owner || owner->cacheMode == 0)
        return;
    OVModel* model = owner->model();
    if (!model)
        return;
    // Mode 0 caches nothing, mode 2 keeps at most cacheLimit entries, and any other mode adds
    // without a limit. With limit 3, three entries held and this record not among them, the first
    // entry is dropped and this one brings the count back to three. With limit 0 the cache is
    // emptied and still takes this one.
    if (owner->cacheMode == 2) {
        // Caching a record again never pushes out another one.
        removeCache(key);
        platform::TextDictionary& cache = model->data();
        while (!cache.isEmpty() && cache.count() >= owner->cacheLimit)
            model->uncacheValue(cache.key(0));
    }
    model->data().setValue(key.toString(), value);
}

void OVRecordIO::removeCache()
{
    removeCache(id());
}

void OVRecordIO::removeCache(const QVariant& key)
{
    const auto owner = tableIO();
    if (OVModel* model = owner ? owner->model() : nullptr)
        model->uncacheValue(key);
}

std::shared_ptr<OVTableIO> OVRecordIO::tableIO() const
{
    // Null when the table is not an OVTableIO, which turns off caching and broadcasting.
    return std::dynamic_pointer_cast<OVTableIO>(table);
}

QVariant OVRecordIO::toVariant(const std::shared_ptr<OVRecord>& record)
{
    return record ? QVariant::fromValue(record) : QVariant();
}
