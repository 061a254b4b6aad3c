#include "tracking/HMSpanTracker.h"

#include "platform/DateText.h"
#include "tracking/HMSliceCopy.h"
#include "tracking/HMTimeSlicesModel.h"
#include "tracking/Models.h"

#include <QString>
#include <algorithm>
#include <utility>

namespace {

// Days near a span and how far the local clock's offset moves over them. Where it keeps one
// offset, a stored time in the stored form reads as the moment its text orders as, so that texts
// compare as their moments do without a reading, which costs several conversions of the zone's
// rules each; elsewhere texts order as their moments do up to the offset's move.
class CalmDays final {
public:
    CalmDays(const QDateTime& from, const QDateTime& to)
    {
        // Changes of the clocks lie months apart: probes hours apart see every one.
        constexpr qint64 kProbeSeconds = 6 * 3600;
        const qint64 first = from.toSecsSinceEpoch();
        const qint64 last = to.toSecsSinceEpoch();
        qint64 least = platform::DateText::offsetAt(last);
        qint64 most = least;
        for (qint64 probe = first; probe < last; probe += kProbeSeconds) {
            const qint64 offset = platform::DateText::offsetAt(probe);
            least = std::min(least, offset);
            most = std::max(most, offset);
        }
        mySpread = most - least;
        if (mySpread != 0)
            return;
        myFrom = platform::DateText::sqlDateTime(platform::DateText::held(from));
        myTo = platform::DateText::sqlDateTime(platform::DateText::held(to));
    }
    // The seconds between the least and the greatest offset of the days: a stored text in the
    // stored form orders as its moment does but for moments that many seconds apart.
    qint64 spread() const { return mySpread; }
    // Whether the text alone places the moment it names among those of the days.
    bool places(const QString& text) const
    {
        return !myFrom.isEmpty() && text >= myFrom && text <= myTo && platform::DateText::isStoredForm(text);
    }

private:
    qint64 mySpread = 0;
    // Empty where the clocks change within the days.
    QString myFrom;
    QString myTo;
};

// Whether a reading of a slice's times counts a second.
bool counts(const SliceTimes::Moments& read)
{
    return read.start.isValid() && read.stop.isValid() && read.start < read.stop;
}

// Whether a reading of one slice tracks a second of a reading of another.
bool overlap(const SliceTimes::Moments& one, const SliceTimes::Moments& other)
{
    return counts(one) && counts(other) && one.start < other.stop && other.start < one.stop;
}

} // namespace

HMSpanTracker::HMSpanTracker(Known known, QDateTime now) : myKnown(std::move(known)), myNow(std::move(now))
{
}

QList<SliceTimes::Moments> HMSpanTracker::readingsOf(const HMTimeSlicesTable::StoredTimes& slice) const
{
    if (myKnown) {
        if (const std::optional<SliceTimes::Moments> known = myKnown(slice))
            return {*known};
    }
    return SliceTimes::readings(slice.start, slice.stop, slice.elapsed);
}

QList<SliceTimes::Moments> HMSpanTracker::spanOf(const HMSliceCopy& copy) const
{
    if (!copy.stored())
        return copy.readings();
    return readingsOf({copy.id(), copy.storedField(QStringLiteral("start_time")),
                       copy.storedField(QStringLiteral("stop_time")),
                       copy.storedField(QStringLiteral("elapsed_time"))});
}

std::optional<HMSpanTracker::Found> HMSpanTracker::trackerOf(const HMSliceCopy& copy) const
{
    const QList<SliceTimes::Moments> spans = spanOf(copy);
    QDateTime earliest;
    QDateTime latest;
    for (const SliceTimes::Moments& span : spans) {
        if (!counts(span))
            continue;
        earliest = earliest.isValid() ? std::min(earliest, span.start) : span.start;
        latest = latest.isValid() ? std::max(latest, span.stop) : span.stop;
    }
    // A span that cannot be read, or that counts no second, covers nothing.
    if (!earliest.isValid())
        return std::nullopt;
    // A stored time that reads after the span in every pass starts no part of it, one that reads
    // before it in every pass ends none; the slices near the span are mostly told by one of
    // their times, read in the order that tells first.
    const QString spanStart = platform::DateText::sqlDateTime(platform::DateText::held(earliest));
    const QString spanStop = platform::DateText::sqlDateTime(platform::DateText::held(latest));
    constexpr qint64 kSearched = 2 * 86400;
    const CalmDays calm(platform::DateText::addSeconds(earliest, -kSearched),
                        platform::DateText::addSeconds(latest, kSearched));
    const auto startsAfter = [&latest, &spanStop, &calm](const QVariant& start) {
        if (const QString text = SliceTimes::storedText(start); calm.places(text))
            return text >= spanStop;
        const QList<QDateTime> read = SliceTimes::passes(start);
        return read.isEmpty() || read.constFirst() >= latest;
    };
    const auto stopsBefore = [&earliest, &spanStart, &calm](const QVariant& stop) {
        if (const QString text = SliceTimes::storedText(stop); calm.places(text))
            return text <= spanStart;
        const QList<QDateTime> read = SliceTimes::passes(stop);
        return !read.isEmpty() && read.constLast() <= earliest;
    };
    // Read from the stored times; only the slice found is made a record of. The texts of the
    // slices tell them within the offset's move over the days: from the span's own day on where
    // the clocks keep one offset.
    for (const auto& times : Models::TimeSlicesModel()->Table()->TimesNear(earliest, latest, calm.spread())) {
        if (times.id == copy.id())
            continue;
        const std::optional<SliceTimes::Moments> known = myKnown ? myKnown(times) : std::nullopt;
        if (!known && (SliceTimes::storedText(times.start) < spanStart
                           ? stopsBefore(times.stop) || startsAfter(times.start)
                           : startsAfter(times.start) || stopsBefore(times.stop)))
            continue;
        // Each reading the slice's times allow, and whether all of them track a second of each
        // reading of the span.
        std::optional<SliceTimes::Moments> tracking;
        bool always = true;
        const QList<SliceTimes::Moments> reads =
            known ? QList<SliceTimes::Moments>{*known}
                  : SliceTimes::readings(times.start, times.stop, times.elapsed);
        for (const SliceTimes::Moments& stored : reads) {
            // A slice without a stop tracks until now.
            SliceTimes::Moments read = stored;
            if (!read.stop.isValid())
                read.stop = myNow;
            // A slice that counts no second (an interruption's note kept at its cancel) tracks
            // none of the span.
            for (const SliceTimes::Moments& span : spans) {
                const bool tracks = overlap(read, span);
                always = always && tracks;
                if (tracks && !tracking)
                    tracking = stored;
            }
        }
        if (tracking)
            return Found{times.id, *tracking, SliceTimes::readDate(times.stop).when.isValid(), !always};
    }
    return std::nullopt;
}
