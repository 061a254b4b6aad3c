#pragma once

#include "core/OVException.h"
#include "platform/SQLiteDatabase.h"
#include "platform/SQLiteRecordSet.h"
#include "records/OVDatabaseException.h"
#include "records/OVRecord.h"
#include "records/OVSQLiteDatabase.h"
#include "records/OVTable.h"
#include "support/FileRows.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

namespace recordsdbtest {

// A tag record whose colour defaults to blue, as a product record sets its defaults.
class TagRecord final : public OVRecord {
public:
    using OVRecord::OVRecord;
    int defaultRuns = 0;

protected:
    void setDefaultValues() override
    {
        ++defaultRuns;
        setField(QStringLiteral("color"), QStringLiteral("blue"));
    }
};

// The tags table as the product declares it: a unique label, a colour, an index on colour.
class TagsTable final : public OVTable {
public:
    static std::shared_ptr<TagsTable> make(const std::shared_ptr<OVDatabase>& database)
    {
        auto table = std::make_shared<TagsTable>();
        database->addTable(*table);
        return table;
    }

protected:
    void makeFieldSettings() override
    {
        setTableName(QStringLiteral("tags"));
        setPrimaryKeyName(QStringLiteral("id"));
        addField(QStringLiteral("label"), QStringLiteral("varchar unique"));
        addField(QStringLiteral("color"), QStringLiteral("string"));
        declareIndex({QStringLiteral("color")});
    }
    std::shared_ptr<OVRecord> getNewRecordEvent() override
    {
        return std::make_shared<TagRecord>(shared_from_this());
    }
    std::shared_ptr<OVRecord> getRecordEvent(int id) override
    {
        auto record = std::make_shared<TagRecord>(shared_from_this());
        record->setId(id);
        return record;
    }
};

// A fresh data file in the test's home, its tags table, and every statement the engine got.
class RecordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = testsupport::makeScratchFolder(QStringLiteral("records"));
        path = folder + QStringLiteral("/Hourmark.xdb");
        database = openDatabase();
        tags = TagsTable::make(database);
        sql.clear();
    }

    std::shared_ptr<OVSQLiteDatabase> openDatabase()
    {
        auto opened = OVSQLiteDatabase::open(path);
        opened->connection()->setStatementObserver([this](const QString& text) { sql.append(text); });
        return opened;
    }

    std::shared_ptr<OVRecord> newTag(const QString& label, const QVariant& color = QStringLiteral("red"))
    {
        auto record = tags->getNewRecord();
        record->setField(QStringLiteral("label"), label);
        record->setField(QStringLiteral("color"), color);
        record->save();
        return record;
    }

    QList<QStringList> fileRows(const QString& select) const { return testsupport::fileRows(path, select); }

    QString folder;
    QString path;
    std::shared_ptr<OVSQLiteDatabase> database;
    std::shared_ptr<TagsTable> tags;
    QStringList sql;
};

// Runs the action and answers the exception it raised; fails the test when it raised none.
template <typename Action> OVException raisedOVException(Action&& action)
{
    try {
        action();
    } catch (const OVException& error) {
        return error;
    }
    ADD_FAILURE() << "no OVException was raised";
    return OVException();
}

template <typename Action> QString databaseErrorOf(Action&& action)
{
    try {
        action();
    } catch (const OVDatabaseException& error) {
        return error.message();
    }
    ADD_FAILURE() << "no OVDatabaseException was raised";
    return {};
}

// The message of the OVDatabaseException inside an OVException.
inline QString wrappedMessage(const OVException& error)
{
    const OVDatabaseException* original = OVDatabaseException::find(std::make_exception_ptr(error));
    return original ? original->message() : QString();
}

} // namespace recordsdbtest
