/*
 * Keeps a file that cannot be read out of the way, under a dated "(damaged …)" name in its own
 * folder. The constructor picks that name once. keep() either adds the name as a second hard link
 * to a regular file, or renames whatever stands at the path, and remembers which it did so that
 * putBack() can undo the right one. moveAside() always renames, and returns the sentence the user
 * is shown.
 */
#include "platform/SafeFileAside.h"

#include "platform/Clock.h"
#include "platform/FolderItem.h"
#include "platform/LocalizedText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Files kept aside in one second; past this something keeps making them, and the last name
// tried is refused as taken.
constexpr int kMostNumbers = 100;

// "<name> (damaged <date and time>).<extension>" beside the file, numbered when taken.
QString asideName(const QString& file)
{
    const QFileInfo info(file);
    // For "notes.tar.gz", completeBaseName() is "notes.tar" and the suffix is ".gz", so the aside
    // is "notes.tar (damaged <stamp>).gz"; a name with no extension gets no trailing dot.
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString stamp = Clock::current().now().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    QString candidate;
    for (int number = 1; number <= kMostNumbers; ++number) {
        // The first candidate carries no number, and the second adds " 2" after the time.
        const QString tag = number == 1 ? stamp : stamp + QLatin1Char(' ') + QString::number(number);
        candidate = info.dir().filePath(
            QStringLiteral("%1 (damaged %2)%3").arg(info.completeBaseName(), tag, suffix));
        if (!FolderItem(candidate).exists())
            break;
    }
    return candidate;
}

} // namespace

SafeFileAside::SafeFileAside(QString path) : m_file(std::move(path)), m_aside(asideName(m_file))
{
}

bool SafeFileAside::keep(bool linkFirst)
{
    const QByteArray file = QFile::encodeName(m_file);
    struct stat info {};
    // lstat does not follow a link at the path, so only a regular file standing there itself gets
    // the second link. A link() that fails, for instance because the aside name is taken, falls
    // through to renaming.
    if (linkFirst && ::lstat(file.constData(), &info) == 0 && S_ISREG(info.st_mode) &&
        ::link(file.constData(), QFile::encodeName(m_aside).constData()) == 0) {
        m_linked = true;
        m_kept = true;
        return true;
    }
    FolderItem moving(m_file);
    m_kept = moving.rename(QFileInfo(m_aside).fileName());
    // m_error is set only here, so error() describes a failed rename and nothing else.
    m_error = moving.lastErrorCode();
    return m_kept;
}

bool SafeFileAside::putBack() const
{
    // After linking, the file never left its place, so removing the extra name undoes keep().
    if (m_linked)
        return ::unlink(QFile::encodeName(m_aside).constData()) == 0;
    FolderItem moved(m_aside);
    return moved.rename(QFileInfo(m_file).fileName());
}

QString SafeFileAside::error() const
{
    return qt_error_string(m_error);
}

QString SafeFileAside::outcome() const
{
    return m_kept ? fillBlanks(localized("SafeFile.kKeptAs", "It was kept as \\1."), {m_aside})
                  : fillBlanks(localized("SafeFile.kNotKeptAside", "It could not be kept aside (\\1)."),
                               {error()});
}

QString SafeFileAside::moveAside(const QString& path, const QString& cause)
{
    SafeFileAside aside(path);
    aside.keep(false);
    return fillBlanks(localized("SafeFile.kCannotOpen", "Could not open \\1: \\2."), {path, cause}) +
           QLatin1Char(' ') + aside.outcome();
}

} // namespace platform
