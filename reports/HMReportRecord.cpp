#include "reports/HMReportRecord.h"

#include "core/CommonStrings.h"
#include "core/OVException.h"
#include "core/OVLog.h"
#include "platform/DateText.h"
#include "platform/LocalizedText.h"
#include "platform/RuntimeException.h"
#include "platform/SafeFile.h"
#include "records/OVDatabase.h"
#include "records/OVRecordSet.h"
#include "reports/HMGlobals.h"
#include "reports/HMReportTagsModel.h"
#include "reports/HMReportsModel.h"
#include "reports/ReportError.h"
#include "reports/TimeSheetPrinter.h"
#include "tracking/HMTagsModel.h"
#include "tracking/HMTimeSliceRecord.h"
#include "tracking/HMTimeSlicesModel.h"
#include "tracking/Models.h"

#include <QDate>
#include <QDir>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>
#include <numeric>
#include <optional>

namespace {

const QString kName = QStringLiteral("name");
const QString kListPosition = QStringLiteral("list_position");
const QString kType = QStringLiteral("type");
const QString kDateSelection = QStringLiteral("date_selection");
const QString kStartDate = QStringLiteral("start_date");
const QString kEndDate = QStringLiteral("end_date");
const QString kShowNotes = QStringLiteral("show_notes");
const QString kNotes = QStringLiteral("notes");
const QString kLabel = QStringLiteral("label");

// The slice's notes as reading its notes row by itself gives them: the first row's text, the
// empty text for a row without one, nil without a row. Read with the selection, they cost one
// index probe per row instead of one query per slice.
const QString kKeptNotes = QStringLiteral("kept_notes");
const QString kNotesColumn = QStringLiteral(
    ", (select coalesce(time_slice_notes.notes, '') from time_slice_notes where "
    "time_slice_notes.time_slice_id = time_slices.id order by time_slice_notes.id limit 1) as kept_notes");
// The link's row id orders a slice's labels as its tags were switched on: the slice's index of
// links gives them by tag id instead, and sorting the few labels of each slice here costs less
// than an ORDER BY over the whole selection. The id is in that index, so no row is read for it.
const QString kLinkID = QStringLiteral("link_id");
const QString kSliceColumns = QStringLiteral(", time_tags.id as link_id") + kNotesColumn;

bool isDateField(const QString& name)
{
    return name.compare(kStartDate, Qt::CaseInsensitive) == 0 ||
           name.compare(kEndDate, Qt::CaseInsensitive) == 0;
}

// One line of the export. The file has no quoting, so a tab or a line break typed in a note
// or a label would start another column or row: each becomes a blank. So does every other
// control character: a NUL ends the text for many readers, and an escape sequence would take
// over the terminal that shows the file.
QString tabSeparated(QStringList fields)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|[\\p{Cc}\u2028\u2029]"));
    for (QString& field : fields)
        field.replace(breaks, QStringLiteral(" "));
    return fields.join(QLatin1Char('\t'));
}

// "\1", "\2"... of a message filled in one pass with values that go in as they are: a path may
// hold "|" (which the log's filler takes for a list) or a "\2" of its own.
QString filledWhole(const QString& message, const QStringList& values)
{
    static const QRegularExpression blank(QStringLiteral("\\\\([1-9])"));
    QString result;
    qsizetype done = 0;
    for (auto blanks = blank.globalMatch(message); blanks.hasNext();) {
        const QRegularExpressionMatch found = blanks.next();
        const qsizetype index = found.captured(1).toInt() - 1;
        result += message.mid(done, found.capturedStart() - done);
        result += index < values.size() ? values[index] : found.captured();
        done = found.capturedEnd();
    }
    return result + message.mid(done);
}

HMReportRecord::EditHandler& editHandler()
{
    static HMReportRecord::EditHandler handler;
    return handler;
}

// One slice of the selection: its row and notes as its first row gave them, and the labels of
// all its rows in the order its links were made.
struct SliceRows {
    platform::TextDictionary row;
    QVariant notes;
    QStringList labels;
    QList<qint64> linkIDs;
};

