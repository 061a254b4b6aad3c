/*
 * Key fetches a record through the table class and, unless cacheMode is 0, caches it; the cache is
 * the model's own data dictionary, which loadValue looks up by the key's text. loadValue prefers
 * the record already held there, reloading it, and fetches the row afresh only when none is found
 * or it does not convert. cacheAllRecords walks every row of the table, and RecordSaved keeps
 * saved records, both for mode 1.
 */
#include "records/OVTableIO.h"

#include "core/OVException.h"
#include "core/OVLog.h"
#include "platform/RuntimeException.h"
#include "records/OVModel.h"
#include "records/OVRecordIO.h"
#include "records/OVRecordSet.h"

QVariant OVTableIO::Key(const QVariant& key)
{
    const std::shared_ptr<OVRecord> record = getRecord(key.toInt());
    if (!record)
        return {};
    // Modes 1 and 2 both cache here; a record of a class other than OVRecordIO is handed out
    // uncached.
    if (cacheMode != 0) {
        if (const auto cached = std::dynamic_pointer_cast<OVRecordIO>(record))
            cached->cacheRecord();
    }
    return OVRecordIO::toVariant(record);
}

void OVTableIO::loadValue(const QVariant& key)
{
    try {
        std::shared_ptr<OVRecordIO> taken;
        const QString text = key.toString();
        // A missing model, or one without this key, means no cached record, and the row is fetched
        // below.
        if (myModel && myModel->data().hasKey(text)) {
            taken = OVRecordIO::fromVariant(myModel->data().value(text));
            // A failed reload is logged and not raised; taken stays set, so the row is not fetched
            // a second time.
            try {
                if (taken) {
                    taken->reload();
                    taken->cacheRecord();
                }
            } catch (const std::exception& error) {
                // The cached record stays as the failure left it; a later read of its row
                // reports what is wrong with it.
                OVLog::AddDebugEntry(
                    QStringLiteral("OVTableIO.loadValue %1: the cached record was not reloaded: %2")
                        .arg(text, QString::fromUtf8(error.what())));
            }
        }
        // Also reached when the cached value does not convert to an OVRecordIO.
        if (!taken) {
            const auto fetched = std::dynamic_pointer_cast<OVRecordIO>(getRecord(key.toInt()));
            platform::deref(fetched.get(), "record").cacheRecord();
        }
    } catch (...) {
        // Every failure, the fetch included, goes to OVLog::reraise with the key added to the
        // location text.
        OVLog::reraise(std::current_exception(), QStringLiteral("OVTableIO.loadValue ") + key.toString());
    }
}

void OVTableIO::cacheAllRecords()
{
    // The mode is set before the walk, so it stays 1 even when a row fails part way.
    cacheMode = 1;
    const std::shared_ptr<OVRecordSet> rows = OVTable::query(QStringLiteral("select * from ") + tableName());
    for (OVRecordSet& cursor = platform::deref(rows.get(), "record set"); !cursor.eof(); cursor.moveNext()) {
        const auto record = std::dynamic_pointer_cast<OVRecordIO>(cursor.record());
        platform::deref(record.get(), "record").cacheRecord();
    }
}

void OVTableIO::RecordSaved(const std::shared_ptr<OVRecord>& record)
{
    // Under modes 0 and 2 a saved record is cached only when Key or loadValue hands it out.
    if (cacheMode != 1)
        return;
    if (const auto cached = std::dynamic_pointer_cast<OVRecordIO>(record))
        cached->cacheRecord();
}
