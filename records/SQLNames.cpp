/*
 * check guards names with isPlain, which accepts only ASCII letters, "_" and, after the first
 * character, digits: "order_2" passes, while "2order" and "né" fail.
 */
#include "records/SQLNames.h"

#include "records/OVDatabaseException.h"

namespace SQLNames {

namespace {

// Also true for "_", which may start a name.
bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

} // namespace

bool isPlain(const QString& name)
{
    if (name.isEmpty() || !isAsciiLetter(name.front()))
        return false;
    for (const QChar c : name) {
        if (!isAsciiLetter(c) && !(c >= u'0' && c <= u'9'))
            return false;
    }
    return true;
}

const QString& check(const QString& name)
{
    if (!isPlain(name))
        throw OVDatabaseException(QStringLiteral("\"%1\" is not a plain SQL name").arg(name));
    return name;
}

} // namespace SQLNames
