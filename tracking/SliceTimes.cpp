#include "tracking/SliceTimes.h"

#include "core/NumberText.h"
#include "core/OVLog.h"
#include "platform/DateText.h"
#include "platform/LocalizedText.h"
#include "platform/SQLiteDatabase.h"
#include "tracking/HMTimeSliceRecord.h"

namespace SliceTimes {

namespace {

const QString kStart = QStringLiteral("start_time");
const QString kStop = QStringLiteral("stop_time");
const QString kElapsed = QStringLiteral("elapsed_time");

bool isNoneText(QStringView text)
{
    return text.isEmpty() ||
           (text.size() == 4 && text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0);
}

// The text a stored value holds, viewed where it holds one: most stored values are texts, and
// a copy of each would cost more than reading it.
QString textOf(const QVariant& stored)
{
    return stored.typeId() == QMetaType::QString ? *static_cast<const QString*>(stored.constData())
                                                 : stored.toString();
}

bool isNone(const QVariant& stored)
{
    return stored.typeId() != QMetaType::QDateTime && (stored.isNull() || isNoneText(textOf(stored)));
}

// What is known of a stored date without making one.
enum class Kind { None, Date, Unreadable };

Kind kindOf(const Date& read)
{
    return read.unreadable ? Kind::Unreadable : (read.when.isValid() ? Kind::Date : Kind::None);
}

Kind kindOf(const QVariant& stored)
{
    if (stored.typeId() == QMetaType::QString &&
        platform::DateText::isStoredForm(*static_cast<const QString*>(stored.constData())))
        return Kind::Date;
    return kindOf(readDate(stored));
}

Count counted(Kind start, Kind stop, const QVariant& elapsed)
{
    if (start != Kind::Date || stop == Kind::Unreadable)
        return {Fault::Unreadable, 0};
    if (isNone(elapsed)) {
        // A running slice has neither yet; a stopped one must have its time.
        if (stop == Kind::Date)
            return {Fault::Unreadable, 0};
        return {Fault::None, 0, true};
    }
    const std::optional<double> seconds = NumberText::plainNumber(textOf(elapsed));
    if (!seconds)
        return {Fault::Unreadable, 0};
    if (*seconds < 0)
        return {Fault::Negative, 0};
    // No clock gives a span of 292 billion years: such a number is damage, not a time.
    if (!(*seconds < 0x1p63))
        return {Fault::Unreadable, 0};
    return {Fault::None, static_cast<qint64>(*seconds)};
}

QStringList numbers(const Tally& tally)
{
    return {QString::number(tally.unreadable + tally.negative), QString::number(tally.unreadable),
            QString::number(tally.negative)};
}

void warn(const QString& message, const QStringList& values)
{
    OVLog::AddLogEntry(platform::fillBlanks(message, values), OVLogLevel::Warning);
}

} // namespace

Date readDate(const QVariant& stored)
{
    if (stored.typeId() == QMetaType::QDateTime)
        return {stored.toDateTime(), !stored.toDateTime().isValid()};
    const QString text = stored.isNull() ? QString() : stored.toString();
    if (isNoneText(text))
        return {};
    try {
        return {platform::DateText::fromSqlDateTime(text), false};
    } catch (const platform::UnsupportedFormatException&) {
        const QDateTime handedOver = QDateTime::fromString(text, Qt::ISODateWithMs);
        return {handedOver, !handedOver.isValid()};
    }
}

Times read(const QVariant& start, const QVariant& stop, const QVariant& elapsed)
{
    Times times{readDate(start), readDate(stop), {}};
    times.counted = counted(kindOf(times.start), kindOf(times.stop), elapsed);
    return times;
}

Times read(HMTimeSliceRecord& slice)
{
    return read(slice.field(kStart), slice.field(kStop), slice.field(kElapsed));
}

namespace {

// Every moment a stored date names: both passes of a stored text the clocks show twice.
QList<QDateTime> passesOf(const QVariant& stored)
{
    const QDateTime read = readDate(stored).when;
    if (!read.isValid())
        return {};
    if (stored.typeId() == QMetaType::QDateTime || platform::DateText::sqlDateTime(read) != textOf(stored))
        return {read};
    return platform::DateText::localMoments(read.date(), read.time());
}

} // namespace

Moments moments(const QVariant& start, const QVariant& stop, const QVariant& elapsed)
{
    const QList<QDateTime> starts = passesOf(start);
    const QList<QDateTime> stops = passesOf(stop);
    const Moments first{starts.value(0), stops.value(0)};
    if ((starts.size() < 2 && stops.size() < 2) || isNone(elapsed))
        return first;
    const std::optional<double> seconds = NumberText::plainNumber(textOf(elapsed));
    if (!seconds)
        return first;
    for (const QDateTime& from : starts) {
        for (const QDateTime& to : stops) {
            if (double(to.toSecsSinceEpoch() - from.toSecsSinceEpoch()) == *seconds)
                return {from, to};
        }
    }
    return first;
}

Moments moments(HMTimeSliceRecord& slice)
{
    return moments(slice.field(kStart), slice.field(kStop), slice.field(kElapsed));
}

Count count(const QVariant& start, const QVariant& stop, const QVariant& elapsed)
{
    // Told without making the dates: a total reads many more slices than it shows.
    return counted(kindOf(start), kindOf(stop), elapsed);
}

Count count(HMTimeSliceRecord& slice)
{
    return count(slice.field(kStart), slice.field(kStop), slice.field(kElapsed));
}

void defineSqlFunctions(platform::SQLiteDatabase& connection)
{
    const auto countOf = [](const QVariantList& times) { return count(times[0], times[1], times[2]); };
    connection.defineFunction(QStringLiteral("counted_seconds"), 3, [countOf](const QVariantList& times) {
        return QVariant(countOf(times).seconds);
    });
    connection.defineFunction(QStringLiteral("uncounted"), 3, [countOf](const QVariantList& times) {
        return QVariant(qint64(countOf(times).fault));
    });
    connection.defineFunction(QStringLiteral("readable_time"), 1, [](const QVariantList& stored) {
        const QDateTime when = readDate(stored[0]).when;
        return when.isValid() ? QVariant(platform::DateText::sqlDateTime(when)) : QVariant();
    });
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
    if (tally.any())
        warn(kNotCounted(), QStringList{reportName} + numbers(tally));
}

void tellOf(const QString& message, const Tally& tally)
{
    if (tally.any())
        warn(message, numbers(tally));
}

QString kNotCounted()
{
    return platform::localized(
        "SliceTimes.kNotCounted",
        "Time slices of the report \"\\1\" that show no time and count nothing in its "
        "total: \\2 (stored times that cannot be read: \\3; a negative elapsed time: \\4). "
        "Correct or remove them to count them.");
}

QString kNotCountedInTags()
{
    return platform::localized(
        "SliceTimes.kNotCountedInTags",
        "Time slices of the tags listed that show no time and count nothing in their totals: \\1 "
        "(stored times that cannot be read: \\2; a negative elapsed time: \\3). Correct or remove "
        "them to count them.");
}

QString kNotCountedInEditor()
{
    return platform::localized(
        "SliceTimes.kNotCountedInEditor",
        "Time slices being edited that show no time and count nothing in any total: \\1 (stored "
        "times that cannot be read: \\2; a negative elapsed time: \\3). Correct or remove them to "
        "count them.");
}

} // namespace SliceTimes
