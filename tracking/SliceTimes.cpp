#include "tracking/SliceTimes.h"

#include "core/OVLog.h"
#include "platform/DateText.h"
#include "platform/LocalizedText.h"
#include "tracking/HMElapsedTime.h"
#include "tracking/HMTimeSliceRecord.h"

#include <QDate>
#include <QTime>

namespace SliceTimes {

namespace {

bool isNone(const QString& text)
{
    return text.isEmpty() || text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0;
}

// The digits of text[from, from + count) as a number; -1 when any of them is no digit.
int digits(const QString& text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// Whether the text is the stored form 'YYYY-MM-DD HH:MM:SS' of a real day and time of day,
// told without making a date: every such text reads as a moment (one the clocks skip reads
// past the jump), and a report's selection asks this of every slice it counts.
bool isPlainStoredDate(const QString& text)
{
    static const QString shape = QStringLiteral("0000-00-00 00:00:00");
    if (text.size() != shape.size())
        return false;
    for (qsizetype i = 0; i < shape.size(); ++i) {
        if (shape.at(i) != u'0' && text.at(i) != shape.at(i))
            return false;
    }
    return QDate::isValid(digits(text, 0, 4), digits(text, 5, 2), digits(text, 8, 2)) &&
           QTime::isValid(digits(text, 11, 2), digits(text, 14, 2), digits(text, 17, 2));
}

bool isUnreadable(const QVariant& stored)
{
    if (stored.typeId() == QMetaType::QString && isPlainStoredDate(stored.toString()))
        return false;
    return readDate(stored).unreadable;
}

} // namespace

Date readDate(const QVariant& stored)
{
    if (stored.typeId() == QMetaType::QDateTime)
        return {stored.toDateTime(), !stored.toDateTime().isValid()};
    const QString text = stored.isNull() ? QString() : stored.toString();
    if (isNone(text))
        return {};
    try {
        return {platform::DateText::fromSqlDateTime(text), false};
    } catch (const platform::UnsupportedFormatException&) {
        const QDateTime handedOver = QDateTime::fromString(text, Qt::ISODateWithMs);
        return {handedOver, !handedOver.isValid()};
    }
}

Count count(const QVariant& start, const QVariant& stop, const QVariant& elapsed)
{
    const bool noStart = start.typeId() != QMetaType::QDateTime && isNone(start.toString());
    if (noStart || isUnreadable(start) || isUnreadable(stop))
        return {Fault::Unreadable, 0};
    const double seconds = HMGlobals::ElapsedSeconds(elapsed.isNull() ? QString() : elapsed.toString());
    if (seconds < 0)
        return {Fault::Negative, 0};
    // No clock gives a span of 292 billion years: such a number is damage, not a time.
    if (!(seconds < 0x1p63))
        return {Fault::Unreadable, 0};
    return {Fault::None, static_cast<qint64>(seconds)};
}

Count count(HMTimeSliceRecord& slice)
{
    return count(slice.field(QStringLiteral("start_time")), slice.field(QStringLiteral("stop_time")),
                 slice.field(QStringLiteral("elapsed_time")));
}

void Tally::add(Fault fault)
{
    if (fault == Fault::Unreadable)
        ++unreadable;
    else if (fault == Fault::Negative)
        ++negative;
}

void tell(const QString& reportName, const Tally& tally)
{
    if (!tally.any())
        return;
    OVLog::AddLogEntry(
        platform::fillBlanks(kNotCounted(),
                             {reportName, QString::number(tally.unreadable + tally.negative),
                              QString::number(tally.unreadable), QString::number(tally.negative)}),
        OVLogLevel::Warning);
}

QString kNotCounted()
{
    return platform::localized(
        "SliceTimes.kNotCounted",
        "Time slices of the report \"\\1\" that show no time and count nothing in its "
        "total: \\2 (stored times that cannot be read: \\3; a negative elapsed time: \\4). "
        "Correct or remove them to count them.");
}

} // namespace SliceTimes
