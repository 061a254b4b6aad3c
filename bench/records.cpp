// Speed of the record layer against raw SQLite prepared statements on the same schema.
//
// Run:   scripts/build --bench && build-bench/bench/bench_records [rows]
// It inserts the rows (10000 unless given) one statement each under autocommit, first
// through OVRecord::save and then through a prepared INSERT, loads them back one by one
// (OVTable::getRecord against a prepared SELECT by key) and in one walk (OVRecordSet
// against a prepared SELECT of every row), and prints both times and their ratio; each
// load is the best of seven runs. Inserts alternate in batches between the two paths, so
// both meet the same disk. Each
// path has a data file of its own in a temporary folder, with the same pragmas
// (WAL, synchronous=FULL).

#include "bench/BenchProcess.h"
#include "records/OVRecord.h"
#include "records/OVRecordSet.h"
#include "records/OVSQLiteDatabase.h"
#include "records/OVTable.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sqlite3.h>
#include <stdexcept>

namespace {

// Times the record layer (ItemsTable on an OVSQLiteDatabase) against RawItems, which calls sqlite3
// directly on a second file with the same columns. Inserts run in batches of 500, each batch first
// through OVRecord::save and then through RawItems::insert, with the two times summed separately.
// Loads and the full walk are each timed with bestSecondsOf. Each read adds up the lengths of the
// strings it got, and the report is printed only when the record-layer totals match the raw
// totals.
const QString kLabel = QStringLiteral("label");
const QString kColor = QStringLiteral("color");
const QString kNote = QStringLiteral("note");

// Adds nothing to OVRecord; it is the concrete type that ItemsTable creates.
class ItemRecord final : public OVRecord {
public:
    using OVRecord::OVRecord;
};

class ItemsTable final : public OVTable {
protected:
    // These names and types match the CREATE TABLE in RawItems, so both files hold the same
    // columns.
    void makeFieldSettings() override
    {
        setTableName(QStringLiteral("items"));
        setPrimaryKeyName(QStringLiteral("id"));
        addField(kLabel, QStringLiteral("varchar"));
        addField(kColor, QStringLiteral("string"));
        addField(kNote, QStringLiteral("text"));
    }
    std::shared_ptr<OVRecord> getNewRecordEvent() override
    {
        return std::make_shared<ItemRecord>(shared_from_this());
    }
    std::shared_ptr<OVRecord> getRecordEvent(int id) override
    {
        auto record = std::make_shared<ItemRecord>(shared_from_this());
        record->setId(id);
        return record;
    }
};

QString labelOf(int i)
{
    // Both paths store the same label for the same i, so their length totals can agree; i = 7
    // gives "Item 7 it's", 11 characters.
    return QStringLiteral("Item %1 it's").arg(i);
}

double secondsOf(const std::function<void()>& run)
{
    // steady_clock is monotonic, so a wall-clock change during a run cannot skew the time.
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Reads change nothing, so each is timed seven times and the best run counts.
double bestSecondsOf(const std::function<void()>& run)
{
    // The first run is a candidate too, for seven runs in all; runs of 12, 9 and 10 ms give 9.
    double best = secondsOf(run);
    for (int i = 1; i < 7; ++i)
        best = std::min(best, secondsOf(run));
    return best;
}

// The raw side: one connection with the same pragmas, statements prepared once.
class RawItems {
public:
    explicit RawItems(const QString& path)
    {
        if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
            throw std::runtime_error("cannot open the raw file");
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=FULL");
        // id INTEGER PRIMARY KEY aliases the rowid, so inserts into the empty table get ids 1, 2,
        // 3 and so on, which loadEach relies on.
        exec("CREATE TABLE items (id INTEGER PRIMARY KEY, label varchar, color string, note text)");
    }
    ~RawItems()
    {
        // sqlite3_finalize and sqlite3_close both accept null, so an object that never inserted
        // still shuts down.
        sqlite3_finalize(insertStatement);
        sqlite3_close(db);
    }

    void exec(const char* sql)
    {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        return statement;
    }
    static void bindText(sqlite3_stmt* statement, int index, const QString& text)
    {
        const QByteArray bytes = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because `bytes` is
        // destroyed when this returns, before the step runs.
        sqlite3_bind_text(statement, index, bytes.constData(), static_cast<int>(bytes.size()),
                          SQLITE_TRANSIENT);
    }
    static QString column(sqlite3_stmt* statement, int index)
    {
        // The text is fetched before the byte count, so the count describes that text; a NULL
        // column gives an empty string.
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, index)),
                                 sqlite3_column_bytes(statement, index));
    }

    void insert(int first, int last)
    {
        // Prepared on the first batch and kept for every later one, so the raw side pays for
        // preparation only once.
        if (!insertStatement)
            insertStatement = prepare("INSERT INTO items (label, color, note) VALUES (?, ?, ?)");
        sqlite3_stmt* statement = insertStatement;
        for (int i = first; i <= last; ++i) {
            bindText(statement, 1, labelOf(i));
            bindText(statement, 2, QStringLiteral("red"));
            bindText(statement, 3, QStringLiteral("a note"));
            if (sqlite3_step(statement) != SQLITE_DONE)
                throw std::runtime_error(sqlite3_errmsg(db));
            // Reset rewinds the statement; the bindings stay, but the next row overwrites all
            // three.
            sqlite3_reset(statement);
        }
    }
    qsizetype loadEach(int rows)
    {
        qsizetype total = 0;
        // Expects ids 1 to rows, all present; a missing row throws instead of being counted as
        // short.
        sqlite3_stmt* statement = prepare("SELECT label, color, note FROM items WHERE id = ? LIMIT 1");
        for (int i = 1; i <= rows; ++i) {
            sqlite3_bind_int(statement, 1, i);
            if (sqlite3_step(statement) != SQLITE_ROW)
                throw std::runtime_error("missing row");
            // Row 1 adds 11 + 3 + 6 = 20.
            total += column(statement, 0).size() + column(statement, 1).size() + column(statement, 2).size();
            sqlite3_reset(statement);
        }
        sqlite3_finalize(statement);
        return total;
    }
    qsizetype walk()
    {
        qsizetype total = 0;
        // With SELECT *, column 0 is id, so the text columns are 1 to 3, not 0 to 2 as in
        // loadEach.
        sqlite3_stmt* statement = prepare("SELECT * FROM items");
        while (sqlite3_step(statement) == SQLITE_ROW)
            total += column(statement, 1).size() + column(statement, 2).size() + column(statement, 3).size();
        sqlite3_finalize(statement);
        return total;
    }

