/*
 * Builds and inspects the record layer's exception. engineError makes one from the engine's result
 * codes and message, and find digs it out of an exception_ptr, unwrapping any OVException that
 * carries it as originalException. forUser turns an engine refusal on a known file into an OVError
 * naming the file and cause, shownToUser falls back to the failure itself, and report logs what
 * shownToUser answers.
 */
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
    // The extended code is compared because the primary code SQLITE_CONSTRAINT covers every kind
    // of constraint failure.
    return myExtendedErrorCode == SQLITE_CONSTRAINT_UNIQUE;
}

OVDatabaseException OVDatabaseException::engineError(int errorCode, int extendedErrorCode,
                                                     const QString& engineMessage, const QString& file)
{
    OVDatabaseException error(QStringLiteral("DB error: %1 - %2").arg(errorCode).arg(engineMessage),
                              errorCode, extendedErrorCode);
    // The cause keeps the engine's words without the "DB error: code - " prefix, for the text
    // forUser shows.
    error.myCause = engineMessage;
    error.myFile = file;
    return error;
}

const OVDatabaseException* OVDatabaseException::find(const std::exception_ptr& error)
{
    if (!error)
        return nullptr;
    try {
        // Rethrowing is how the type behind an exception_ptr is learned; an OVException is
        // searched recursively through its originalException.
        std::rethrow_exception(error);
    } catch (const OVDatabaseException& databaseError) {
        return &databaseError;
    } catch (const OVException& wrapper) {
        return find(wrapper.originalException);
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::exception_ptr OVDatabaseException::forUser(const std::exception_ptr& error, const QString& notSaved)
{
    if (!error)
        return nullptr;
    try {
        std::rethrow_exception(error);
    } catch (const OVError&) {
        // An OVError is already meant for the user and is returned unchanged; anything else goes
        // on to the search for an engine refusal.
        return error;
    } catch (...) {
    }
    // Whatever the engine's reason (a full disk, a constraint of a newer version's file, a
    // read-only folder), the user has to know the change is not in the file. Failures the
    // program raised itself carry no engine code and stay the program's.
    const OVDatabaseException* refusal = find(error);
    // With an empty file name there is no file to name in the message, so that refusal too stays
    // the program's own failure.
    if (!refusal || refusal->errorCode() == 0 || refusal->file().isEmpty())
        return nullptr;
    // Blank \1 is the file, \2 the cause and \3 what was not saved, in the order the list below
    // passes them.
    const QString text = notSaved.isEmpty()
                             ? platform::localized("OVDatabaseException.kChangeNotSaved",
                                                   "The change could not be saved in the data file \\1: \\2.")
                             : platform::localized("OVDatabaseException.kNotSaved",
                                                   "\\3 could not be saved in the data file \\1: \\2.");
    OVError shown(OVLog::fillintheBlanks(text, {refusal->file(), refusal->cause(), notSaved}), false);
    return std::make_exception_ptr(shown);
}

std::exception_ptr OVDatabaseException::shownToUser(const std::exception_ptr& error, const QString& notSaved)
{
    const std::exception_ptr shown = forUser(error, notSaved);
    return shown ? shown : error;
}

void OVDatabaseException::report(const std::exception_ptr& error, const QString& location,
                                 const QString& notSaved)
{
    OVLog::process(shownToUser(error, notSaved), location, false);
}
