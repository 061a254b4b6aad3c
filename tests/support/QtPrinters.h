/*
 * Each overload turns one Qt value into the text GoogleTest shows for a failed assertion, going
 * through toStdString.
 */
#pragma once

// Readable GoogleTest failure output for the Qt value types; force-included in every test.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <ostream>

inline void PrintTo(const QString& value, std::ostream* os)
{
    *os << '"' << value.toStdString() << '"';
}

inline void PrintTo(const QStringList& value, std::ostream* os)
{
    *os << '[';
    // Every element is quoted and separated by ", ": the list a, b prints ["a", "b"], and an empty
    // list prints [].
    for (qsizetype i = 0; i < value.size(); ++i)
        *os << (i ? ", \"" : "\"") << value[i].toStdString() << '"';
    *os << ']';
}

inline void PrintTo(const QVariant& value, std::ostream* os)
{
    // An invalid variant prints nil; any other prints its type name around its text, as
    // QVariant(5) prints int(5).
    if (!value.isValid())
        *os << "nil";
    else
        *os << value.typeName() << '(' << value.toString().toStdString() << ')';
}

inline void PrintTo(const QDateTime& value, std::ostream* os)
{
    *os << value.toString(Qt::ISODateWithMs).toStdString();
}
