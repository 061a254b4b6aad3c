#pragma once

#include "records/OVIOManager.h"
#include "records/OVTable.h"

// A database table that is at the same time the back end of its model, a table model whose
// keys are record ids and whose values are record objects. Its records (OVRecordIO) announce
// their inserts, updates and deletes from this model.
//
// The record cache is the model's own value dictionary: with cacheMode 0 (every table of the
// program) it stays empty and each request makes a new record; 1 keeps every record handed
// out, saved or loaded; 2 keeps at most cacheLimit records, dropping the oldest first.
class OVTableIO : public OVTable, public OVIOManager {
public:
    // The record of that id, made by the table class (which reads its row); cached unless
    // cacheMode is 0. Nil when the table class makes none.
    QVariant Key(const QVariant& key) override;
    // Records save themselves.
    void setKey(const QVariant&, const QVariant&) override {}
    void setModel(OVModel* model) override { myModel = model; }
    OVModel* model() const override { return myModel; }
    // Does nothing and answers false, so a table model never sends "ModelSaved".
    bool save() override { return false; }
    void destroy() override { setModel(nullptr); }
    using OVTable::query;
    std::shared_ptr<OVRecordSet> query(const QString& sql) override { return OVTable::query(sql); }
    // Caches every row: cacheAllRecords.
    void loadAllValues() override { cacheAllRecords(); }
    // Re-reads the cached record of that id, or fetches and caches it.
    void loadValue(const QVariant& key) override;

    // Switches to cacheMode 1 and caches the record of every row.
    virtual void cacheAllRecords();

    int cacheLimit = 0;
    int cacheMode = 0;

protected:
    // With cacheMode 1 a saved record is cached.
    void RecordSaved(const std::shared_ptr<OVRecord>& record) override;

private:
    OVModel* myModel = nullptr;
};
