#pragma once

#include "records/OVRecordSet.h"
#include "records/OVTableIO.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

class OVDatabase;

// A table of the data file. Each product table class is final, declares its columns (and
// the indexes its queries need) in makeFieldSettings, and calls attachToDataFile at the end
// of its constructor, where the class is complete and its hooks answer.
class HMTable : public OVTableIO {
protected:
    HMTable() = default;

    // No record cache; binds the table to Models::Database, creating the table and its
    // indexes when the file lacks them. Raises NilObjectException when the data file could
    // not be opened.
    void attachToDataFile();

    // A new record of the record class, bound to this table, without a row.
    template <typename Record> std::shared_ptr<OVRecord> newRecordOf()
    {
        return std::make_shared<Record>(shared_from_this());
    }
    // The record of the stored row with that id, read from the file.
    template <typename Record> std::shared_ptr<OVRecord> storedRecordOf(int id)
    {
        auto record = std::make_shared<Record>(shared_from_this());
        record->setId(id);
        return record;
    }
};

// Queries written by hand. Ids enter the text as decimal digits; texts only through the
// database's literal function.
namespace HMTableQueries {

// The value as one quoted SQL literal by the database's value-literal rule: 'O''Brien'.
QString quoted(OVDatabase& database, const QVariant& value);
// A LIKE test of the column against "starts with prefix": the prefix's own "%", "_" and
// escape character match only themselves.
QString startsWith(OVDatabase& database, const QString& column, const QString& prefix);

// The full record of every row of the record set, as the record class, in the order of the
// rows; none for a null set. Rows whose record is of another class are skipped.
template <typename Record> QList<std::shared_ptr<Record>> records(const std::shared_ptr<OVRecordSet>& rows);

// The full record of the first row, or null when there is none.
template <typename Record> std::shared_ptr<Record> firstRecord(const std::shared_ptr<OVRecordSet>& rows);

// Whether the record set has a row.
bool hasRow(const std::shared_ptr<OVRecordSet>& rows);

} // namespace HMTableQueries

template <typename Record>
QList<std::shared_ptr<Record>> HMTableQueries::records(const std::shared_ptr<OVRecordSet>& rows)
{
    QList<std::shared_ptr<Record>> result;
    if (!rows)
        return result;
    for (; !rows->eof(); rows->moveNext()) {
        if (auto record = std::dynamic_pointer_cast<Record>(rows->record()))
            result.append(std::move(record));
    }
    return result;
}

template <typename Record>
std::shared_ptr<Record> HMTableQueries::firstRecord(const std::shared_ptr<OVRecordSet>& rows)
{
    if (!hasRow(rows))
        return nullptr;
    return std::dynamic_pointer_cast<Record>(rows->record());
}