void orderByLink(SliceRows& slice)
{
    if (std::is_sorted(slice.linkIDs.cbegin(), slice.linkIDs.cend()))
        return;
    QList<qsizetype> order(slice.labels.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&slice](qsizetype a, qsizetype b) { return slice.linkIDs[a] < slice.linkIDs[b]; });
    QStringList labels;
    labels.reserve(order.size());
    for (const qsizetype i : order)
        labels.append(slice.labels[i]);
    slice.labels = std::move(labels);
}

// The selection's rows grouped by slice id, in ascending id order, each slice's row held as
// loading it by id would hold it: the selection already read every column of time_slices, so
// reading the row again per slice would only double the work (and read a second, possibly
// newer, state of the file). Only the slice's own columns and the label are read: the grouping
// of the record layer would copy every column of every row into a dictionary, which costs more
// than the query itself. Every row starts as a copy of one row of empty values, so the slices
// share its index of column names and only their values are their own.
QMap<int, SliceRows> groupBySlice(OVRecordSet& rows, const QString& keyName, const QStringList& columns)
{
    platform::TextDictionary empty;
    empty.setValue(keyName, QVariant());
    for (const QString& column : columns)
        empty.setValue(column, QVariant());
    QMap<int, SliceRows> groups;
    for (; !rows.eof(); rows.moveNext()) {
        const int id = rows.field(QStringLiteral("id")).toInt();
        auto group = groups.find(id);
        if (group == groups.end()) {
            group = groups.insert(id, {empty, rows.field(kKeptNotes), {}, {}});
            group->row.setValue(keyName, id);
            for (const QString& column : columns) {
                const QVariant value = rows.field(column);
                group->row.setValue(column, value.isNull() ? QStringLiteral("") : value.toString());
            }
        }
        group->labels.append(rows.field(kLabel).toString());
        group->linkIDs.append(rows.field(kLinkID).toLongLong());
    }
    for (SliceRows& group : groups)
        orderByLink(group);
    return groups;
}

// The ids of the tags of each distinct required label, the labels compared as the matching
// compares them.
QList<QStringList> requiredTagIDs(OVDatabase& database, const QStringList& required)
{
    QStringList labels;
    for (const QString& label : required) {
        if (!labels.contains(label, Qt::CaseInsensitive))
            labels.append(label);
    }
    QList<QStringList> ids(labels.size());
    const auto tags = Models::TagsModel()->Table()->query(QStringLiteral("select id, label from tags"));
    for (; tags && !tags->eof(); tags->moveNext()) {
        const QString label = tags->field(kLabel).toString();
        for (qsizetype i = 0; i < labels.size(); ++i) {
            if (labels[i].compare(label, Qt::CaseInsensitive) == 0)
                ids[i].append(HMTableQueries::quoted(database, tags->field(QStringLiteral("id")).toInt()));
        }
    }
    return ids;
}

// A condition that keeps only slices carrying a tag of every required label: no other slice can
// match (the exact count is still checked on the rows), and reading every slice of a year to
// drop most of them costs seconds. Within a date range each slice the start-time index finds
// is tested; reading the first label's whole history instead would grow a month's report with
// the years. Over all dates the slices of the first label lead, found through the tag index.
QString carryingEveryRequiredLabel(const QList<QStringList>& ids, bool ranged)
{
    QString condition;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const QString tagIDs = ids[i].join(QLatin1Char(','));
        if (i == 0 && !ranged) {
            condition +=
                QStringLiteral(
                    " AND time_slices.id IN (select time_slice_id from time_tags where tag_id IN (%1))")
                    .arg(tagIDs);
        } else {
            condition += QStringLiteral(" AND EXISTS (select 1 from time_tags carried where "
                                        "carried.time_slice_id = time_slices.id AND carried.tag_id IN (%1))")
                             .arg(tagIDs);
        }
    }
    return condition;
}

// The least stored text that reads as a moment at or after the given one. The selection
// compares stored texts, and a text the clocks skip reads past the jump (00:20 where midnight
// jumps to 01:00 is 01:20): a range that starts just after a jump starts at the jump's first
// skipped text, or the slices the list shows at its start would be in no report. Elsewhere it
// is the moment's own text.
QString firstTextFrom(const QDateTime& moment)
{
    const QDateTime before = moment.addSecs(-1);
    // The wall time a second before, one second on, on a clock that never jumps.
    return platform::DateText::sqlDateTime(QDateTime(before.date(), before.time(), Qt::UTC).addSecs(1));
}

} // namespace

