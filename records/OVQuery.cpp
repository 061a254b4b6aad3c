/*
 * Builds the SELECT text for the equality conditions held in myParams, after each condition column
 * has passed the table's column check.
 */
#include "records/OVQuery.h"

#include "records/OVDatabase.h"
#include "records/OVTable.h"

#include "platform/RuntimeException.h"

OVQuery::OVQuery() = default;

OVQuery::~OVQuery() = default;

void OVQuery::setWhere(const QString& column, const QVariant& value)
{
    myParams.setValue(column, value);
}

// The condition columns enter the text bare, so each must be one of the table's own.
QString OVQuery::queryString(OVTable& table) const
{
    for (const QString& column : myParams.keys())
        table.checkColumn(column);
    return QStringLiteral("SELECT * FROM %1 WHERE %2")
        .arg(table.tableName(), generateWhereClause(platform::deref(table.db.get(), "database")));
}

QString OVQuery::generateWhereClause(OVDatabase& database) const
{
    QString clause;
    // Conditions are joined with " AND " in myParams order, each value in the database's string
    // form within single quotes, for example name = '…' AND age = '…'.
    for (int i = 0; i < myParams.count(); ++i) {
        if (!clause.isEmpty())
            clause += QLatin1String(" AND ");
        clause += myParams.key(i) + QLatin1String(" = '") + database.asString(myParams.valueAt(i)) + QLatin1Char('\'');
    }
    return clause;
}
