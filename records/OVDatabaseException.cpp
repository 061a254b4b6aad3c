#include "records/OVDatabaseException.h"

#include "core/OVException.h"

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
                                                     const QString& engineMessage)
{
    return OVDatabaseException(QStringLiteral("DB error: %1 - %2").arg(errorCode).arg(engineMessage), errorCode,
                               extendedErrorCode);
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
