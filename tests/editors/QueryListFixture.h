#pragma once

#include "controls/ControlsTestSupport.h"
#include "records/OVDatabase.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "records/OVRecordIO.h"
#include "records/OVSQLiteDatabase.h"
#include "records/OVTableIO.h"
#include "support/FileRows.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

namespace querylisttest {

// A table of the program's shape: key "id", a label, a size and a done flag.
class ItemsTable final : public OVTableIO {
protected:
    void makeFieldSettings() override
    {
        setTableName(QStringLiteral("items"));
        setPrimaryKeyName(QStringLiteral("id"));
        addField(QStringLiteral("label"), QStringLiteral("varchar"));
        addField(QStringLiteral("size"), QStringLiteral("integer"));
        addField(QStringLiteral("done"), QStringLiteral("integer"));
        addField(QStringLiteral("owner_id"), QStringLiteral("integer"));
    }
    std::shared_ptr<OVRecord> getNewRecordEvent() override
    {
        return std::make_shared<OVRecordIO>(shared_from_this());
    }
    std::shared_ptr<OVRecord> getRecordEvent(int id) override
    {
        auto record = std::make_shared<OVRecordIO>(shared_from_this());
        record->setId(id);
        return record;
    }
};

// A table model over a table: the model made first, then the table as its back end.
inline std::shared_ptr<OVModel> makeTableModel(const std::shared_ptr<OVDatabase>& database,
                                               std::shared_ptr<OVTableIO> table)
{
    auto model = std::make_shared<OVModel>();
    database->addTable(*table);
    model->setIo(table);
    return model;
}

// Calls back with the key of every "ModelKeyChanged" the model sends.
class KeyWatcher final : public OVListenerInterface {
public:
    KeyWatcher(OVModel& model, std::function<void(const QString&)> onKey) : m_onKey(std::move(onKey))
    {
        OVEventGlobals::ListenTo(this, &model);
    }
    ~KeyWatcher() override { OVEventGlobals::stopListening(this); }
    void handleOVEvent(const OVEvent& event, OVBroadcasterInterface*) override
    {
        if (event.name == OVModel::kModelKeyChanged)
            m_onKey(event.getNamedParameter(QStringLiteral("key")).toString());
    }

private:
    std::function<void(const QString&)> m_onKey;
};

// A fresh data file with the items table and its model, virtual time, a recording log and
// a shown host window; the display preferences start empty.
class ItemsFixture : public controlstest::ControlsFixture {
public:
    ItemsFixture()
    {
        const QString folder = testsupport::makeScratchFolder(QStringLiteral("editors"));
        path = folder + QStringLiteral("/Hourmark.xdb");
        database = OVSQLiteDatabase::open(path);
        model = makeTableModel(database, std::make_shared<ItemsTable>());
        prefs()->data().clear();
    }
    ~ItemsFixture() { clearHost(); }

    static std::shared_ptr<OVModel> prefs() { return OVModelGlobals::displayPrefsModel(); }

    OVTableIO& table() const { return static_cast<OVTableIO&>(*model->io()); }

    std::shared_ptr<OVRecordIO> newItem(const QString& label, int size = 1, bool done = false)
    {
        auto record = std::dynamic_pointer_cast<OVRecordIO>(table().getNewRecord());
        record->setField(QStringLiteral("label"), label);
        record->setField(QStringLiteral("size"), size);
        record->setField(QStringLiteral("done"), done);
        record->save();
        return record;
    }

    std::shared_ptr<OVRecordIO> item(int id) const { return OVRecordIO::fromVariant(model->OVValue(id)); }

    QList<QStringList> fileRows(const QString& select) const { return testsupport::fileRows(path, select); }

    QString path;
    std::shared_ptr<OVSQLiteDatabase> database;
    std::shared_ptr<OVModel> model;
};

} // namespace querylisttest
