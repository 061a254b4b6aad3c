#include "tracking/SliceTimes.h"

#include "core/NumberText.h"
#include "core/OVLog.h"
#include "platform/DateText.h"
#include "platform/LocalDay.h"
#include "platform/LocalizedText.h"
#include "platform/SQLiteDatabase.h"
#include "tracking/HMTimeSliceRecord.h"

#include <QHash>
#include <QVarLengthArray>
#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_set>
#include <vector>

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

// ---- the data file's SQL ----
// Its functions see each stored value as the UTF-8 text a query hands back, null for SQL
// NULL, and read it as the same text handed over to the rule above. A date in the stored form,
// which nearly every stored time is, is told without a copy: a total over a whole file reads
// two of them for every link of a slice to a tag.

// A stored value's text widened in place; not widened where it is null, longer than any
// stored time, or not ASCII, which the stored form never is.
class ShortText final {
public:
    explicit ShortText(QByteArrayView bytes)
    {
        if (bytes.isNull() || bytes.size() > qsizetype(std::size(myChars)))
            return;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            if (byte >= 0x80)
                return;
            myChars[i] = char16_t(byte);
        }
        mySize = bytes.size();
        myWidened = true;
    }
    bool widened() const { return myWidened; }
    QStringView view() const { return QStringView(myChars, mySize); }

private:
    char16_t myChars[40];
    qsizetype mySize = 0;
    bool myWidened = false;
};

QString fullText(QByteArrayView bytes)
{
    return bytes.isNull() ? QString() : QString::fromUtf8(bytes);
}

// A stored date: its kind, and the stored form it sorts by where it reads as a date.
struct StoredDate {
    Kind kind = Kind::None;
    // A text in the stored form as the file holds it, which sorts in time order as it stands;
    // another that reads, in the stored form of its moment.
    QByteArray sortedForm;
};

StoredDate readStored(QByteArrayView bytes)
{
    // As kindOf reads a stored text: the stored form at once, any other through readDate.
    const ShortText text(bytes);
    if (text.widened() && platform::DateText::isStoredForm(text.view()))
        return {Kind::Date, QByteArray::fromRawData(bytes.data(), bytes.size())};
    const Date read = readDate(bytes.isNull() ? QVariant() : QVariant(fullText(bytes)));
    return {kindOf(read),
            read.when.isValid() ? platform::DateText::sqlDateTime(read.when).toUtf8() : QByteArray()};
}

Count countStored(Kind start, Kind stop, QByteArrayView elapsed)
{
    return counted(start, stop, elapsed.isNull() ? QVariant() : QVariant(fullText(elapsed)));
}

// slice_times(id, start, stop, elapsed): every stored time of a slice is read once, however
// much of it the statement shows. Its answer packs the three parts the accessors give, each
// empty for NULL: the latest stop, the total, and the slices that count nothing.
class SliceTimesOfGroup final : public platform::SQLiteDatabase::Aggregate {
public:
    void step(std::span<const QByteArrayView> slice) override
    {
        if (slice[0].isNull() || countedAlready(slice[0].toLongLong()))
            return;
        mySlices = true;
        const StoredDate stop = readStored(slice[2]);
        if (!stop.sortedForm.isEmpty() &&
            QByteArrayView(myLatest.constData(), myLatest.size()) < stop.sortedForm) {
            myLatest.resize(stop.sortedForm.size());
            std::memcpy(myLatest.data(), stop.sortedForm.constData(), size_t(stop.sortedForm.size()));
        }
        const Count count = countStored(readStored(slice[1]).kind, stop.kind, slice[3]);
        myTotal.add(count.seconds);
        if (count.fault == Fault::None)
            return;
        if (!myUncounted.isEmpty())
            myUncounted += ' ';
        myUncounted += slice[0].toByteArray() + ':' + QByteArray::number(int(count.fault));
    }
    QVariant result() override
    {
        const QByteArray total = mySlices ? myTotal.text().toLatin1() : QByteArray();
        return QString::fromLatin1(QByteArrayView(myLatest.constData(), myLatest.size()).toByteArray() +
                                   '\t' + total + '\t' + myUncounted);
    }

private:
    // A slice that a group names twice (a tag linked to it twice) counts once, as it does in a
    // report. The links of a tag mostly come in the order their slices were made: the ids are
    // only looked up once one comes out of that order.
    bool countedAlready(qint64 id)
    {
        if (!myOutOfOrder) {
            if (myAscending.empty() || id > myAscending.back()) {
                myAscending.push_back(id);
                return false;
            }
            myOutOfOrder = true;
            mySeen.insert(myAscending.cbegin(), myAscending.cend());
            myAscending = {};
        }
        return !mySeen.insert(id).second;
    }

    QVarLengthArray<char, 32> myLatest;
    Total myTotal;
    bool mySlices = false;
    QByteArray myUncounted;
    std::vector<qint64> myAscending;
    std::unordered_set<qint64> mySeen;
    bool myOutOfOrder = false;
};

// One part of slice_times' answer; nil for an empty part.
QVariant partOf(const QVariant& packed, int part)
{
    const QString text = packed.toString().section(QLatin1Char('\t'), part, part);
    return text.isEmpty() ? QVariant() : QVariant(text);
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
    const QDateTime read = platform::DateText::readMoment(text);
    return {read, !read.isValid()};
}

