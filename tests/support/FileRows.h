#pragma once

#include "platform/SQLiteDatabase.h"
#include "platform/SQLiteRecordSet.h"

#include <QList>
#include <QStringList>
#include <gtest/gtest.h>

namespace testsupport {

// Rows of a SELECT read from a data file through a connection of their own: what the file
// holds, not what a record object believes. SQL NULL shows as "<SQL NULL>".
inline QList<QStringList> fileRows(const QString& databasePath, const QString& select)
{
    platform::SQLiteDatabase reader;
    reader.setDatabaseFile(databasePath);
    EXPECT_TRUE(reader.connect()) << reader.errorMessage().toStdString();
    QList<QStringList> rows;
    const auto cursor = reader.sqlSelect(select);
    EXPECT_TRUE(cursor) << reader.errorMessage().toStdString();
    for (; cursor && !cursor->eof(); cursor->moveNext()) {
        QStringList row;
        for (int i = 0; i < cursor->fieldCount(); ++i)
            row.append(cursor->field(i).isValid() ? cursor->text(i) : QStringLiteral("<SQL NULL>"));
        rows.append(row);
    }
    return rows;
}

} // namespace testsupport
