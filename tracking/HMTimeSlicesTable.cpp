#include "tracking/HMTimeSlicesTable.h"

#include "platform/DateText.h"
#include "platform/LocalDay.h"
#include "platform/RuntimeException.h"
#include "platform/SQLiteDatabase.h"
#include "records/OVDatabase.h"
#include "records/OVRecordSet.h"
#include "tracking/HMTimeSliceRecord.h"
#include "tracking/SliceTimes.h"

#include <algorithm>

namespace {

// The rows of a query that must not fail quietly: a refused SELECT raises the engine's error.
std::shared_ptr<OVRecordSet> rowsOrRaise(OVTable& table, const QString& select)
{
    auto rows = table.query(select);
    if (!rows)
        platform::deref(table.db.get(), "database").raiseOnEngineError();
    return rows;
}

// A slice never stopped holds the text NULL; a row written by other means may hold SQL NULL.
const char* const kNoStop = "(stop_time = 'NULL' or stop_time is null)";

// The slices that did not stop on the date they started, as their stored texts read: those
// still running, those that ran on past a midnight, and rows whose two times are not of one
// kind (another program wrote them). Every other slice stopped on the date its start text
// begins with, so that a stop after a moment puts its start on that moment's date or later,
// and a stop before a moment its start before the next date: a search by stop reads the start
// index within a few days, and this index, which holds few rows, for the rest. The same text
// is the index's condition and a term of the queries that read it: the engine uses the index
// only for a WHERE that holds it word for word.
const char* const kPastItsDay = "(stop_time is null or stop_time = 'NULL' or typeof(start_time) <> "
                                "typeof(stop_time) or substr(start_time, 1, 10) <> substr(stop_time, 1, 10))";

// The rows whose start, or whose stop, is not a text of the stored form's shape, nor the stop of
// a slice never stopped: a date alone, the ISO form (with its 'T', its fractions of a second or
// its offset from UTC), a number, a word, the empty text. The program reads the dates among them,
// and counts their slices, but their texts do not order as their moments do (the 'T' sorts after
// the blank, and an offset moves a moment by up to a day or so): a search by a text misses them.
// The program never writes them, so that its own files hold none, and only rows another program
// wrote are found here. The engine's datetime() gives back a text of that shape as it stands and
// any other otherwise; it is asked only of texts as long as that shape, so that it never reads
// the word "now" as the clock's time, which the engine refuses in an index. The same text is the
// index's condition and a term of the query that reads it, with no quoted text among a
// function's arguments or a case's: the connection binds quoted texts as parameters, which the
// engine matches with the index's texts only elsewhere.
const char* const kOtherForm =
    "(case when length(start_time) = 19 then datetime(start_time) end is not start_time or not (stop_time is "
    "null or stop_time = 'NULL' or case when length(stop_time) = 19 then datetime(stop_time) end is "
    "stop_time))";

// Whether a stop's text, whose date has the stored form's dashes, surely names a date: one of the
// calendar after the year 0, the text ending there or going on with a blank or a 'T', an hour
// before 24 and nothing but what the engine's times and offsets are made of (digits, ':', '.', 'Z'
// or 'z', '+', '-'), which the engine's julianday() reads too: the program reads each of those
// texts. Asked only of a text with those dashes, so that julianday() never reads the word "now"
// as the clock's time, which the engine refuses in an index.
const char* const kStopSurelyRead =
    "cast(substr(stop_time, 1, 4) as integer) > 0 and date(julianday(substr(stop_time, 1, 10))) is "
    "substr(stop_time, 1, 10) and (length(stop_time) = 10 or (length(stop_time) <= 32 and "
    "unicode(substr(stop_time, 11, 1)) in (32, 84) and unicode(substr(stop_time, 12, 1)) between 48 and 57 "
    "and unicode(substr(stop_time, 13, 1)) between 48 and 57 and cast(substr(stop_time, 12, 2) as integer) "
    "< 24 and length(rtrim(substr(stop_time, 12), char(48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 46, 90, "
    "122, 43, 45))) = 0 and julianday(stop_time) is not null))";

// Whether a stored time is a text of the stored form, as kOtherForm asks it.
QString ofTheStoredForm(const char* column)
{
    return QStringLiteral("case when length(%1) = 19 then datetime(%1) end is %1").arg(QLatin1String(column));
}

// The date a stop's text surely names (YYYYMMDD), give or take the offsets, or "~", after every
// date, for any other stop: a word, the text NULL or SQL NULL, which leave a slice tracking, and
// any text the program might read otherwise or not at all.
QString stopDay()
{
    return QStringLiteral("coalesce(case when unicode(substr(stop_time, 5, 1)) = 45 and "
                          "unicode(substr(stop_time, 8, 1)) = 45 then case when %1 then substr(stop_time, "
                          "1, 4) || substr(stop_time, 6, 2) || substr(stop_time, 9, 2) end end, char(126))")
        .arg(QLatin1String(kStopSurelyRead));
}

// Where the dates of a slice's start and stop stand in the stored form's places, how many days
// apart they may lie for the other forms' index to order the slice by its start's date: more
// than one midnight between them is rare.
constexpr int kNearDays = 1;

// The date a start's text names (YYYYMMDD), for a row whose start's date has the stored form's
// dashes and is a day of the calendar after the year 0, whose stop surely names a date, and whose
// two dates lie no more than kNearDays apart; "~", after every date, for any other row: a stop the
// program may not read, which leaves a slice tracking, a start whose date stands elsewhere, a
// slice over days. The other forms' index orders its rows by it, so that a search reads those of
// a few days and the few that give "~". The engine compares an index's expression as written, so
// it holds no quoted text (the connection would bind it), and nothing in it reads the clock.
QString nearStartDay()
{
    return QStringLiteral(
               "coalesce(case when unicode(substr(stop_time, 5, 1)) = 45 and unicode(substr(stop_time, 8, "
               "1)) = 45 and unicode(substr(start_time, 5, 1)) = 45 and unicode(substr(start_time, 8, 1)) = "
               "45 then case when %1 and cast(substr(start_time, 1, 4) as integer) > 0 and "
               "date(julianday(substr(start_time, 1, 10))) is substr(start_time, 1, 10) and "
               "abs(julianday(substr(stop_time, 1, 10)) - julianday(substr(start_time, 1, 10))) <= %2 then "
               "substr(start_time, 1, 4) || substr(start_time, 6, 2) || substr(start_time, 9, 2) end end, "
               "char(126))")
        .arg(QLatin1String(kStopSurelyRead))
        .arg(kNearDays);
}

// The date a start's text names if it names any (YYYYMMDD): where the program reads a date, its
// digits stand in these places, whatever marks stand between them.
const char* const kStartDay =
    "substr(start_time, 1, 4) || substr(start_time, 6, 2) || substr(start_time, 9, 2)";

// How many days a text's date lies from the local date of the moment it names, at most: an
// offset of up to a day, the local zone's of up to fourteen hours, 24:00 of the next day, and a
// zone that moved its clocks by a day (over the date line) between the two.
constexpr int kOtherFormDays = 3;

// The day of the moment on the local clock, moved by that many days, as nearStartDay gives one.
QString dayKey(const QDateTime& moment, int days)
{
    return platform::DateText::held(moment).date().addDays(days).toString(QStringLiteral("yyyyMMdd"));
}

} // namespace

