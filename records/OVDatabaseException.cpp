#include "records/OVDatabaseException.h"

#include "core/OVException.h"
#include "core/OVLog.h"
#include "platform/LocalizedText.h"

#include <sqlite3.h>

OVDatabaseException::OVDatabaseException(const QString& message, int errorCode, int extendedErrorCode)
    : platform::RuntimeException(message), myErrorCode(errorCode), myExtendedErrorCode(extendedErrorCode)
{
}

bool OVDatabaseException::isUniqueViolation() const
{
    return myExtendedErrorCode == SQLITE_CONSTRAINT_UNIQUE;
}

OVDatabaseException OVDatabaseException::engineError(int errorCode, int extendedErrorCode,
                                                     const QString& engineMessage, const QString& file)
{
    OVDatabaseException error(QStringLiteral("DB error: %1 - %2").arg(errorCode).arg(engineMessage),
                              errorCode, extendedErrorCode);
    error.myCause = engineMessage;
    error.myFile = file;
    return error;
}

const OVDatabaseException* OVDatabaseException::find(const std::exception_ptr& error)
{
    if (!error)
        return nullptr;
    try {
        std::rethrow_exception(error);
    } catch (const OVDatabaseException& databaseError) {
        return &databaseError;
    } catch (const OVException& wrapper) {
        return find(wrapper.originalException);
    } catch (const std::exception&) {
        return nullptr;
    }
}

bool OVDatabaseException::isRefusal() const
{
    switch (myErrorCode) {
    case SQLITE_PERM:
    case SQLITE_ABORT:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_NOTADB:
        return true;
    default:
        return false;
    }
}

std::exception_ptr OVDatabaseException::shownToUser(const std::exception_ptr& error)
{
    const OVDatabaseException* refusal = find(error);
    if (!refusal || !refusal->isRefusal() || refusal->file().isEmpty())
        return error;
    try {
        std::rethrow_exception(error);
    } catch (const OVError&) {
        return error; // already meant for the user
    } catch (...) {
    }
    OVError shown(OVLog::fillintheBlanks(platform::localized("OVDatabaseException.kChangeNotSaved",
                                                             "The change could not be saved in the data file "
                                                             "\\1: \\2."),
                                         {refusal->file(), refusal->cause()}),
                  false);
    return std::make_exception_ptr(shown);
}
