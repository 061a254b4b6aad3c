/*
 * Doubles every single quote in a copy, leaving the caller's text unchanged: it's becomes it''s.
 */
#include "records/DatabaseGlobals.h"

namespace DatabaseGlobals {

QString singleto2singlequotes(const QString& text)
{
    QString doubled = text;
    return doubled.replace(QLatin1Char('\''), QLatin1String("''"));
}

} // namespace DatabaseGlobals
