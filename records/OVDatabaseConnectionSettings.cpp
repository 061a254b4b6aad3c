/*
 * Builds connection settings from the four named parameters; databaseFile, port and
 * checkTablesFirst keep their defaults.
 */
#include "records/OVDatabaseConnectionSettings.h"

OVDatabaseConnectionSettings::OVDatabaseConnectionSettings(const QString& username, const QString& password,
                                                           const QString& database, const QString& hostname)
    : database(database), hostname(hostname), password(password), username(username)
{
}
