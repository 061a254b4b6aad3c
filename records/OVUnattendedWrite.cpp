#include "records/OVUnattendedWrite.h"

#include "core/OVException.h"
#include "core/OVLog.h"
#include "platform/SQLiteDatabase.h"
#include "records/OVDatabase.h"
#include "records/OVDatabaseException.h"

#include <exception>
#include <optional>
#include <utility>

OVUnattendedWrite::NoWait::NoWait(const OVDatabase* database)
    : myConnection(database ? database->connection() : nullptr)
{
    if (!myConnection)
        return;
    myWaited = myConnection->busyTimeout();
    myConnection->setBusyTimeout(0);
}

OVUnattendedWrite::NoWait::~NoWait()
{
    if (myConnection)
        myConnection->setBusyTimeout(myWaited);
}

OVUnattendedWrite::OVUnattendedWrite(QString location, FirstTry firstTry)
    : myLocation(std::move(location)), myFirstTry(firstTry)
{
}

bool OVUnattendedWrite::run(const std::shared_ptr<OVDatabase>& database, const std::function<void()>& write)
{
    try {
        std::optional<NoWait> noWait;
        if (myRefused || myFirstTry == FirstTry::RefusedAtOnce)
            noWait.emplace(database.get());
        write();
    } catch (...) {
        // The user heard of the first refusal; a retry that finds the file held again says so
        // only where a developer looks.
        if (std::exchange(myRefused, true))
            OVLog::AddDebugEntry(myLocation + QStringLiteral(" was refused again: ") +
                                 OVException::messageOf(std::current_exception()));
        else
            OVDatabaseException::report(std::current_exception(), myLocation);
        return false;
    }
    myRefused = false;
    return true;
}
