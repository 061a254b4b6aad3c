/*
 * A unit holds its database only while it is open; commit and rollback both clear it, so the
 * destructor's rollback does nothing after either.
 */
#include "records/OVUnitOfWork.h"

#include "records/OVDatabase.h"

#include <utility>

OVUnitOfWork::OVUnitOfWork(OVDatabase* database)
{
    // Without a connection myDatabase stays null, and commit and rollback then do nothing.
    if (!database || !database->connection())
        return;
    database->beginTransaction();
    myDatabase = database;
}

OVUnitOfWork::~OVUnitOfWork()
{
    rollback();
}

void OVUnitOfWork::commit()
{
    if (!myDatabase)
        return;
    // myDatabase is cleared only after the commit succeeds, so the catch can still roll back.
    try {
        myDatabase->commitTransaction();
    } catch (...) {
        // The database counts the part as open until it is rolled back.
        rollback();
        throw;
    }
    myDatabase = nullptr;
}

void OVUnitOfWork::rollback()
{
    // std::exchange clears the pointer first, so a second call does nothing.
    if (OVDatabase* const database = std::exchange(myDatabase, nullptr))
        database->rollbackTransaction();
}
