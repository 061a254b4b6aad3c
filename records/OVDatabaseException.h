#pragma once

#include "platform/RuntimeException.h"

#include <exception>

// The exception of the record layer. It carries a message and, when the engine refused a
// statement, the engine's primary and extended result codes (0 otherwise), so that a caller
// can tell a unique-constraint violation (extended code SQLITE_CONSTRAINT_UNIQUE) from other
// failures without reading the message. Once it has passed through OVLog::process it is the
// originalException of an OVException.
class OVDatabaseException final : public platform::RuntimeException {
public:
    explicit OVDatabaseException(const QString& message, int errorCode = 0, int extendedErrorCode = 0);

    QString typeName() const override { return QStringLiteral("OVDatabaseException"); }

    int errorCode() const { return myErrorCode; }
    int extendedErrorCode() const { return myExtendedErrorCode; }
    bool isUniqueViolation() const;
    // What went wrong in the engine's own words ("database or disk is full"); the message
    // for a failure the engine did not name.
    QString cause() const { return myCause.isEmpty() ? message() : myCause; }
    // The database file the failure happened in; empty when not known.
    const QString& file() const { return myFile; }
    void setFile(const QString& path) { myFile = path; }
    void setCause(const QString& cause) { myCause = cause; }

    // The error the user is shown for a failure of one of their actions: an OVError as it is,
    // and for a statement the engine refused on a known file, whatever the engine's reason,
    // an OVError that names the file and the engine's cause, and what was not saved when the
    // caller knows it better than "the change". Null for any other failure, which is the
    // program's own.
    static std::exception_ptr forUser(const std::exception_ptr& error, const QString& notSaved = {});
    // What forUser answers, or the failure as it is when that is null.
    static std::exception_ptr shownToUser(const std::exception_ptr& error, const QString& notSaved = {});
    // Ends a failure of work done for the user, whatever started it (a click, a close, a
    // timer's job, a load): what shownToUser makes of it is logged at the location, so a
    // change the file refused reaches the user as theirs and any other failure is logged as
    // the program's own. Raises nothing.
    static void report(const std::exception_ptr& error, const QString& location,
                       const QString& notSaved = {});

    // The failure of a statement the engine refused: "DB error: <code> - <engine message>".
    static OVDatabaseException engineError(int errorCode, int extendedErrorCode, const QString& engineMessage,
                                           const QString& file = QString());

    // The OVDatabaseException inside an exception: the exception itself, or the original
    // exception of an OVException; null when there is none.
    static const OVDatabaseException* find(const std::exception_ptr& error);

private:
    int myErrorCode = 0;
    int myExtendedErrorCode = 0;
    QString myCause;
    QString myFile;
};
