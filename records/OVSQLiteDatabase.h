#pragma once

#include "records/OVDatabase.h"

// The database over one SQLite file: opens the file, or creates it when it is missing.
class OVSQLiteDatabase final : public OVDatabase {
public:
    // Raises OVDatabaseException "Unable to open database file '<path>': <engine message>"
    // (or "Unable to create ...") when the file cannot be used. With checkTablesFirst an
    // existing file is written to only once its tables are confirmed (confirmTables).
    explicit OVSQLiteDatabase(const QString& databaseFile, bool checkTablesFirst = false);
    ~OVSQLiteDatabase() override;

    static std::shared_ptr<OVSQLiteDatabase> open(const QString& databaseFile, bool checkTablesFirst = false);

protected:
    QString AutoIncrementTypeName() override;
    QString AutoIncrementKeyword() override;
    bool Connect() override;
    int getAutoID(OVTable& table) override;
    std::shared_ptr<platform::SQLiteDatabase> GetDatabase() override;
    void SetupConnectionSettings(platform::SQLiteDatabase& connection,
                                 const OVDatabaseConnectionSettings& settings) override;
    // "string" becomes "text": the engine would give a column declared "string" numeric
    // affinity and store "007" as 7. Every other type text passes unchanged.
    void translateTypes(const QStringList& types, QStringList& translated) override;
};