HMReportRecord::HMReportRecord() : OVRecordIO(Models::ReportsModel()->Table())
{
    SetDateFields();
}

HMReportRecord::HMReportRecord(std::shared_ptr<OVTable> table) : OVRecordIO(std::move(table))
{
}

void HMReportRecord::setDefaultValues()
{
    setName(CommonStrings::kUntitled());
    setType(1);
    setStartDate({});
    setEndDate({});
    setDateSelection(kDateToday);
    SetDateFields();
}

void HMReportRecord::editMe()
{
    const EditHandler& handler = editHandler();
    if (!handler)
        throw platform::NilObjectException(QStringLiteral("HMReportRecord edit handler not installed"));
    handler(std::static_pointer_cast<HMReportRecord>(shared_from_this()));
}

void HMReportRecord::setEditHandler(EditHandler handler)
{
    editHandler() = std::move(handler);
}

// ---- fields ----

QString HMReportRecord::name()
{
    return field(kName).toString();
}

void HMReportRecord::setName(const QString& name)
{
    setField(kName, name);
}

int HMReportRecord::listPosition()
{
    return field(kListPosition).toInt();
}

void HMReportRecord::setListPosition(int position)
{
    setField(kListPosition, position);
}

int HMReportRecord::type()
{
    return field(kType).toInt();
}

void HMReportRecord::setType(int type)
{
    setField(kType, type);
}

int HMReportRecord::dateSelection()
{
    return field(kDateSelection).toInt();
}

void HMReportRecord::setDateSelection(int code)
{
    setField(kDateSelection, code);
}

bool HMReportRecord::showNotes()
{
    const QVariant value = field(kShowNotes);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    return value.toString().toInt() != 0;
}

void HMReportRecord::setShowNotes(bool show)
{
    setField(kShowNotes, show);
}

QString HMReportRecord::notes()
{
    return field(kNotes).toString();
}

void HMReportRecord::setNotes(const QString& notes)
{
    setField(kNotes, notes);
}

QDateTime HMReportRecord::heldDate(const QString& name)
{
    const QVariant value = field(name);
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() != QMetaType::QString)
        return {};
    // The text NULL (a nil date), the empty text and a damaged text all read as no date.
    try {
        return platform::DateText::fromSqlDateTime(value.toString());
    } catch (const platform::UnsupportedFormatException&) {
        return {};
    }
}

QDateTime HMReportRecord::startDate()
{
    return heldDate(kStartDate);
}

void HMReportRecord::setStartDate(const QDateTime& when)
{
    setField(kStartDate, when.isValid() ? QVariant(when) : QVariant());
}

QDateTime HMReportRecord::endDate()
{
    return heldDate(kEndDate);
}

void HMReportRecord::setEndDate(const QDateTime& when)
{
    setField(kEndDate, when.isValid() ? QVariant(when) : QVariant());
}

void HMReportRecord::setField(const QString& name, const QVariant& value)
{
    if (isDateField(name) && value.typeId() == QMetaType::QString) {
        OVRecordIO::setField(name, platform::DateText::fromSqlDateTime(value.toString()));
        return;
    }
    OVRecordIO::setField(name, value);
}

void HMReportRecord::deleteRecord()
{
    // Ids enter as digits; an unsaved report (-1) removes nothing.
    platform::deref(Models::Database().get(), "database")
        .dbSQLExecute(QStringLiteral("delete from report_tags where report_id = ") + QString::number(id()));
    OVRecordIO::deleteRecord();
}

// ---- selection ----

