#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace platform {

// The framework's record-set cursor over the rows of one SELECT. The rows are read in full
// when the query runs, so the cursor stays valid after the engine moves on, can move back to
// its first row and knows its row count. Every value comes back as text, except an SQL NULL,
// which comes back nil. Columns are found by name without regard to case, or by position
// from 0.
class SQLiteRecordSet final {
public:
    SQLiteRecordSet(QStringList columnNames, std::vector<QVariant> cells);

    int fieldCount() const { return static_cast<int>(m_columns.size()); }
    QString columnName(int index) const;
    // -1 when the query delivered no column of that name.
    int columnIndex(const QString& name) const;

    // The current row's value; nil past the last row, for a column the query did not
    // deliver, and for SQL NULL.
    QVariant field(const QString& name) const;
    QVariant field(int index) const;
    // The current row's value as text: empty for nil.
    QString text(int index) const { return field(index).toString(); }

    bool eof() const { return m_row >= m_rowCount; }
    void moveFirst() { m_row = 0; }
    void moveNext();
    int recordCount() const { return m_rowCount; }

private:
    QStringList m_columns;
    QHash<QString, int> m_folded;
    std::vector<QVariant> m_cells;
    int m_rowCount = 0;
    int m_row = 0;
};

} // namespace platform
