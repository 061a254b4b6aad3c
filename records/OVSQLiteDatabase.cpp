/*
 * Opens one SQLite file as an OVDatabase, or creates it when it is missing. The constructor makes
 * the path absolute and passes it with checkTablesFirst to connectOrFail. SetupConnectionSettings
 * does the opening or creating on the connection that GetDatabase makes. When that fails, it
 * raises OVDatabaseException with the path, a cause and the engine's codes. The other overrides
 * give SQLite's spelling of auto-increment keys, take the last row number as a new key, and map
 * declared column types.
 */
#include "records/OVSQLiteDatabase.h"

#include "platform/LocalizedText.h"
#include "platform/SQLiteDatabase.h"
#include "records/OVDatabaseException.h"

#include <QFileInfo>
#include <QRegularExpression>

OVSQLiteDatabase::OVSQLiteDatabase(const QString& databaseFile, bool checkTablesFirst)
{
    OVDatabaseConnectionSettings settings;
    // A relative path is resolved against the working directory at construction, so the existence
    // check and every message name the same absolute file.
    settings.databaseFile = QFileInfo(databaseFile).absoluteFilePath();
    settings.checkTablesFirst = checkTablesFirst;
    connectOrFail(settings);
}

OVSQLiteDatabase::~OVSQLiteDatabase() = default;

std::shared_ptr<OVSQLiteDatabase> OVSQLiteDatabase::open(const QString& databaseFile, bool checkTablesFirst)
{
    return std::make_shared<OVSQLiteDatabase>(databaseFile, checkTablesFirst);
}

QString OVSQLiteDatabase::AutoIncrementTypeName()
{
    return QStringLiteral("INTEGER");
}

QString OVSQLiteDatabase::AutoIncrementKeyword()
{
    return QStringLiteral("AUTOINCREMENT");
}

bool OVSQLiteDatabase::Connect()
{
    // There is nothing to do here, because SetupConnectionSettings opens the file and raises on
    // failure.
    return true;
}

// The table is not consulted: the key is the connection's last inserted row, so the call must
// follow the insert on the same connection. Only the low 32 bits are kept, so row 5 gives 5.
int OVSQLiteDatabase::getAutoID(OVTable& /*table*/)
{
    // Keys are the engine's row numbers; the program's keys fit in 32 bits.
    return static_cast<int>(static_cast<quint32>(engine().lastRowID()));
}

std::shared_ptr<platform::SQLiteDatabase> OVSQLiteDatabase::GetDatabase()
{
    // Each call makes a new connection with no file set; SetupConnectionSettings gives it the
    // file.
    return std::make_shared<platform::SQLiteDatabase>();
}

void OVSQLiteDatabase::SetupConnectionSettings(platform::SQLiteDatabase& connection,
                                               const OVDatabaseConnectionSettings& settings)
{
    connection.setDatabaseFile(settings.databaseFile);
    // Existence decides between connecting and creating, and which of the two messages is raised.
    const bool exists = QFileInfo::exists(settings.databaseFile);
    using Journal = platform::SQLiteDatabase::Journal;
    // With checkTablesFirst, an existing file keeps its journal mode as found instead of being
    // switched to write-ahead on open.
    const bool opened =
        exists ? connection.connect(settings.checkTablesFirst ? Journal::AsItIs : Journal::WriteAhead)
               : connection.createDatabaseFile();
    if (!opened) {
        const QString text = exists ? QStringLiteral("Unable to open database file '%1': %2")
                                    : QStringLiteral("Unable to create database file '%1': %2");
        // The message carries the path and the engine's text, and the exception carries both
        // engine error codes.
        OVDatabaseException error(text.arg(settings.databaseFile, connection.errorMessage()),
                                  connection.errorCode(), connection.extendedErrorCode());
        // The engine says only that it cannot open it.
        error.setCause(
            QFileInfo(settings.databaseFile).isDir()
                ? platform::localized("OVSQLiteDatabase.kFolderInPlace", "a folder stands in its place")
                : connection.errorMessage());
        error.setFile(settings.databaseFile);
        throw error;
    }
}

void OVSQLiteDatabase::translateTypes(const QStringList& types, QStringList& translated)
{
    // Keeps what the user typed exactly as typed; "datetime", "boolean" and "integer" keep the
    // forms stored files already have.
    static const QRegularExpression stringType(QStringLiteral("^\\s*string\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    // Each type is copied, so the input list is untouched, and results are appended after whatever
    // translated already holds. "String(20)" becomes "text(20)" and " string" becomes " text".
    // "strings" and "varstring" stay unchanged because of the word boundary and the anchor.
    for (QString type : types) {
        type.replace(stringType, QStringLiteral("text"));
        translated.append(type);
    }
}
