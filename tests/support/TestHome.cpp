/*
 * Keeps the process's temporary root in one process-wide string, which the test main sets for each
 * test, and builds scratch folders and whole-file reads and writes below it.
 */
#include "support/TestHome.h"

#include <QFile>
#include <QFileInfo>

namespace testsupport {

namespace {
QString& rootPath()
{
    static QString path;
    return path;
}
} // namespace

void setTemporaryRoot(const QString& path)
{
    rootPath() = path;
}

QDir temporaryRoot()
{
    return QDir(rootPath());
}

QString makeScratchFolder(const QString& name)
{
    QDir root = temporaryRoot();
    const QString path = root.filePath(QStringLiteral("scratch/") + name);
    // Removed first, so a name used twice still gives an empty folder.
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write test file %s", qPrintable(path));
    file.write(content);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace testsupport