void HMReportRecord::SetDateFields()
{
    const int code = dateSelection();
    if (code == kDateCustom)
        return;
    const QDate today = platform::DateText::now().date();
    // Calendar days, not 86400 seconds: across a daylight-saving change a day is 23 or 25
    // hours long, and stepping by seconds near midnight would land on the wrong day.
    const QDate sunday = today.addDays(-(today.dayOfWeek() % 7));
    const QDate firstOfMonth(today.year(), today.month(), 1);
    std::optional<QDate> start = today;
    std::optional<QDate> end = today;
    switch (code) {
    case kDateAny:
        start.reset();
        end.reset();
        break;
    case kDateToday:
        end.reset();
        break;
    case kDateYesterday:
        start = end = today.addDays(-1);
        break;
    case kDateThisWeek:
        start = sunday;
        end = sunday.addDays(6);
        break;
    case kDateLastWeek:
        start = sunday.addDays(-7);
        end = sunday.addDays(-1);
        break;
    case kDateThisMonth:
        start = firstOfMonth;
        end = firstOfMonth.addMonths(1).addDays(-1);
        break;
    case kDateLastMonth:
        start = firstOfMonth.addMonths(-1);
        end = firstOfMonth.addDays(-1);
        break;
    default: // an unknown code means today, all of it
        break;
    }
    // A day runs from its first moment to the last whole second before the next day's first:
    // where the clocks jump over midnight a day begins at 01:00, and where they jump from 23:00
    // the day has no 23:59:59.
    setStartDate(start ? start->startOfDay() : QDateTime());
    setEndDate(end ? end->addDays(1).startOfDay().addSecs(-1) : QDateTime());
}

QString HMReportRecord::sql()
{
    return selection(QString(), dateConditions());
}

