/*
 * Builds and reads the record set. appendCell packs each cell's bytes into large chunks and notes
 * where they lie, and finish hands the chunks and cell positions to the record set. The readers
 * then turn the current row's cell back into bytes, text or a variant. Cells are stored row after
 * row.
 */
#include "platform/SQLiteRecordSet.h"

namespace platform {

namespace {
constexpr int kChunkSize = 32 * 1024;
}

void SQLiteRecordSet::Builder::appendCell(const char* bytes, int size)
{
    // A cell that would overflow the last chunk's capacity starts a new chunk, reserved to at
    // least kChunkSize, so appends never reallocate and bytes already placed never move; a
    // 40000-byte cell gets a chunk of 40000.
    if (m_chunks.empty() || m_chunks.back().size() + size > m_chunks.back().capacity()) {
        m_chunks.emplace_back();
        m_chunks.back().reserve(std::max(kChunkSize, size));
    }
    QByteArray& chunk = m_chunks.back();
    m_cells.push_back(Cell{static_cast<int>(m_chunks.size() - 1), static_cast<int>(chunk.size()), size});
    chunk.append(bytes, size);
}

std::shared_ptr<SQLiteRecordSet> SQLiteRecordSet::Builder::finish(QStringList columnNames)
{
    return std::make_shared<SQLiteRecordSet>(std::move(columnNames), std::move(m_chunks), std::move(m_cells));
}

SQLiteRecordSet::SQLiteRecordSet(QStringList columnNames, std::vector<QByteArray> chunks,
                                 std::deque<Cell> cells)
    : m_columns(std::move(columnNames)), m_chunks(std::move(chunks)), m_cells(std::move(cells))
{
    // Whole rows only: the cell count divided by the column count, and no rows when there are no
    // columns.
    m_rowCount = m_columns.isEmpty() ? 0 : static_cast<int>(m_cells.size() / m_columns.size());
    // The first of two columns with one name wins, as a lookup by name finds it.
    for (int i = static_cast<int>(m_columns.size()) - 1; i >= 0; --i)
        m_folded.insert(m_columns[i].toCaseFolded(), i);
}

QString SQLiteRecordSet::columnName(int index) const
{
    return index >= 0 && index < m_columns.size() ? m_columns[index] : QString();
}

int SQLiteRecordSet::columnIndex(const QString& name) const
{
    // Callers mostly spell a column as the query did; only then fold the case.
    const int exact = static_cast<int>(m_columns.indexOf(name));
    if (exact >= 0)
        return exact;
    return m_folded.value(name.toCaseFolded(), -1);
}

QVariant SQLiteRecordSet::field(const QString& name) const
{
    return field(columnIndex(name));
}

QVariant SQLiteRecordSet::field(int index) const
{
    const QString cell = text(index);
    return cell.isNull() ? QVariant() : QVariant(cell);
}

QString SQLiteRecordSet::text(int index) const
{
    const QByteArrayView cell = bytes(index);
    if (cell.isNull())
        return {};
    // An empty cell is answered as an empty, non-null string, so only SQL NULL gives a null
    // QString.
    if (cell.isEmpty())
        return QStringLiteral("");
    return QString::fromUtf8(cell);
}

QByteArrayView SQLiteRecordSet::bytes(int index) const
{
    if (eof() || index < 0 || index >= m_columns.size())
        return {};
    // Row-major: with 3 columns, row 2, column 1 is cell 2*3+1 = 7.
    const Cell& cell = m_cells[static_cast<size_t>(m_row) * m_columns.size() + index];
    if (cell.size < 0)
        return {};
    // Never null, also when empty: a null view stands for nil.
    return QByteArrayView(m_chunks[cell.chunk].constData() + cell.start, cell.size);
}

void SQLiteRecordSet::moveNext()
{
    // Stops at the row count, so eof() stays true however often this is called past the end.
    if (m_row < m_rowCount)
        ++m_row;
}

} // namespace platform