HMTimeSlicesTable::HMTimeSlicesTable()
{
    attachToDataFile();
}

void HMTimeSlicesTable::makeFieldSettings()
{
    setTableName(QStringLiteral("time_slices"));
    setPrimaryKeyName(QStringLiteral("id"));
    addField(QStringLiteral("start_time"), QStringLiteral("datetime"));
    addField(QStringLiteral("stop_time"), QStringLiteral("datetime"));
    addField(QStringLiteral("elapsed_time"), QStringLiteral("integer"));
    // Today's list, the reports and the recent tag sets select slices by their start.
    declareIndex({QStringLiteral("start_time")});
    // The recovery of a kill, the search for what tracks a removed slice's time and the main
    // window's question for old slices read the slices that run or ran past a midnight here.
    declarePartialIndex(QStringLiteral("past_its_day"), {QStringLiteral("start_time")},
                        QLatin1String(kPastItsDay));
    // The search for what tracks a removed slice's time reads the rows of other forms here, by
    // the date their start names.
    declarePartialIndex(QStringLiteral("other_forms"), {QStringLiteral("start_time")},
                        QLatin1String(kOtherForm), nearStartDay());
}

std::shared_ptr<OVRecord> HMTimeSlicesTable::getNewRecordEvent()
{
    return newRecordOf<HMTimeSliceRecord>();
}

