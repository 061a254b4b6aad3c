#include "platform/SQLiteWorkAside.h"

#include <QByteArray>
#include <sqlite3.h>

namespace platform {

namespace {

// How many of the engine's steps a statement takes between two looks at whether it gives way: a
// few microseconds' worth.
constexpr int kStepsBetweenLooks = 1000;

SQLiteWorkAside::Outcome failureOf(sqlite3* db)
{
    const int extended = sqlite3_extended_errcode(db);
    return {extended & 0xff, extended, QString::fromUtf8(sqlite3_errmsg(db)), false};
}

} // namespace

SQLiteWorkAside::SQLiteWorkAside(const QString& file, const QString& sql)
    : myThread([this, path = file.toUtf8(), text = sql.toUtf8()] { run(path, text); })
{
}

SQLiteWorkAside::~SQLiteWorkAside()
{
    giveWay();
}

void SQLiteWorkAside::giveWay()
{
    if (!myThread.joinable())
        return;
    myGivingWay = true;
    myThread.join();
}

const SQLiteWorkAside::Outcome& SQLiteWorkAside::outcome()
{
    if (myThread.joinable())
        myThread.join();
    return myOutcome;
}

int SQLiteWorkAside::stopWhenGivingWay(void* work)
{
    return static_cast<SQLiteWorkAside*>(work)->myGivingWay.load() ? 1 : 0;
}

void SQLiteWorkAside::run(const QByteArray& file, const QByteArray& sql)
{
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    Outcome outcome;
    if (opened != SQLITE_OK)
        outcome =
            db ? failureOf(db) : Outcome{opened, opened, QString::fromUtf8(sqlite3_errstr(opened)), false};
    else
        outcome = runOn(db, sql);
    sqlite3_close_v2(db);
    myOutcome = outcome;
    myEnded = true;
}

SQLiteWorkAside::Outcome SQLiteWorkAside::runOn(sqlite3* db, const QByteArray& sql)
{
    const auto failed = [this, db] {
        Outcome failure = failureOf(db);
        failure.gaveWay = myGivingWay.load();
        // Stopped half-way, the transaction may still be open: nothing of it stays.
        sqlite3_progress_handler(db, 0, nullptr, nullptr);
        if (!sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return failure;
    };
    // No busy handler: another connection's lock refuses the work at once.
    sqlite3_progress_handler(db, kStepsBetweenLooks, &SQLiteWorkAside::stopWhenGivingWay, this);
    // On disk when it commits, as everything the program writes is.
    for (const char* step : {"PRAGMA synchronous=FULL", "BEGIN IMMEDIATE"}) {
        if (sqlite3_exec(db, step, nullptr, nullptr, nullptr) != SQLITE_OK)
            return failed();
    }
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed();
    return {};
}

} // namespace platform
