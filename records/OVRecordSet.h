#pragma once

#include "platform/TextDictionary.h"
#include "records/OVRecord.h"

#include <QMap>
#include <memory>

namespace platform {
class SQLiteRecordSet;
}

// The rows of one SELECT, read through the record's interface for the current row. A table's
// query makes one and binds it to the table; rows become full records through record().
class OVRecordSet : public OVRecord {
public:
    explicit OVRecordSet(std::shared_ptr<platform::SQLiteRecordSet> cursor);
    ~OVRecordSet() override;

    // The current row's value of the named column (texts decoded); nil past the last row and
    // for a column the query did not deliver.
    QVariant field(const QString& name) override;
    // Where the named column stands in the rows (-1 when the query gave none), and the current
    // row's value there read as field reads it: a walk over many rows finds each name once.
    int columnIndex(const QString& name) const;
    QVariant fieldAt(int index) const;
    // The same as text: null for nil.
    QString textAt(int index) const;
    // The current row's value there as stored, in UTF-8, without decoding: for a column that
    // holds numbers, which are read from it without making a text. Null for nil; valid while
    // the record set lives.
    QByteArrayView bytesAt(int index) const;
    // Does nothing: a record set holds no values.
    void setField(const QString& name, const QVariant& value) override;
    bool exists() override { return true; }
    // The current row's key; 0 when the row has none.
    int id() override;

    // The full record of the current row, made by the table and read afresh.
    virtual std::shared_ptr<OVRecord> record();
    // Every column of the current row as the cursor gives it (texts in stored form).
    virtual platform::TextDictionary values();
    // The rows from the current one to the end grouped by key: each key maps to its first
    // row's values, in which the named column holds an OVArrayObject (as
    // std::shared_ptr<OVArrayObject>) of that column's values from every row of the key, in
    // cursor order. Leaves the cursor past its last row.
    virtual QMap<int, platform::TextDictionary> group_concat(const QString& name);
    virtual void moveFirst();
    virtual void moveNext();
    virtual int recordCount();
    // Whether the cursor stands past its last row.
    bool eof() const;

protected:
    std::shared_ptr<platform::SQLiteRecordSet> myRecordSet;
};