QDateTime HMReportRecord::dateLimit(const QString& column)
{
    const QVariant value = field(column);
    if (value.typeId() != QMetaType::QString)
        return heldDate(column);
    const QString text = value.toString();
    if (text.isEmpty() || text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return {};
    // A limit that was stored is never dropped: a report of one day that lists every day
    // before it would pass for a true one. Damaged text stops the report instead.
    try {
        return platform::DateText::fromSqlDateTime(text);
    } catch (const platform::UnsupportedFormatException& error) {
        throw OVException(QStringLiteral("The report \"%1\" has a %2 that is no date: %3")
                              .arg(name(), column, error.message()));
    }
}

QStringList HMReportRecord::dateConditions()
{
    OVDatabase& database = platform::deref(Models::Database().get(), "database");
    QStringList conditions;
    if (const QDateTime start = dateLimit(kStartDate); start.isValid()) {
        conditions << QStringLiteral("time_slices.start_time >= ") +
                          HMTableQueries::quoted(database, firstTextFrom(start));
    }
    if (const QDateTime end = dateLimit(kEndDate); end.isValid()) {
        conditions << QStringLiteral("time_slices.stop_time <=") +
                          HMTableQueries::quoted(database, platform::DateText::sqlDateTime(end));
    }
    return conditions;
}

QString HMReportRecord::selection(const QString& moreColumns, QStringList conditions)
{
    conditions << QStringLiteral("time_tags.time_slice_id = time_slices.id")
               << QStringLiteral("time_tags.tag_id = tags.id");
    // The slices come first so that a date range walks the start-time index; left to itself
    // the planner reads every tag link of the file, which grows a day's list with the years.
    return QStringLiteral("select time_slices.*, time_slices.start_time as start_time, time_tags.tag_id, "
                          "tags.label") +
           moreColumns + QStringLiteral(" from time_slices cross join time_tags cross join tags where ") +
           conditions.join(QStringLiteral(" AND "));
}

QString HMReportRecord::selectionSql()
{
    return selectionSql(tag_names());
}

QString HMReportRecord::selectionSql(const QStringList& required)
{
    OVDatabase& database = platform::deref(Models::Database().get(), "database");
    return selection(kSliceColumns, dateConditions()) +
           carryingEveryRequiredLabel(requiredTagIDs(database, required), startDate().isValid());
}

QList<std::shared_ptr<HMTimeSliceRecord>> HMReportRecord::slices()
{
    SetDateFields();
    // The required labels are asked once per selection, not once per label tested.
    const QStringList required = tag_names();
    const auto table = Models::TimeSlicesModel()->Table();
    QList<std::shared_ptr<HMTimeSliceRecord>> result =
        matchingSlices(table->query(selectionSql(required)), required);
    SliceTimes::Total total;
    for (const auto& slice : result)
        total.add(SliceTimes::count(*slice).seconds);
    myTotal = total.seconds();
    return result;
}

QList<std::shared_ptr<HMTimeSliceRecord>>
HMReportRecord::matchingSlices(const std::shared_ptr<OVRecordSet>& rows, const QStringList& required)
{
    const auto isRequired = [&required](const QString& label) {
        return required.contains(label, Qt::CaseInsensitive);
    };
    QList<std::shared_ptr<HMTimeSliceRecord>> result;
    const auto table = Models::TimeSlicesModel()->Table();
    if (!rows || rows->eof())
        return result;
    const QStringList columns = table->fieldNamesAndTypes().keys();
    // By ascending slice id, which is the order slices were recorded in.
    QMap<int, SliceRows> groups = groupBySlice(*rows, table->primaryKeyName(), columns);
    for (auto group = groups.begin(); group != groups.end(); ++group) {
        qsizetype matched = 0;
        QStringList others;
        for (const QString& label : group->labels) {
            if (isRequired(label))
                ++matched;
            else
                others.append(label);
        }
        if (matched != required.size())
            continue;
        auto slice = std::make_shared<HMTimeSliceRecord>(table, std::move(group->row));
        // A slice carrying only required tags is described by them, as its own labels: the
        // selection read them already, in the order reading them by slice gives.
        slice->TimeTagLabels = others.isEmpty() ? group->labels : others;
        slice->keepNotes(group->notes);
        result.append(std::move(slice));
    }
    return result;
}

HMReportRecord::Selection HMReportRecord::select()
{
    SetDateFields();
    const QStringList required = tag_names();
    OVDatabase& database = platform::deref(Models::Database().get(), "database");
    const QList<QStringList> ids = requiredTagIDs(database, required);
    // A slice matches when as many of its links name a tag of a required label as there are
    // required tags: the count the rows of a full selection give, asked of the file instead.
    QStringList anyRequired;
    for (const QStringList& each : ids)
        anyRequired += each;
    const QString links = QStringLiteral("from time_tags cross join tags where time_tags.time_slice_id = "
                                         "time_slices.id AND time_tags.tag_id = tags.id");
    const QString matching =
        required.isEmpty()
            ? QStringLiteral(" AND EXISTS (select 1 %1)").arg(links)
            : QStringLiteral(" AND (select count(*) %1 AND tags.id IN (%2)) = cast(%3 as integer)")
                  .arg(links, anyRequired.join(QLatin1Char(',')),
                       HMTableQueries::quoted(database, required.size()));
    const QStringList conditions = dateConditions();
    const QString where = conditions.isEmpty()
                              ? QStringLiteral(" where 1")
                              : QStringLiteral(" where ") + conditions.join(QStringLiteral(" AND "));
    // The times as well as the elapsed time: a slice whose times cannot be read counts nothing
    // in a list, a sheet or a file, so neither may it in the total given before its row is read.
    const auto rows = Models::TimeSlicesModel()->Table()->query(
        QStringLiteral("select time_slices.id as id, time_slices.start_time as start_time, "
                       "time_slices.stop_time as stop_time, time_slices.elapsed_time as elapsed_time "
                       "from time_slices") +
        where + carryingEveryRequiredLabel(ids, startDate().isValid()) + matching);
    QList<std::pair<int, SliceTimes::Count>> counted;
    for (; rows && !rows->eof(); rows->moveNext()) {
        counted.append({rows->field(QStringLiteral("id")).toInt(),
                        SliceTimes::count(rows->field(QStringLiteral("start_time")),
                                          rows->field(QStringLiteral("stop_time")),
                                          rows->field(QStringLiteral("elapsed_time")))});
    }
    std::sort(counted.begin(), counted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    Selection found;
    found.ids.reserve(counted.size());
    found.seconds.reserve(counted.size());
    SliceTimes::Total total;
    for (const auto& [id, count] : counted) {
        found.ids.append(id);
        found.seconds.append(count.seconds);
        found.uncounted.add(count.fault);
        total.add(count.seconds);
    }
    found.total = total.seconds();
    myTotal = found.total;
    return found;
}

HMReportRecord::Required HMReportRecord::required()
{
    Required found;
    found.labels = tag_names();
    found.tagIDs = requiredTagIDs(platform::deref(Models::Database().get(), "database"), found.labels);
    return found;
}

QList<std::shared_ptr<HMTimeSliceRecord>> HMReportRecord::slicesOf(const QList<int>& ids)
{
    if (ids.isEmpty())
        return {};
    return slicesOf(ids, required());
}

QList<std::shared_ptr<HMTimeSliceRecord>> HMReportRecord::slicesOf(const QList<int>& ids,
                                                                   const Required& required)
{
    if (ids.isEmpty())
        return {};
    OVDatabase& database = platform::deref(Models::Database().get(), "database");
    QStringList literals;
    literals.reserve(ids.size());
    for (const int id : ids)
        literals.append(HMTableQueries::quoted(database, id));
    const QString sql = selection(kSliceColumns, {QStringLiteral("time_slices.id IN (") +
                                                  literals.join(QLatin1Char(',')) + QLatin1Char(')')}) +
                        carryingEveryRequiredLabel(required.tagIDs, true);
    return matchingSlices(Models::TimeSlicesModel()->Table()->query(sql), required.labels);
}

void HMReportRecord::forEachSlice(const Selection& selection,
                                  const std::function<void(HMTimeSliceRecord& slice)>& visit)
{
    // The required tags are read once for the whole walk, not once for each part of it.
    const Required tags = selection.ids.isEmpty() ? Required() : required();
    for (qsizetype first = 0; first < selection.ids.size(); first += kSlicesAtOnce) {
        for (const auto& slice : slicesOf(selection.ids.mid(first, kSlicesAtOnce), tags))
            visit(*slice);
    }
}

QStringList HMReportRecord::tag_names()
{
    QStringList labels;
    const auto rows = Models::ReportTagsModel()->Table()->query(
        QStringLiteral("select label from report_tags, tags where tag_id = tags.id and report_id = ") +
        QString::number(id()));
    for (; rows && !rows->eof(); rows->moveNext())
        labels.append(rows->field(kLabel).toString());
    return labels;
}

QList<int> HMReportRecord::tag_ids()
{
    QList<int> ids;
    const auto rows = Models::ReportTagsModel()->Table()->query(
        QStringLiteral("select tag_id from report_tags where report_id = ") + QString::number(id()));
    for (; rows && !rows->eof(); rows->moveNext())
        ids.append(rows->field(QStringLiteral("tag_id")).toInt());
    return ids;
}

bool HMReportRecord::IsARequiredTag(const QString& label)
{
    return tag_names().contains(label, Qt::CaseInsensitive);
}

// ---- export and print ----

QString HMReportRecord::exportLine(HMTimeSliceRecord& slice, const SliceTimes::Count& counted)
{
    const QDateTime start = SliceTimes::readDate(slice.field(QStringLiteral("start_time"))).when;
    const QDateTime stop = SliceTimes::readDate(slice.field(QStringLiteral("stop_time"))).when;
    const bool counts = counted.fault == SliceTimes::Fault::None;
    // A slice without both times (the running one) has no line to give. One whose stored times
    // cannot be read has its line, with what cannot be read and its time left empty, as the
    // list and the sheet show it.
    if (counts && (!start.isValid() || !stop.isValid()))
        throw platform::NilObjectException(QStringLiteral("the time slice has no stop time"));
    const auto date = [](const QDateTime& when, QString (*form)(const QDateTime&)) {
        return when.isValid() ? form(when) : QString();
    };
    const double elapsed = static_cast<double>(counted.seconds);
    QString description = slice.Tags();
    description.replace(QStringLiteral(" \u00B7 "), QStringLiteral(", "));
    return tabSeparated(
        {date(start, &platform::DateText::shortDate), date(start, &platform::DateText::longTime),
         date(stop, &platform::DateText::longTime),
         counts ? HMGlobals::ElapsedTimeAsString(elapsed) : QString(),
         counts ? HMGlobals::DecimalText(HMGlobals::ElapsedTimeInDecimalHours(elapsed)) : QString(),
         description, slice.Notes()});
}

QByteArray HMReportRecord::exportText()
{
    return exportText(select());
}

QByteArray HMReportRecord::exportText(const Selection& found)
{
    if (found.ids.isEmpty())
        throw ReportError();
    QString text = kExportHeader() + QLatin1Char('\n');
    // The total is that of the lines written, as each slice reads now: one stopped or removed
    // since the selection (at midnight, or by another copy while the file dialog was open)
    // must not make the total line disagree with the lines above it.
    SliceTimes::Total total;
    SliceTimes::Tally uncounted;
    forEachSlice(found, [&text, &total, &uncounted](HMTimeSliceRecord& slice) {
        try {
            const SliceTimes::Count counted = SliceTimes::count(slice);
            text += exportLine(slice, counted) + QLatin1Char('\n');
            total.add(counted.seconds);
            uncounted.add(counted.fault);
        } catch (const std::exception& error) {
            OVLog::AddDebugEntry(QStringLiteral("A time slice was left out of the export: ") +
                                 QString::fromUtf8(error.what()));
        }
    });
    text += tabSeparated({kTotal(), QString(), QString(), HMGlobals::ElapsedTimeAsString(total.seconds()),
                          HMGlobals::DecimalText(HMGlobals::ElapsedTimeInDecimalHours(total.seconds()))});
    SliceTimes::tell(name(), uncounted);
    return text.toUtf8();
}

void HMReportRecord::Export(const platform::FolderItem& file)
{
    Export(file, select());
}

void HMReportRecord::Export(const platform::FolderItem& file, const Selection& selection)
{
    const QByteArray content = exportText(selection);
    try {
        platform::SafeFile::write(file.path(), content);
    } catch (const platform::IOException& error) {
        // The name goes in whole: a "|" in it must not split it into several values. The
        // sentence names the file; the user also needs to know where it was meant to go and
        // what the system answered.
        OVAssertion failure;
        failure.addNamedParameter(QStringLiteral("reason"), error.message());
        failure.test(false,
                     filledWhole(kErrorCantOpenFile(), {file.name()}) + QLatin1Char('\n') +
                         filledWhole(kErrorCantOpenFileCause(),
                                     {QDir::toNativeSeparators(file.path()), error.message()}),
                     OVLogLevel::Error, true);
    }
}

void HMReportRecord::print(platform::Graphics& g)
{
    print(g, select());
}

void HMReportRecord::print(platform::Graphics& g, const Selection& selection)
{
    TimeSheetPrinter printer;
    printer.Print(std::static_pointer_cast<HMReportRecord>(shared_from_this()), selection, g);
}

// ---- texts ----

QString HMReportRecord::presetName(int code)
{
    switch (code) {
    case kDateAny:
        return platform::localized("HMReportRecord.kDateAny", "Any");
    case kDateToday:
        return platform::localized("HMReportRecord.kDateToday", "Today");
    case kDateThisWeek:
        return platform::localized("HMReportRecord.kDateThisWeek", "This Week");
    case kDateLastWeek:
        return platform::localized("HMReportRecord.kDateLastWeek", "Last Week");
    case kDateThisMonth:
        return platform::localized("HMReportRecord.kDateThisMonth", "This Month");
    case kDateLastMonth:
        return platform::localized("HMReportRecord.kDateLastMonth", "Last Month");
    case kDateYesterday:
        return platform::localized("HMReportRecord.kDateYesterday", "Yesterday");
    case kDateCustom:
        return platform::localized("HMReportRecord.kDateCustom", "Custom Range");
    default:
        return {};
    }
}

QString HMReportRecord::kErrorCantOpenFile()
{
    return platform::localized("HMReportRecord.kErrorCantOpenFile",
                               "There was a problem writing to the file \\1.");
}

QString HMReportRecord::kErrorCantOpenFileCause()
{
    return platform::localized("HMReportRecord.kErrorCantOpenFileCause", "\\1: \\2");
}

QString HMReportRecord::kExportHeader()
{
    return platform::localized("HMReportRecord.kExportHeader",
                               "Date\tStart\tStop\tTotal\tTotal Decimal\tDescription\tNotes");
}

QString HMReportRecord::kTotal()
{
    return platform::localized("HMReportRecord.kTotal", "Total:");
}