std::shared_ptr<OVRecord> HMTimeSlicesTable::getRecordEvent(int id)
{
    return storedRecordOf<HMTimeSliceRecord>(id);
}

QList<std::shared_ptr<HMTimeSliceRecord>> HMTimeSlicesTable::RecentTimeSlices(int count)
{
    return HMTableQueries::records<HMTimeSliceRecord>(
        query(QStringLiteral("select * from time_slices order by start_time desc limit %1").arg(count)));
}

QList<HMTimeSlicesTable::LabelledSlice> HMTimeSlicesTable::RecentSliceLabels(int count)
{
    // Latest first, and among slices of the same start the last stored first, as the start
    // index read backwards gives them; a link whose tag has gone names nothing.
    const auto rows =
        query(QStringLiteral("select recent.id as id, tags.id as tag, tags.label as label"
                             " from (select id, start_time from time_slices"
                             " order by start_time desc, id desc limit %1) as recent"
                             " left join time_tags on time_tags.time_slice_id = recent.id"
                             " left join tags on tags.id = time_tags.tag_id"
                             " order by recent.start_time desc, recent.id desc, time_tags.tag_id")
                  .arg(std::max(count, 0)));
    QList<LabelledSlice> slices;
    for (; rows && !rows->eof(); rows->moveNext()) {
        const int id = rows->field(QStringLiteral("id")).toInt();
        if (slices.isEmpty() || slices.last().id != id)
            slices.append(LabelledSlice{id, {}});
        if (rows->field(QStringLiteral("tag")).isValid())
            slices.last().labels.append(rows->field(QStringLiteral("label")).toString());
    }
    return slices;
}

bool HMTimeSlicesTable::HasSlice(int id)
{
    // The id quoted, so that one prepared statement serves every id.
    OVDatabase& database = platform::deref(db.get(), "database");
    return HMTableQueries::hasRow(
        rowsOrRaise(*this, QStringLiteral("select id from time_slices where id = %1")
                               .arg(HMTableQueries::quoted(database, id))));
}

std::shared_ptr<HMTimeSliceRecord> HMTimeSlicesTable::StoredSlice(int id)
{
    if (!HasSlice(id))
        return nullptr;
    return std::dynamic_pointer_cast<HMTimeSliceRecord>(getRecord(id));
}

QList<std::shared_ptr<HMTimeSliceRecord>> HMTimeSlicesTable::SlicesWithoutStop()
{
    return HMTableQueries::records<HMTimeSliceRecord>(rowsOrRaise(
        *this, QStringLiteral("select id from time_slices where %1 and %2 order by start_time, id")
                   .arg(QLatin1String(kPastItsDay), QLatin1String(kNoStop))));
}

QList<std::shared_ptr<HMTimeSliceRecord>> HMTimeSlicesTable::SlicesBetween(int afterID, int upToID)
{
    OVDatabase& database = platform::deref(db.get(), "database");
    return HMTableQueries::records<HMTimeSliceRecord>(
        rowsOrRaise(*this, QStringLiteral("select id from time_slices where id > %1 and id <= %2 order by id")
                               .arg(HMTableQueries::quoted(database, afterID),
                                    HMTableQueries::quoted(database, upToID))));
}

