#pragma once

#include <QString>

// Table, column and index names enter SQL text bare, so the record layer writes only plain
// names: a letter or "_", then letters, digits and "_".
namespace SQLNames {

bool isPlain(const QString& name);
// The name itself; raises OVDatabaseException when it is not plain.
const QString& check(const QString& name);

} // namespace SQLNames
