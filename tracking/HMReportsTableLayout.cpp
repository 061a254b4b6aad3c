/*
 * Sets the "reports" table's name, its primary key "id" and its eight typed columns, all within
 * this one makeFieldSettings override.
 */
#include "tracking/HMReportsTableLayout.h"

void HMReportsTableLayout::makeFieldSettings()
{
    setTableName(QStringLiteral("reports"));
    setPrimaryKeyName(QStringLiteral("id"));
    // Each addField pairs a column name with its storage type, given as text: "string", "integer",
    // "datetime" or "boolean".
    addField(QStringLiteral("name"), QStringLiteral("string"));
    addField(QStringLiteral("list_position"), QStringLiteral("integer"));
    addField(QStringLiteral("type"), QStringLiteral("integer"));
    addField(QStringLiteral("date_selection"), QStringLiteral("integer"));
    addField(QStringLiteral("start_date"), QStringLiteral("datetime"));
    addField(QStringLiteral("end_date"), QStringLiteral("datetime"));
    addField(QStringLiteral("show_notes"), QStringLiteral("boolean"));
    addField(QStringLiteral("notes"), QStringLiteral("string"));
}