int HMTimeSlicesTable::LastSliceId()
{
    const auto rows =
        rowsOrRaise(*this, QStringLiteral("select coalesce(max(id), 0) as lastID from time_slices"));
    return HMTableQueries::hasRow(rows) ? rows->field(QStringLiteral("lastID")).toInt() : 0;
}

int HMTimeSlicesTable::LastIdHandedOut()
{
    // The key's sequence remembers ids whose rows have gone; a file made before the key grew
    // one has only what it stores.
    const auto rows = rowsOrRaise(
        *this,
        QStringLiteral("select max(coalesce((select seq from sqlite_sequence where name = "
                       "'time_slices'), 0), (select coalesce(max(id), 0) from time_slices)) as lastID"));
    return HMTableQueries::hasRow(rows) ? rows->field(QStringLiteral("lastID")).toInt() : 0;
}

bool HMTimeSlicesTable::StoppedSliceStartedAfter(const QDateTime& when)
{
    OVDatabase& database = platform::deref(db.get(), "database");
    return HMTableQueries::hasRow(rowsOrRaise(
        *this, QStringLiteral("select id from time_slices where start_time > %1 and not %2 limit 1")
                   .arg(HMTableQueries::quoted(database, when), QLatin1String(kNoStop))));
}

bool HMTimeSlicesTable::StoppedBefore(const QString& storedTime)
{
    OVDatabase& database = platform::deref(db.get(), "database");
    // A slice stopped on the date it started began before the date after the time's.
    const QDate date = QDate::fromString(storedTime.left(10), Qt::ISODate);
    if (!date.isValid())
        throw platform::UnsupportedFormatException(
            QStringLiteral("\"%1\" does not begin with a date.").arg(storedTime));
    const QString before = HMTableQueries::quoted(database, storedTime);
    const QString nextDate = HMTableQueries::quoted(database, date.addDays(1).toString(Qt::ISODate));
    return HMTableQueries::hasRow(
        query(QStringLiteral("select 1 from time_slices where start_time < %1 and stop_time < %2 union all "
                             "select 1 from time_slices where %3 and stop_time < %2 limit 1")
                  .arg(nextDate, before, QLatin1String(kPastItsDay))));
}

QString HMTimeSlicesTable::RangeCondition(OVDatabase& database, const QDateTime& from, const QDateTime& until)
{
    if (!from.isValid() && !until.isValid())
        return {};
    const auto quoted = [&database](const QVariant& value) {
        return HMTableQueries::quoted(database, value);
    };
    // A row whose times the limits ask are of the stored form, by its texts; the others by their
    // moments.
    QStringList stored;
    QStringList forms;
    QStringList read;
    // The rows of other forms whose two dates lie near, by their start's date: within the days
    // around a limit where a text's date may differ from its moment's, and under an upper limit a
    // start's up to kNearDays before its stop's. The few others, whatever their dates.
    QStringList nearDays;
    if (from.isValid()) {
        const QString first = quoted(platform::LocalDay::firstTextFrom(from));
        stored << QStringLiteral("start_time >= ") + first;
        forms << ofTheStoredForm("start_time");
        read << QStringLiteral("coalesce(stored_form(start_time), start_time) >= ") + first;
        nearDays << QStringLiteral("%1 >= %2").arg(nearStartDay(), quoted(dayKey(from, -kOtherFormDays)));
    }
    if (until.isValid()) {
        // As the local clock shows the end: the end of a day the clocks skip whole, shown on that
        // day, is the last second before their jump.
        const QString last = quoted(platform::DateText::sqlDateTime(platform::DateText::held(until)));
        stored << QStringLiteral("stop_time <= ") + last;
        forms << ofTheStoredForm("stop_time");
        read << QStringLiteral("coalesce(stored_form(stop_time), stop_time) <= ") + last;
        nearDays << QStringLiteral("%1 <= %2")
                        .arg(nearStartDay(), quoted(dayKey(until, kOtherFormDays + kNearDays)));
    }
    const QString otherForm = QLatin1String(kOtherForm);
    // The texts are compared first, quickly: only the slices they take are asked their form, in
    // one term, which the engine reads after them. Two terms joined by "and" would be two to the
    // engine, which asks the start's, read from the index, of every slice the start's text takes.
    QStringList terms = {stored.join(QStringLiteral(" and ")) + QStringLiteral(" and not (not ") +
                             forms.join(QStringLiteral(" or not ")) + QLatin1Char(')'),
                         otherForm + QStringLiteral(" and ") + nearDays.join(QStringLiteral(" and ")) +
                             QStringLiteral(" and ") + read.join(QStringLiteral(" and "))};
    // "~" sorts after every date: a lower limit alone reads the rows without near dates too.
    if (until.isValid()) {
        terms << otherForm + QStringLiteral(" and %1 = char(126) and ").arg(nearStartDay()) +
                     read.join(QStringLiteral(" and "));
    }
    return QStringLiteral("((") + terms.join(QStringLiteral(") or (")) + QStringLiteral("))");
}

