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

bool OVUnattendedWrite::Told::any(qint64 changesMade)
{
    forgetOnceWritten(changesMade);
    return !myCauses.isEmpty();
}

bool OVUnattendedWrite::Told::toldBefore(const QString& cause, qint64 changesMade)
{
    forgetOnceWritten(changesMade);
    if (myCauses.contains(cause))
        return true;
    myCauses.append(cause);
    return false;
}

void OVUnattendedWrite::Told::forget()
{
    myCauses.clear();
}

// A write that landed on its own road (the user's click, a save they waited for) shows the
// lock gone as well as one of ours: a refusal after it is news.
void OVUnattendedWrite::Told::forgetOnceWritten(qint64 changesMade)
{
    if (changesMade != myChangesMade)
        forget();
    myChangesMade = changesMade;
}

bool OVUnattendedWrite::run(const std::shared_ptr<OVDatabase>& database, const std::function<void()>& write)
{
    Told& told = database ? database->refusalsTold() : myTold;
    const auto changesMade = [&database] { return database ? database->changesMade() : 0; };
    const qint64 changedBefore = changesMade();
    try {
        std::optional<NoWait> noWait;
        if (myFirstTry == FirstTry::RefusedAtOnce || told.any(changedBefore))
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
        const QString cause = OVException::messageOf(shown);
        if (told.toldBefore(cause, changedBefore))
            OVLog::AddDebugEntry(myLocation + QStringLiteral(" was refused again: ") + cause);
        else
            OVDatabaseException::report(std::current_exception(), myLocation);
        told.passOver(changesMade());
        return false;
    }
    // A turn that ran through shows the lock gone only if the file took what it wrote: one that
    // only read (a look that found nothing to repair) runs through while another program holds
    // the file, and the writes after it would wait for the lock and tell it again.
    if (changesMade() != changedBefore)
        told.forget();
    return true;
}
