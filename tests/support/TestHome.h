#pragma once

#include <QDir>
#include <QString>

namespace testsupport {

// The temporary folder that this test process runs in; HOURMARK_HOME and the XDG folders
// all lie below it.
QDir temporaryRoot();
// A fresh, empty folder below the temporary root.
QString makeScratchFolder(const QString& name);
// Writes a whole file, creating its folder.
void writeFile(const QString& path, const QByteArray& content);
QByteArray readFile(const QString& path);

} // namespace testsupport
