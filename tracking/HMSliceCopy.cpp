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
    OVDatabase& database = databaseOf(table);
    QStringList names{table.primaryKeyName()};
    QStringList values{HMTableQueries::quoted(database, keyOf(table, row))};
    // Only the declared columns name anything in the statement.
    const TextDictionary& declared = table.fieldNamesAndTypes();
    for (int i = 0; i < declared.count(); ++i) {
        names.append(declared.key(i));
        values.append(HMTableQueries::quoted(database, row.lookup(declared.key(i))));
    }
    database.dbSQLExecute(
        QStringLiteral("insert into %1 (%2) values (%3)")
            .arg(table.tableName(), names.join(QLatin1Char(',')), values.join(QLatin1Char(','))));
    database.raiseOnEngineError();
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

// The row of the table with the key, or none.
const TextDictionary* withKey(OVTable& table, const QList<TextDictionary>& rows, int key)
{
    for (const TextDictionary& row : rows) {
        if (keyOf(table, row) == key)
            return &row;
    }
    return nullptr;
}

// The rows of a slice once the copy to is put back over the copy from: a row the two agree on
// (alike in both, or in neither) stays as it stands now; one they differ on becomes as to has
// it, or goes.
QList<TextDictionary> mergedRows(OVTable& table, const QList<TextDictionary>& now,
                                 const QList<TextDictionary>& to, const QList<TextDictionary>& from)
{
    QList<int> keys;
    for (const auto* rows : {&now, &to}) {
        for (const TextDictionary& row : *rows) {
            if (!keys.contains(keyOf(table, row)))
                keys.append(keyOf(table, row));
        }
    }
    QList<TextDictionary> merged;
    for (const int key : std::as_const(keys)) {
        const TextDictionary* wanted = withKey(table, to, key);
        const TextDictionary* was = withKey(table, from, key);
        const bool agreed = wanted && was ? *wanted == *was : wanted == was;
        if (const TextDictionary* kept = agreed ? withKey(table, now, key) : wanted)
            merged.append(*kept);
    }
    return merged;
}

// A link that comes back is left out where the slice has its tag linked again since: one link
// per tag, the one that stands.
QList<TextDictionary> oneLinkPerTag(const QList<TextDictionary>& links)
{
    QSet<int> tags;
    QList<TextDictionary> kept;
    for (const TextDictionary& link : links) {
        const int tag = link.lookup(QStringLiteral("tag_id")).toInt();
        if (tags.contains(tag))
            continue;
        tags.insert(tag);
        kept.append(link);
    }
    return kept;
}

// The slice's row as it stands, but for the columns the two copies differ in, as to has them.
TextDictionary mergedRow(OVTable& table, OVRecordIO& now, const TextDictionary& to,
                         const TextDictionary& from)
{
    TextDictionary merged;
    const TextDictionary& declared = table.fieldNamesAndTypes();
    for (int i = 0; i < declared.count(); ++i) {
        const QString& column = declared.key(i);
        const QVariant wanted = to.lookup(column);
        merged.setValue(column,
                        wanted.toString() == from.lookup(column).toString() ? now.field(column) : wanted);
    }
    return merged;
}

bool linkKept(const TextDictionary& link)
{
    return tagStored(link.lookup(QStringLiteral("tag_id")).toInt());
}

// A stop as stored while the slice has none.
bool unstopped(const QString& stop)
{
    return stop.isEmpty() || stop == QLatin1String("NULL");
}

bool holdsNote(int sliceID)
{
    const QList<TextDictionary> notes = rowsWith(*Models::TimeSliceNotes()->Table(), kSliceColumn, sliceID);
    return std::any_of(notes.cbegin(), notes.cend(), [](const TextDictionary& row) {
        return !row.lookup(QStringLiteral("notes")).toString().isEmpty();
    });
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
    return copy;
}

HMSliceCopy HMSliceCopy::absent(int sliceID)
{
    return HMSliceCopy(sliceID);
}

bool HMSliceCopy::stopped() const
{
    return mySlice && !unstopped(mySlice->lookup(kStopColumn).toString());
}

QString HMSliceCopy::notes() const
{
    return myNotes.isEmpty() ? QString() : myNotes.constFirst().lookup(QStringLiteral("notes")).toString();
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

void HMSliceCopy::putBackOver(const HMSliceCopy& from, bool keepNoted, bool keepRun) const
{
    const auto slices = Models::TimeSlicesModel()->Table();
    const std::shared_ptr<HMTimeSliceRecord> now = slices->StoredSlice(myID);
    const auto links = Models::TimeTagsModel()->Table();
    if (keepRun && mySlice && !stopped() && !from.mySlice) {
        throw OVError(
            QStringLiteral("The time slice %1 cannot be tracked again: another slice has been tracked since.")
                .arg(myID),
            false);
    }
    if (!mySlice && from.mySlice && now &&
        ((keepRun && unstopped(now->field(kStopColumn).toString())) || (keepNoted && holdsNote(myID)))) {
        // Typed text is never thrown away with a slice: the note stays, and so does the slice
        // it belongs to, without the tags from gave it. Nor does a slice that runs for another
        // change go.
        putBackRows(*links, myID, mergedRows(*links, rowsWith(*links, kSliceColumn, myID), {}, from.myLinks),
                    linkKept);
        return;
    }
    if (!mySlice || !from.mySlice) {
        if (mySlice || from.mySlice)
            putBack();
        return;
    }
    // Deleted since by someone else: it stays deleted.
    if (!now)
        return;
    const auto notes = Models::TimeSliceNotes()->Table();
    putBackRows(
        *links, myID,
        oneLinkPerTag(mergedRows(*links, rowsWith(*links, kSliceColumn, myID), myLinks, from.myLinks)),
        linkKept);
    putBackRows(*notes, myID, mergedRows(*notes, rowsWith(*notes, kSliceColumn, myID), myNotes, from.myNotes),
                [](const TextDictionary&) { return true; });
    TextDictionary row = mergedRow(*slices, *now, *mySlice, *from.mySlice);
    if (keepRun) {
        for (const QString& column : {kStopColumn, QStringLiteral("elapsed_time")})
            row.setValue(column, now->field(column));
    }
    rewriteRow(*slices, *now, row);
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