QString storedText(const QVariant& stored)
{
    return stored.typeId() == QMetaType::QDateTime ? platform::DateText::sqlDateTime(stored.toDateTime())
                                                   : stored.toString();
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

QList<QDateTime> readAs(const QVariant& stored, const platform::DateText::Resolution& how)
{
    namespace DateText = platform::DateText;
    if (stored.typeId() == QMetaType::QDateTime) {
        // A moment handed over is read again only where the rule may place it elsewhere: by the
        // wall time it shows on the local clock.
        const QDateTime shown = DateText::held(stored.toDateTime());
        return shown.isValid() ? DateText::resolve(shown.date(), shown.time(), how) : QList<QDateTime>();
    }
    if (isNone(stored))
        return {};
    const DateText::TextReading read = DateText::readText(textOf(stored));
    if (read.atOffset.isValid())
        return {DateText::held(read.atOffset)};
    if (!read.day.isValid())
        return {};
    if (!read.time.isValid())
        return {platform::LocalDay::first(read.day)};
    return DateText::resolve(read.day, read.time, how);
}

QList<QDateTime> passes(const QVariant& stored)
{
    // A moment handed over is its own moment.
    if (stored.typeId() == QMetaType::QDateTime)
        return stored.toDateTime().isValid() ? QList<QDateTime>{stored.toDateTime()} : QList<QDateTime>();
    return readAs(stored, platform::DateText::Resolution::everyPass());
}

Moments moments(const QVariant& start, const QVariant& stop, const QVariant& elapsed)
{
    return readings(start, stop, elapsed).constFirst();
}

QList<Moments> readings(const QVariant& start, const QVariant& stop, const QVariant& elapsed)
{
    std::optional<double> seconds;
    if (!isNone(elapsed))
        seconds = NumberText::plainNumber(textOf(elapsed));
    return platform::DateText::resolveSpan(passes(start), passes(stop), seconds);
}

Moments moments(HMTimeSliceRecord& slice)
{
    return slice.moments();
}

bool names(const QVariant& stored, const QDateTime& moment)
{
    const QList<QDateTime> all = passes(stored);
    return std::any_of(all.cbegin(), all.cend(), [&moment](const QDateTime& each) {
        return each.toSecsSinceEpoch() == moment.toSecsSinceEpoch();
    });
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
    connection.defineAggregate(QStringLiteral("slice_times"), 4,
                               [] { return std::make_unique<SliceTimesOfGroup>(); });
    connection.defineFunction(QStringLiteral("last_use"), 1,
                              [](const QVariantList& packed) { return partOf(packed[0], 0); });
    connection.defineFunction(QStringLiteral("counted_total"), 1, [](const QVariantList& packed) {
        const QVariant total = partOf(packed[0], 1);
        bool whole = false;
        const qint64 seconds = total.toString().toLongLong(&whole);
        // Digits past the largest count stay text, which the engine keeps exactly.
        return whole ? QVariant(seconds) : total;
    });
    connection.defineFunction(QStringLiteral("uncounted_slices"), 1,
                              [](const QVariantList& packed) { return partOf(packed[0], 2); });
}

Tally uncountedIn(const QStringList& texts)
{
    QHash<qint64, Fault> faults;
    for (const QString& text : texts) {
        for (const QStringView entry : QStringView(text).split(u' ', Qt::SkipEmptyParts)) {
            const qsizetype colon = entry.indexOf(u':');
            bool idRead = false;
            bool faultRead = false;
            const qint64 id = entry.left(colon).toLongLong(&idRead);
            const int fault = entry.mid(colon + 1).toInt(&faultRead);
            if (colon > 0 && idRead && faultRead)
                faults.insert(id, Fault(fault));
        }
    }
    Tally tally;
    for (const Fault fault : std::as_const(faults))
        tally.add(fault);
    return tally;
}

std::optional<qint64> Total::whole() const
{
    if (mySeconds > std::numeric_limits<qint64>::max() || mySeconds < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return qint64(mySeconds);
}

QString Total::text() const
{
    if (const std::optional<qint64> seconds = whole())
        return QString::number(*seconds);
    // Digits from the last: no 128-bit number has more than 39.
    unsigned __int128 left = mySeconds < 0 ? -static_cast<unsigned __int128>(mySeconds)
                                           : static_cast<unsigned __int128>(mySeconds);
    QString digits;
    while (left > 0) {
        digits.prepend(QChar(u'0' + char16_t(left % 10)));
        left /= 10;
    }
    return mySeconds < 0 ? QLatin1Char('-') + digits : digits;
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

void tellTooLarge(const QString& message, const QStringList& names)
{
    if (!names.isEmpty())
        warn(message, {names.join(QStringLiteral(", "))});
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

QString kTooLargeInTags()
{
    return platform::localized(
        "SliceTimes.kTooLargeInTags",
        "Tags listed whose total time is too large to show: \\1. Their time slices add up to more than "
        "292 billion years, which no clock gives; correct or remove the slices with the largest elapsed "
        "times to count them.");
}

} // namespace SliceTimes
