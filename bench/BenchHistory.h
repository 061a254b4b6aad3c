#pragma once

#include "bench/BenchTiming.h"
#include "platform/DateText.h"
#include "tracking/HMTag.h"
#include "tracking/HMTimeSlicesModel.h"
#include "tracking/HMTimeTagsModel.h"
#include "tracking/Models.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>
#include <sqlite3.h>
#include <stdexcept>

// A stored history for the benchmark programs, written straight through SQLite into a data
// file the program made, and a raw connection of their own on such a file.
namespace benchhistory {

// A connection of its own on a file, with the program's pragmas.
class RawFile {
public:
    explicit RawFile(const QString& path)
    {
        benchtiming::check(sqlite3_open(path.toUtf8().constData(), &db), db, "open");
        run("PRAGMA journal_mode=WAL");
        run("PRAGMA synchronous=FULL");
    }
    ~RawFile() { sqlite3_close(db); }
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;

    // Prepares, steps through every row and finalizes one statement.
    void run(const QByteArray& sql)
    {
        sqlite3_stmt* statement = nullptr;
        benchtiming::check(sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr), db,
                           sql.constData());
        int code = SQLITE_ROW;
        while (code == SQLITE_ROW)
            code = sqlite3_step(statement);
        sqlite3_finalize(statement);
        benchtiming::check(code, db, sql.constData());
    }
    void run(const QList<QByteArray>& statements)
    {
        for (const QByteArray& sql : statements)
            run(sql);
    }
    sqlite3* db = nullptr;
};

// Slices every `every` seconds before `now` (10 minutes unless given), each lasting four
// fifths of that and carrying Alpha and one of Beta or Gamma, written in one transaction into
// a file whose tables and tags exist. A `pairIndex` adds an index on time_tags (time_slice_id,
// tag_id).
inline void storeHistory(const QString& path, const QDateTime& now, int slices, int alpha, int beta,
                         int gamma, bool pairIndex = false, qint64 every = 600)
{
    using benchtiming::check;
    RawFile file(path);
    file.run("BEGIN");
    sqlite3_stmt* slice = nullptr;
    sqlite3_stmt* link = nullptr;
    check(sqlite3_prepare_v2(file.db,
                             "INSERT INTO time_slices (start_time, stop_time, elapsed_time) VALUES (?, ?, ?)",
                             -1, &slice, nullptr),
          file.db, "slice");
    check(sqlite3_prepare_v2(file.db, "INSERT INTO time_tags (tag_id, time_slice_id) VALUES (?, ?)", -1,
                             &link, nullptr),
          file.db, "link");
    const qint64 length = every * 4 / 5;
    const QByteArray lengthText = QByteArray::number(length);
    for (int i = slices; i >= 1; --i) {
        const QDateTime start = now.addSecs(-every * i);
        const QByteArray startText = platform::DateText::sqlDateTime(start).toUtf8();
        const QByteArray stopText = platform::DateText::sqlDateTime(start.addSecs(length)).toUtf8();
        sqlite3_bind_text(slice, 1, startText.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(slice, 2, stopText.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(slice, 3, lengthText.constData(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(slice), file.db, "slice row");
        sqlite3_reset(slice);
        const sqlite3_int64 id = sqlite3_last_insert_rowid(file.db);
        for (const int tag : {alpha, i % 2 ? beta : gamma}) {
            sqlite3_bind_text(link, 1, QByteArray::number(tag).constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(link, 2, QByteArray::number(id).constData(), -1, SQLITE_TRANSIENT);
            check(sqlite3_step(link), file.db, "link row");
            sqlite3_reset(link);
        }
    }
    sqlite3_finalize(slice);
    sqlite3_finalize(link);
    file.run("COMMIT");
    if (pairIndex)
        file.run("CREATE INDEX IF NOT EXISTS time_tags_time_slice_id_tag_id_index ON "
                 "time_tags(time_slice_id, tag_id)");
    file.run("PRAGMA wal_checkpoint(TRUNCATE)");
}

// The program's tables and the tags Alpha, Beta and Gamma in a data file, with the history
// before now (storeHistory) of those tags, set aside under a name of its own beside the place
// the program looks for its data file, which it answers (the name ends with the number of
// slices, or with the given name); the models are released after.
inline QString restingHistory(const QDateTime& now, int slices, bool pairIndex = false,
                              const QString& name = QString())
{
    const QString live = Models::dataFilePath();
    {
        Models::TimeSlicesModel();
        Models::TimeTagsModel();
        const auto alpha = HMTag::create(QStringLiteral("Alpha"));
        const auto beta = HMTag::create(QStringLiteral("Beta"));
        const auto gamma = HMTag::create(QStringLiteral("Gamma"));
        storeHistory(live, now, slices, alpha->id(), beta->id(), gamma->id(), pairIndex);
    }
    Models::releaseAll();
    const QString resting = live + QLatin1Char('.') + (name.isEmpty() ? QString::number(slices) : name);
    if (!QFile::rename(live, resting))
        throw std::runtime_error("cannot set the data file aside");
    return resting;
}

// Removes a data file and the engine's files beside it.
inline void removeDataFile(const QString& path)
{
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

// Runs the work with the data file that rests at that path put where the program looks for
// its data file, then releases the models and sets the file aside again.
template <typename Work> void runInPlace(const QString& restingPath, const Work& work)
{
    const QString live = Models::dataFilePath();
    if (!QFile::rename(restingPath, live))
        throw std::runtime_error("cannot put the data file in place");
    work();
    Models::releaseAll();
    if (!QFile::rename(live, restingPath))
        throw std::runtime_error("cannot set the data file aside");
}

} // namespace benchhistory
