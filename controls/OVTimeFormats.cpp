/*
 * Learns the short time format by matching sample times against one pattern. The afternoon sample
 * decides between a 24-hour and a 12-hour clock and gives the separator. Only on a 12-hour clock
 * are the marks read, from both samples.
 */
#include "controls/OVTimeFormats.h"

#include "core/OVException.h"
#include "platform/DateText.h"

#include <QRegularExpression>

namespace {

// Hours, one separator that is neither "d" nor "*", minutes, then after blanks the mark.
const QRegularExpression& timePattern()
{
    // In "2:00 PM", group 1 is "2", group 2 is ":", group 3 is "00" and group 5 is "PM".
    static const QRegularExpression pattern(QStringLiteral("(\\d+)([^d*])(\\d+)( +(.*))?"));
    return pattern;
}

QString shortTimeOf(const char* sqlDateTime)
{
    return platform::DateText::shortTime(
        platform::DateText::fromSqlDateTime(QString::fromLatin1(sqlDateTime)));
}

QRegularExpressionMatch matchOf(const QString& sample)
{
    QRegularExpressionMatch match = timePattern().match(sample);
    if (!match.hasMatch())
        throw OVException(
            QStringLiteral("The system's short time format could not be read from \"%1\".").arg(sample));
    return match;
}

} // namespace

OVTimeFormats::OVTimeFormats()
{
    probe(shortTimeOf("2009-01-01 02:00:00"), shortTimeOf("2009-01-01 14:00:00"));
}

OVTimeFormats::OVTimeFormats(const QString& morningSample, const QString& afternoonSample)
{
    probe(morningSample, afternoonSample);
}

QString OVTimeFormats::withPlainBlanks(QString text)
{
    return text.replace(QChar(0x00A0), QLatin1Char(' ')).replace(QChar(0x202F), QLatin1Char(' '));
}

void OVTimeFormats::probe(const QString& morningSample, const QString& afternoonSample)
{
    const QRegularExpressionMatch afternoon = matchOf(withPlainBlanks(afternoonSample));
    // 14:00 written as "14" means a 24-hour clock; a 12-hour clock writes "2".
    militaryTime = afternoon.captured(1) == QLatin1String("14");
    timeSeparator = afternoon.captured(2);
    if (militaryTime)
        return;
    PMString = afternoon.captured(5);
    AMString = matchOf(withPlainBlanks(morningSample)).captured(5);
}
