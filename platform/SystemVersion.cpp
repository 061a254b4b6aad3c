/*
 * Derives the system's name, code name and version numbers from os-release text, trying
 * /etc/os-release and then /usr/lib/os-release. When neither file reads, it falls back to Qt's
 * kernel type and version. Each field is a KEY=value line whose value is unquoted, and versions
 * are reduced to their leading dotted digits.
 */
#include "platform/SystemVersion.h"

#include "platform/SafeFile.h"

#include <QRegularExpression>
#include <QSysInfo>

namespace platform::SystemVersion {

namespace {

// One KEY=value line; the value may be quoted, with backslash escapes inside.
QString unquoted(QString value)
{
    value = value.trimmed();
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
        value.back() == value.front()) {
        // Quotes come off only when both ends match; then each backslash keeps just the character
        // after it, so "a\"b" in double quotes gives a"b.
        value = value.mid(1, value.size() - 2);
        static const QRegularExpression escape(QStringLiteral(R"(\\(.))"));
        value.replace(escape, QStringLiteral("\\1"));
    }
    return value;
}

QString field(const QByteArray& text, const QString& key)
{
    QString found;
    // A later line with the same key overrides an earlier one, and a missing key gives the empty
    // string.
    for (const QByteArray& line : text.split('\n')) {
        const QString entry = QString::fromUtf8(line).trimmed();
        if (entry.startsWith(key + QLatin1Char('=')))
            found = unquoted(entry.mid(key.size() + 1));
    }
    return found;
}

// The leading run of dotted numbers: "6.1.0-18-amd64" gives 6, 1 and 0.
QList<int> leadingNumbers(const QString& text)
{
    static const QRegularExpression numbers(QStringLiteral(R"(^\d+(\.\d+)*)"));
    QList<int> result;
    const QRegularExpressionMatch match = numbers.match(text.trimmed());
    // A text not starting with a digit, such as "rolling", gives an empty list.
    if (!match.hasMatch())
        return result;
    for (const QString& part : match.captured(0).split(QLatin1Char('.')))
        result.append(part.toInt());
    return result;
}

} // namespace

Facts fromOsRelease(const QByteArray& osRelease, const QString& kernelVersion)
{
    Facts facts;
    facts.name = field(osRelease, QStringLiteral("NAME"));
    facts.codeName = field(osRelease, QStringLiteral("VERSION_CODENAME"));
    facts.numbers = leadingNumbers(field(osRelease, QStringLiteral("VERSION_ID")));
    if (facts.numbers.isEmpty())
        facts.numbers = leadingNumbers(kernelVersion);
    return facts;
}

Facts read()
{
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        // A few lines; nothing longer than this is the system's description.
        const SafeFile::ReadBytes read = SafeFile::read(QString::fromLatin1(path), 64 * 1024);
        // An empty cause means the read worked. The first readable file wins, even when its fields
        // are empty.
        if (read.cause.isEmpty())
            return fromOsRelease(read.bytes, QSysInfo::kernelVersion());
    }
    Facts facts;
    // Qt reports "linux" in lowercase; other kernel types keep Qt's spelling.
    facts.name =
        QSysInfo::kernelType() == QLatin1String("linux") ? QStringLiteral("Linux") : QSysInfo::kernelType();
    facts.numbers = leadingNumbers(QSysInfo::kernelVersion());
    return facts;
}

} // namespace platform::SystemVersion
