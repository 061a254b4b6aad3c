#include "platform/SQLiteRecordSet.h"

namespace platform {

SQLiteRecordSet::SQLiteRecordSet(QStringList columnNames, std::vector<QVariant> cells)
    : m_columns(std::move(columnNames)), m_cells(std::move(cells))
{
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
    if (eof() || index < 0 || index >= m_columns.size())
        return {};
    return m_cells[static_cast<size_t>(m_row) * m_columns.size() + index];
}

void SQLiteRecordSet::moveNext()
{
    if (m_row < m_rowCount)
        ++m_row;
}

} // namespace platform