void HMTimeSlicesTable::defineSqlFunctions(platform::SQLiteDatabase& connection)
{
    connection.defineFunction(QStringLiteral("stored_form"), 1, [](const QVariantList& arguments) {
        const QVariant& stored = arguments.constFirst();
        if (stored.isNull() || platform::DateText::isStoredForm(stored.toString()))
            return QVariant();
        const SliceTimes::Date read = SliceTimes::readDate(stored);
        return read.when.isValid() ? QVariant(platform::DateText::sqlDateTime(read.when)) : QVariant();
    });
}

QList<HMTimeSlicesTable::StoredTimes>
HMTimeSlicesTable::TimesNear(const QDateTime& start, const QDateTime& stop, qint64 marginSeconds)
{
    const QDateTime from = platform::DateText::addSeconds(start, -marginSeconds);
    const QDateTime to = platform::DateText::addSeconds(stop, marginSeconds);
    // Those stopped on the date they started, by their start from from's date on; then the
    // others; then those of other forms, by their start's date over the days where a start and a
    // stop near the span may stand, and the few that have no such date, by their stop's. The one
    // text of the slices' starts orders the first two, so the engine merges them; the few rows
    // of the others are sorted. The values are bound and the texts the indexes' conditions hold
    // are written as they are, so that the statement is prepared once: bound, those texts would
    // be matched with the conditions again at every search.
    const auto rows = queryRows(
        QStringLiteral("select id, start_time, stop_time, elapsed_time from time_slices "
                       "where start_time >= substr(?1, 1, 10) and start_time < ?2 and stop_time > ?1 union "
                       "select id, start_time, stop_time, elapsed_time from time_slices "
                       "where %1 and (%2 or start_time < ?2 and stop_time > ?1) union "
                       "select id, start_time, stop_time, elapsed_time from time_slices "
                       "where %3 and %4 between ?3 and ?5 union "
                       "select id, start_time, stop_time, elapsed_time from time_slices "
                       "where %3 and %4 = char(126) and %5 >= ?4 and %6 <= ?5 order by start_time, id")
            .arg(QLatin1String(kPastItsDay), QLatin1String(kNoStop), QLatin1String(kOtherForm),
                 nearStartDay(), stopDay(), QLatin1String(kStartDay)),
        {from, to, dayKey(from, -kOtherFormDays - kNearDays), dayKey(from, -kOtherFormDays),
         dayKey(to, kOtherFormDays)});
    QList<StoredTimes> found;
    if (!rows)
        return found;
    // By the columns' places: a few days of slices come back.
    const int idAt = rows->columnIndex(QStringLiteral("id"));
    const int startAt = rows->columnIndex(QStringLiteral("start_time"));
    const int stopAt = rows->columnIndex(QStringLiteral("stop_time"));
    const int elapsedAt = rows->columnIndex(QStringLiteral("elapsed_time"));
    for (; !rows->eof(); rows->moveNext())
        found.append({rows->fieldAt(idAt).toInt(), rows->fieldAt(startAt), rows->fieldAt(stopAt),
                      rows->fieldAt(elapsedAt)});
    return found;
}
