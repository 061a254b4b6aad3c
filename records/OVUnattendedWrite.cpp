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
        if (!myTold.isEmpty() || myFirstTry == FirstTry::RefusedAtOnce)
            noWait.emplace(database.get());
        write();
        // What the opening could not make while another program held the file is made from the
        // first unattended turn the file lets it, not at the next launch; a save the user waits
        // for begins no index. After the write, which the index would give way to.
        if (database && myFirstTry == FirstTry::RefusedAtOnce)
            database->makeOwedIndexes();
    } catch (...) {
        // A retry that finds the file held again says so only where a developer looks; a cause
        // the user has not heard of yet (the disk filled once the lock went) is theirs to know.
        const std::exception_ptr shown = OVDatabaseException::shownToUser(std::current_exception());
        const QString told = OVException::messageOf(shown);
        if (myTold.contains(told)) {
            OVLog::AddDebugEntry(myLocation + QStringLiteral(" was refused again: ") + told);
        } else {
            myTold.append(told);
            OVDatabaseException::report(std::current_exception(), myLocation);
        }
        return false;
    }
    myTold.clear();
    return true;
}