private:
    sqlite3* db = nullptr;
    // Owned by this object and finalized in the destructor; it is null until the first insert.
    sqlite3_stmt* insertStatement = nullptr;
};

void report(const char* what, double record, double raw)
{
    // A ratio above 1 means the record layer was slower; 30 ms against 20 ms prints 1.50.
    std::printf("%-28s record %9.1f ms   raw %9.1f ms   ratio %5.2f\n", what, record * 1000, raw * 1000,
                record / raw);
}

} // namespace

int main(int argc, char* argv[])
{
    const benchprocess::Process<QCoreApplication> process(argc, argv);
    if (!process.isValid())
        return 1;
    // atoi yields 0 for a non-numeric argument; then no batch runs, every total stays 0, and the
    // ratios divide zero by zero.
    const int rows = argc > 1 ? std::atoi(argv[1]) : 10000;

    auto database = OVSQLiteDatabase::open(process.scratch() + QStringLiteral("/records.xdb"));
    auto items = std::make_shared<ItemsTable>();
    database->addTable(*items);
    RawItems raw(process.scratch() + QStringLiteral("/raw.xdb"));

    double recordInsert = 0;
    double rawInsert = 0;
    constexpr int kBatch = 500;
    // With 1200 rows the batches are 1-500, 501-1000 and 1001-1200, because min clamps the last
    // one.
    for (int first = 1; first <= rows; first += kBatch) {
        const int last = std::min(rows, first + kBatch - 1);
        recordInsert += secondsOf([&] {
            for (int i = first; i <= last; ++i) {
                auto item = items->getNewRecord();
                item->setField(kLabel, labelOf(i));
                item->setField(kColor, QStringLiteral("red"));
                item->setField(kNote, QStringLiteral("a note"));
                item->save();
            }
        });
        // The raw batch follows the record batch with the same ids, so both paths meet the same
        // disk state.
        rawInsert += secondsOf([&] { raw.insert(first, last); });
    }

    qsizetype recordTotal = 0;
    const double recordLoad = bestSecondsOf([&] {
        // Reset on every one of the seven runs, so only the last run's sum remains for the check.
        recordTotal = 0;
        for (int i = 1; i <= rows; ++i) {
            auto item = items->getRecord(i);
            recordTotal += item->field(kLabel).toString().size() + item->field(kColor).toString().size() +
                           item->field(kNote).toString().size();
        }
    });
    qsizetype rawTotal = 0;
    const double rawLoad = bestSecondsOf([&] { rawTotal = raw.loadEach(rows); });

    qsizetype setTotal = 0;
    const double recordWalk = bestSecondsOf([&] {
        setTotal = 0;
        auto set = items->query(QStringLiteral("select * from items"));
        for (; !set->eof(); set->moveNext())
            setTotal += set->field(kLabel).toString().size() + set->field(kColor).toString().size() +
                        set->field(kNote).toString().size();
    });
    qsizetype walkTotal = 0;
    const double rawWalk = bestSecondsOf([&] { walkTotal = raw.walk(); });

    // All three sums must be equal; otherwise nothing is reported and the exit code is 1.
    if (recordTotal != rawTotal || setTotal != walkTotal || recordTotal != setTotal) {
        std::fprintf(stderr, "the two paths read different data\n");
        return 1;
    }
    std::printf("%d rows, autocommit, WAL, synchronous=FULL\n", rows);
    report("insert (save / prepared)", recordInsert, rawInsert);
    report("load one by one", recordLoad, rawLoad);
    report("load as record set", recordWalk, rawWalk);
    return 0;
}
