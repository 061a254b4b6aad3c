#include "tracking/HMSliceCopy.h"

#include "core/OVException.h"
#include "platform/RuntimeException.h"
#include "records/OVDatabase.h"
#include "records/OVRecordIO.h"
#include "records/OVRecordSet.h"
#include "tracking/HMTable.h"
#include "tracking/HMTagsModel.h"
#include "tracking/HMTagsTable.h"
#include "tracking/HMTimeSliceRecord.h"
#include "tracking/HMTimeSlicesModel.h"
#include "tracking/HMTimeSlicesTable.h"
#include "tracking/HMTimeTagsModel.h"
#include "tracking/HMTimeTagsTable.h"
#include "tracking/Models.h"
#include "tracking/TimeSliceNotesModel.h"
#include "tracking/TimeSliceNotesTable.h"

#include <QSet>
#include <QStringList>
#include <algorithm>
#include <functional>

using platform::TextDictionary;

namespace {

const QString kSliceColumn = QStringLiteral("time_slice_id");
const QString kStopColumn = QStringLiteral("stop_time");

OVDatabase& databaseOf(OVTable& table)
{
    return platform::deref(table.db.get(), "database");
}

int keyOf(OVTable& table, const TextDictionary& row)
{
    return row.lookup(table.primaryKeyName()).toInt();
}

// Every row of the table whose column holds the id, as stored.
QList<TextDictionary> rowsWith(OVTable& table, const QString& column, int id)
{
    const std::shared_ptr<OVRecordSet> rows =
        table.query(QStringLiteral("select * from %1 where %2 = %3")
                        .arg(table.tableName(), column, HMTableQueries::quoted(databaseOf(table), id)));
    // An unreadable file must never pass for a slice without rows.
    if (!rows)
        databaseOf(table).raiseOnEngineError();
    QList<TextDictionary> found;
    for (; rows && !rows->eof(); rows->moveNext())
        found.append(rows->values());
    return found;
}

std::shared_ptr<OVRecordIO> recordOf(OVTable& table, int id)
{
    return std::dynamic_pointer_cast<OVRecordIO>(table.getRecord(id));
}

// Writes the row under its old key, which no other row can have taken (keys only grow), and
// announces it as a save announces an insert.
void insertRow(OVTable& table, const TextDictionary& row)
{
    table.insertUnderKey(keyOf(table, row), [&row](const QString& column) { return row.lookup(column); });
    platform::deref(recordOf(table, keyOf(table, row)).get(), "record").announceInserted();
}

// Gives the stored row the copied values, in the order the columns are declared (a slice
// works out its elapsed time from its times, and the copied elapsed time comes after them).
void rewriteRow(OVTable& table, OVRecordIO& record, const TextDictionary& row)
{
    bool changed = false;
    const TextDictionary& declared = table.fieldNamesAndTypes();
    for (int i = 0; i < declared.count(); ++i) {
        const QString& column = declared.key(i);
        const QVariant copied = row.lookup(column);
        if (record.field(column).toString() == copied.toString())
            continue;
        record.setField(column, copied);
        changed = true;
    }
    if (changed)
        record.save();
}

bool tagStored(int tagID)
{
    return Models::TagsModel()->Table()->storedTag(tagID) != nullptr;
}

// The rows of the slice in the table become the copied ones: rows not copied go, copied rows
// missing come back (when keep allows), and copied rows stored come back to their values.
void putBackRows(OVTable& table, int sliceID, const QList<TextDictionary>& copied,
                 const std::function<bool(const TextDictionary&)>& keep)
{
    QSet<int> copiedKeys;
    for (const TextDictionary& row : copied)
        copiedKeys.insert(keyOf(table, row));
    QSet<int> storedKeys;
    for (const TextDictionary& row : rowsWith(table, kSliceColumn, sliceID)) {
        const int key = keyOf(table, row);
        if (copiedKeys.contains(key))
            storedKeys.insert(key);
        else if (const auto record = recordOf(table, key))
            record->deleteRecord();
    }
    for (const TextDictionary& row : copied) {
        const int key = keyOf(table, row);
        if (storedKeys.contains(key)) {
            rewriteRow(table, platform::deref(recordOf(table, key).get(), "record"), row);
        } else if (keep(row)) {
            insertRow(table, row);
        }
    }
}

bool linkKept(const TextDictionary& link)
{
    return tagStored(link.lookup(QStringLiteral("tag_id")).toInt());
}

} // namespace

HMSliceCopy HMSliceCopy::of(int sliceID)
{
    HMSliceCopy copy(sliceID);
    const auto slices = Models::TimeSlicesModel()->Table();
    const QList<TextDictionary> row = rowsWith(*slices, slices->primaryKeyName(), sliceID);
    if (row.isEmpty())
        return copy;
    copy.mySlice = row.constFirst();
    copy.myLinks = rowsWith(*Models::TimeTagsModel()->Table(), kSliceColumn, sliceID);
    copy.myNotes = rowsWith(*Models::TimeSliceNotes()->Table(), kSliceColumn, sliceID);
    if (const auto slice = slices->StoredSlice(sliceID))
        copy.myTags = slice->Tags();
    return copy;
}

HMSliceCopy HMSliceCopy::absent(int sliceID)
{
    return HMSliceCopy(sliceID);
}

bool HMSliceCopy::stopped() const
{
    const QString stop = mySlice ? mySlice->lookup(kStopColumn).toString() : QString();
    return !stop.isEmpty() && stop != QLatin1String("NULL");
}

QString HMSliceCopy::notes() const
{
    return myNotes.isEmpty() ? QString() : myNotes.constFirst().lookup(QStringLiteral("notes")).toString();
}

QVariant HMSliceCopy::storedField(const QString& column) const
{
    return mySlice ? mySlice->lookup(column) : QVariant();
}

QList<SliceTimes::Moments> HMSliceCopy::readings() const
{
    if (!mySlice)
        return {SliceTimes::Moments()};
    return SliceTimes::readings(mySlice->lookup(QStringLiteral("start_time")), mySlice->lookup(kStopColumn),
                                mySlice->lookup(QStringLiteral("elapsed_time")));
}

void HMSliceCopy::putBack() const
{
    const auto slices = Models::TimeSlicesModel()->Table();
    const std::shared_ptr<HMTimeSliceRecord> now = slices->StoredSlice(myID);
    if (!mySlice) {
        if (now)
            now->deleteRecord();
        return;
    }
    // The links and the notes first: a list that shows the slice again when its row comes
    // back reads its description then, once.
    putBackRows(*Models::TimeTagsModel()->Table(), myID, myLinks, linkKept);
    putBackRows(*Models::TimeSliceNotes()->Table(), myID, myNotes,
                [](const TextDictionary&) { return true; });
    if (now)
        rewriteRow(*slices, *now, *mySlice);
    else
        insertRow(*slices, *mySlice);
}

void HMSliceCopy::endAtStart(int sliceID)
{
    const auto slices = Models::TimeSlicesModel()->Table();
    const std::shared_ptr<HMTimeSliceRecord> now = slices->StoredSlice(sliceID);
    if (!now)
        return;
    TextDictionary row;
    const TextDictionary& declared = slices->fieldNamesAndTypes();
    for (int i = 0; i < declared.count(); ++i)
        row.setValue(declared.key(i), now->field(declared.key(i)));
    row.setValue(kStopColumn, now->field(QStringLiteral("start_time")));
    row.setValue(QStringLiteral("elapsed_time"), 0);
    rewriteRow(*slices, *now, row);
}
