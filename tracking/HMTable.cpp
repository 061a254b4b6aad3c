/*
 * Binds product tables to the shared data file and builds hand-written SQL fragments: values go
 * through the database's own quoting, LIKE prefixes escape their wildcards, and record sets are
 * tested for a row.
 */
#include "tracking/HMTable.h"

#include "platform/RuntimeException.h"
#include "records/OVDatabase.h"
#include "tracking/Models.h"

void HMTable::attachToDataFile()
{
    cacheMode = 0;
    const std::shared_ptr<OVDatabase> database = Models::Database();
    platform::deref(database.get(), "database").addTable(*this);
}

namespace HMTableQueries {

QString quoted(OVDatabase& database, const QVariant& value)
{
    return QLatin1Char('\'') + database.asString(value) + QLatin1Char('\'');
}

QString startsWith(OVDatabase& database, const QString& column, const QString& prefix)
{
    // The user's text is matched as typed: its wildcards are escaped, then the one "%" of
    // "starts with" is added.
    QString escaped;
    escaped.reserve(prefix.size() + 1);
    // For the prefix "a_b%" the loop gives "a\_b\%", and the last step makes it "a\_b\%%", so only
    // the final "%" acts as a wildcard.
    for (const QChar c : prefix) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    escaped += QLatin1Char('%');
    return column + QStringLiteral(" LIKE ") + quoted(database, escaped) + QStringLiteral(" ESCAPE '\\'");
}

bool hasRow(const std::shared_ptr<OVRecordSet>& rows)
{
    return rows && !rows->eof();
}

} // namespace HMTableQueries
