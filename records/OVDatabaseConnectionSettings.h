#pragma once

#include <QString>

// The parameters with which a database connects. SQLite uses only the database file.
class OVDatabaseConnectionSettings final {
public:
    OVDatabaseConnectionSettings() = default;
    OVDatabaseConnectionSettings(const QString& username, const QString& password, const QString& database,
                                 const QString& hostname);

    QString database;
    // The absolute path of the database file; empty when none is set.
    QString databaseFile;
    QString hostname;
    QString password;
    int port = 0;
    QString username;
    // An existing file is opened with its journal as it is, and nothing is written to it until
    // OVDatabase::confirmTables has found every table added since. The connection's first reads
    // refuse at once what another program's lock holds up, as the rest of the launch's opening.
    bool checkTablesFirst = false;
};
