// Speed of the query list box: loading 10,000 rows and following one changed record.
//
// Run:   scripts/build --bench && build-bench/bench/editors/bench_editors [rows] [rounds]
//
// A data file holds a table of `rows` people (name, city, age; 10,000 unless given). Each
// round, in turn:
//   - showAll of an OVQueryListbox with the columns "name,city,age": the SELECT through the
//     record layer, one row per record with its id, every cell filled, every event raised;
//   - the floor: the same SELECT through sqlite3_prepare_v2 / step on a connection of its
//     own, each row a QTreeWidgetItem with the three texts and the id added to a bare
//     QTreeWidget of three columns.
// Both lists are shown (offscreen) and emptied before each load. It prints the median of the
// rounds for both and their ratio (the aim is at most 2). Then it times one "RecordChanged"
// for the last of the rows: the list's handling alone (find the row, rewrite the cell), and
// the whole save of the record that sends it.

#include "bench/BenchProcess.h"
#include "bench/BenchTiming.h"
#include "core/OVEvent.h"
#include "editors/OVQueryListbox.h"
#include "platform/GuiApplication.h"
#include "records/OVModel.h"
#include "records/OVRecordIO.h"
#include "records/OVSQLiteDatabase.h"
#include "records/OVTableIO.h"

#include <QApplication>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

class PeopleTable final : public OVTableIO {
protected:
    void makeFieldSettings() override
    {
        setTableName(QStringLiteral("people"));
        setPrimaryKeyName(QStringLiteral("id"));
        addField(QStringLiteral("name"), QStringLiteral("varchar"));
        addField(QStringLiteral("city"), QStringLiteral("varchar"));
        addField(QStringLiteral("age"), QStringLiteral("integer"));
    }
    std::shared_ptr<OVRecord> getNewRecordEvent() override
    {
        return std::make_shared<OVRecordIO>(shared_from_this());
    }
    std::shared_ptr<OVRecord> getRecordEvent(int id) override
    {
        auto record = std::make_shared<OVRecordIO>(shared_from_this());
        record->setId(id);
        return record;
    }
};

using namespace benchtiming;

void fillFile(const QString& path, int rows)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO people (name, city, age) VALUES (?, ?, ?)", -1, &insert, nullptr);
    for (int i = 0; i < rows; ++i) {
        const QByteArray name = QStringLiteral("Person %1").arg(i).toUtf8();
        const QByteArray city = QStringLiteral("City %1").arg(i % 97).toUtf8();
        sqlite3_bind_text(insert, 1, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, city.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 3, 20 + i % 60);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

double loadBare(sqlite3* db, QTreeWidget& tree)
{
    tree.clear();
    const auto start = Clock::now();
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "Select name,city,age,id from people", -1, &select, nullptr);
    while (sqlite3_step(select) == SQLITE_ROW) {
        QStringList texts;
        for (int column = 0; column < 3; ++column)
            texts.append(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, column))));
        auto* item = new QTreeWidgetItem(texts);
        item->setData(0, Qt::UserRole, sqlite3_column_int(select, 3));
        tree.addTopLevelItem(item);
    }
    sqlite3_finalize(select);
    QApplication::processEvents();
    return msSince(start);
}

double loadList(OVQueryListbox& list)
{
    const auto start = Clock::now();
    list.showAll();
    QApplication::processEvents();
    return msSince(start);
}

} // namespace

int main(int argc, char* argv[])
{
    const benchprocess::Process<platform::GuiApplication> process(argc, argv);
    if (!process.isValid())
        return 1;
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 9;

    const QString path = process.scratch() + QStringLiteral("/bench.xdb");
    auto database = OVSQLiteDatabase::open(path);
    auto model = std::make_shared<OVModel>();
    auto table = std::make_shared<PeopleTable>();
    database->addTable(*table);
    model->setIo(table);
    fillFile(path, rows);

    QWidget window;
    window.resize(900, 500);
    auto* list = new OVQueryListbox(&window);
    list->setObjectName(QStringLiteral("benchlist"));
    list->setColumnCount(3);
    list->setHasHeading(true);
    list->setGeometry(0, 0, 440, 500);
    list->columnNames = QStringLiteral("name,city,age");
    list->editorHandlers.Open = [list, model] { list->setModel(model); };
    auto* bare = new QTreeWidget(&window);
    bare->setColumnCount(3);
    bare->setGeometry(450, 0, 440, 500);
    window.show();
    QApplication::processEvents();

    sqlite3* raw = nullptr;
    sqlite3_open(path.toUtf8().constData(), &raw);

    std::vector<double> listTimes;
    std::vector<double> bareTimes;
    loadList(*list);
    loadBare(raw, *bare);
    for (int round = 0; round < rounds; ++round) {
        listTimes.push_back(loadList(*list));
        bareTimes.push_back(loadBare(raw, *bare));
    }
    sqlite3_close(raw);
    const double listMedian = median(listTimes);
    const double bareMedian = median(bareTimes);
    std::printf("showAll of %d rows (3 columns), median of %d rounds:\n", list->listCount(), rounds);
    std::printf("  OVQueryListbox          %8.1f ms\n", listMedian);
    std::printf("  sqlite3 + QTreeWidget   %8.1f ms\n", bareMedian);
    std::printf("  ratio                   %8.2f x\n", listMedian / bareMedian);

    // One record change for the last row, as the model announces it.
    const int lastID = list->IDofRow(list->listCount() - 1);
    std::vector<double> handling;
    std::vector<double> saving;
    for (int i = 0; i < 101; ++i) {
        platform::TextDictionary changed;
        changed.setValue(QStringLiteral("city"), QStringLiteral("Moved %1").arg(i));
        OVEvent event(OVRecordIO::kRecordChanged);
        event.addNamedParameter(OVRecordIO::kRecordIDParameter, lastID);
        event.addNamedParameter(OVRecordIO::kChangedFieldsParameter, QVariant::fromValue(changed));
        auto start = Clock::now();
        list->handleOVEvent(event, model.get());
        handling.push_back(msSince(start));
    }
    for (int i = 0; i < 21; ++i) {
        auto record = OVRecordIO::fromVariant(model->OVValue(lastID));
        record->setField(QStringLiteral("city"), QStringLiteral("Saved %1").arg(i));
        const auto start = Clock::now();
        record->save();
        saving.push_back(msSince(start));
    }
    std::printf("\"RecordChanged\" for the last of %d rows:\n", list->listCount());
    std::printf("  the list's handling     %8.3f ms (median of 101)\n", median(handling));
    std::printf("  the record's whole save %8.3f ms (median of 21, UPDATE with FULL sync included)\n",
                median(saving));
    std::printf("  the row now reads       %s\n", qPrintable(list->cell(list->listCount() - 1, 1)));
    return 0;
}
