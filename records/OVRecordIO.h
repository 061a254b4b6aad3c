#pragma once

#include "platform/TextDictionary.h"
#include "records/OVRecord.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class OVEvent;
class OVTableIO;

// A record of an OVTableIO. It remembers the fields set since its last save while its row
// exists, keeps itself in the table's record cache when the table keeps one, and after the
// SQL has run announces from the table's model:
//   "RecordAdded"   ("record")                        after a save that inserted its row,
//   "RecordChanged" ("recordID", "changedFields")     after a save that updated it,
//   "RecordDeleted" ("recordID")                      after it deleted its row.
// When the transaction part that saved or deleted it is rolled back, the model announces the
// row as the file then holds it: a deletion for an insert, an addition for a deletion, and
// a change of every column for a change.
// Records travel in variants (the cache, "record") as std::shared_ptr<OVRecord>.
class OVRecordIO : public OVRecord {
public:
    // The events go out and are told apart by these names only, so a misspelt name does not compile.
    static constexpr QLatin1String kRecordAdded{"RecordAdded"};
    static constexpr QLatin1String kRecordChanged{"RecordChanged"};
    static constexpr QLatin1String kRecordDeleted{"RecordDeleted"};
    // Their named values, read and written under these keys only.
    static constexpr QLatin1String kRecordParameter{"record"};
    static constexpr QLatin1String kRecordIDParameter{"recordID"};
    static constexpr QLatin1String kChangedFieldsParameter{"changedFields"};

    using OVRecord::OVRecord;

    // A column the table lacks raises before anything is recorded.
    void setField(const QString& name, const QVariant& value) override;
    void save() override;
    // Only an existing row is deleted and announced; a new record does nothing.
    void deleteRecord() override;
    // For the record's row inserted by other means than save (written again under its old
    // key): cached and announced as save announces an insert, deletion after a rollback
    // included.
    void announceInserted();

    // Puts the record into its table's cache under its id, as the cache mode allows.
    void cacheRecord();
    void cacheRecord(const QVariant& key, const QVariant& value);
    void removeCache();
    void removeCache(const QVariant& key);

    // The table as the table model's back end; null for a table that is none.
    std::shared_ptr<OVTableIO> tableIO() const;

    static QVariant toVariant(const std::shared_ptr<OVRecord>& record);
    // The record a variant carries, as the class asked for; null when it carries none.
    template <typename Record = OVRecordIO> static std::shared_ptr<Record> fromVariant(const QVariant& value)
    {
        return std::dynamic_pointer_cast<Record>(value.value<std::shared_ptr<OVRecord>>());
    }

protected:
    // A record class that answers true is never cached.
    virtual bool dontCache() { return false; }
    // Broadcasts from the table's model; nothing goes out while the table has no model.
    virtual void broadcastEventFromModel(const OVEvent& event);

    // Column name to the value last given since the previous save; nil when none was set.
    std::optional<platform::TextDictionary> changedFields;

private:
    void broadcastChange();
    // Hands the open transaction what to announce, under that event name, should the part
    // that made this save or deletion be rolled back.
    void announceAgainIfRolledBack(QLatin1String eventName);
    static void announceStoredRow(const std::shared_ptr<OVTableIO>& table, int key, const QString& eventName);
    void storeChangedFields(const QString& name, const QVariant& value);
};
