#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <deque>
#include <memory>
#include <vector>

namespace platform {

// The framework's record-set cursor over the rows of one SELECT. The rows are read in full
// when the query runs, so the cursor stays valid after the engine moves on, can move back to
// its first row and knows its row count. Every value comes back as text, except an SQL NULL,
// which comes back nil. Columns are found by name without regard to case, or by position
// from 0.
//
// The cells are kept as the engine's UTF-8 bytes and made texts when read, so a column that
// is never read costs no conversion. text() answers a null QString for SQL NULL; an empty
// text is never null.
class SQLiteRecordSet final {
public:
    // Where one cell's bytes lie; a negative size stands for SQL NULL.
    struct Cell {
        int chunk = 0;
        int start = 0;
        int size = -1;
    };

    // Collects the rows: cell bytes go into chunks of a fixed size, so a large result is
    // gathered without ever moving what it holds already.
    class Builder final {
    public:
        void appendCell(const char* bytes, int size);
        void appendNull() { m_cells.push_back(Cell{}); }
        std::shared_ptr<SQLiteRecordSet> finish(QStringList columnNames);

    private:
        std::vector<QByteArray> m_chunks;
        std::deque<Cell> m_cells;
    };

    SQLiteRecordSet(QStringList columnNames, std::vector<QByteArray> chunks, std::deque<Cell> cells);

    int fieldCount() const { return static_cast<int>(m_columns.size()); }
    QString columnName(int index) const;
    // -1 when the query delivered no column of that name.
    int columnIndex(const QString& name) const;

    // The current row's value; nil past the last row, for a column the query did not
    // deliver, and for SQL NULL.
    QVariant field(const QString& name) const;
    QVariant field(int index) const;
    // The current row's value as text: null for nil.
    QString text(int index) const;
    // The same as the engine's UTF-8 bytes, kept by the record set: null for nil. A number is
    // read from them without making a text.
    QByteArrayView bytes(int index) const;

    bool eof() const { return m_row >= m_rowCount; }
    void moveFirst() { m_row = 0; }
    void moveNext();
    int recordCount() const { return m_rowCount; }

private:
    QStringList m_columns;
    QHash<QString, int> m_folded;
    std::vector<QByteArray> m_chunks;
    std::deque<Cell> m_cells;
    int m_rowCount = 0;
    int m_row = 0;
};

} // namespace platform
