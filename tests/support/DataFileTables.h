#pragma once

#include "support/FileRows.h"

#include <QStringList>

namespace testsupport {

// The tables of a data file, whatever made it: the program, the starter database's tool or
// a floor's tests standing without the floors above.
inline const QStringList kDataFileTables = {QStringLiteral("report_tags"), QStringLiteral("reports"),
                                            QStringLiteral("tags"),        QStringLiteral("time_slice_notes"),
                                            QStringLiteral("time_slices"), QStringLiteral("time_tags"),
                                            QStringLiteral("view_items"),  QStringLiteral("views")};

// What the file holds of the given type ("table", "index") by name, the engine's own left out.
inline QStringList schemaNames(const QString& databasePath, const QString& type)
{
    QStringList names;
    const QList<QStringList> rows =
        fileRows(databasePath, QStringLiteral("select name from sqlite_master where type = '%1' and name not "
                                              "like 'sqlite%' order by name")
                                   .arg(type));
    for (const QStringList& row : rows)
        names.append(row.value(0));
    return names;
}

} // namespace testsupport
