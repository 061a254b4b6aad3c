#include "reports/HMReportQuery.h"

#include "platform/DateText.h"
#include "platform/LocalDay.h"
#include "platform/RuntimeException.h"
#include "records/OVDatabase.h"
#include "records/OVRecordSet.h"
#include "reports/HMReportRecord.h"
#include "tracking/HMTagsModel.h"
#include "tracking/HMTimeSliceRecord.h"
#include "tracking/HMTimeSlicesModel.h"
#include "tracking/Models.h"

#include <QMap>
#include <algorithm>
#include <numeric>

namespace {

const QString kLabelField = QStringLiteral("label");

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
        group->labels.append(rows.field(kLabelField).toString());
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
        const QString label = tags->field(kLabelField).toString();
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

// sql() with further columns (each with its leading comma) after the label, and the conditions
// given in place of the dates.
QString selectionText(const QString& moreColumns, QStringList conditions)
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

} // namespace

HMReportQuery::HMReportQuery(HMReportRecord& report) : myReport(&report)
{
}

QString HMReportQuery::name() const
{
    return myReport->name();
}

QDateTime HMReportQuery::startDate() const
{
    return myReport->startDate();
}

QDateTime HMReportQuery::endDate() const
{
    return myReport->endDate();
}

QString HMReportQuery::sql() const
{
    return selectionText(QString(), dateConditions());
}

QStringList HMReportQuery::dateConditions() const
{
    OVDatabase& database = platform::deref(Models::Database().get(), "database");
    QStringList conditions;
    if (const QDateTime start = myReport->startLimit(); start.isValid()) {
        conditions << QStringLiteral("time_slices.start_time >= ") +
                          HMTableQueries::quoted(database, platform::LocalDay::firstTextFrom(start));
    }
    if (const QDateTime end = myReport->endLimit(); end.isValid()) {
        conditions << QStringLiteral("time_slices.stop_time <=") +
                          HMTableQueries::quoted(database, platform::DateText::sqlDateTime(end));
    }
    return conditions;
}

QString HMReportQuery::selectionSql() const
{
    return selectionSql(myReport->tag_names());
}

QString HMReportQuery::selectionSql(const QStringList& required) const
{
    OVDatabase& database = platform::deref(Models::Database().get(), "database");
    return selectionText(kSliceColumns, dateConditions()) +
           carryingEveryRequiredLabel(requiredTagIDs(database, required), startDate().isValid());
}

QList<std::shared_ptr<HMTimeSliceRecord>> HMReportQuery::slices()
{
    myReport->SetDateFields();
    // The required labels are asked once per selection, not once per label tested.
    const QStringList required = myReport->tag_names();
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
HMReportQuery::matchingSlices(const std::shared_ptr<OVRecordSet>& rows, const QStringList& required)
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

HMReportQuery::Selection HMReportQuery::select()
{
    myReport->SetDateFields();
    const QStringList required = myReport->tag_names();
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

HMReportQuery::Required HMReportQuery::required() const
{
    Required found;
    found.labels = myReport->tag_names();
    found.tagIDs = requiredTagIDs(platform::deref(Models::Database().get(), "database"), found.labels);
    return found;
}

QList<std::shared_ptr<HMTimeSliceRecord>> HMReportQuery::slicesOf(const QList<int>& ids) const
{
    if (ids.isEmpty())
        return {};
    return slicesOf(ids, required());
}

QList<std::shared_ptr<HMTimeSliceRecord>> HMReportQuery::slicesOf(const QList<int>& ids,
                                                                  const Required& required) const
{
    if (ids.isEmpty())
        return {};
    OVDatabase& database = platform::deref(Models::Database().get(), "database");
    QStringList literals;
    literals.reserve(ids.size());
    for (const int id : ids)
        literals.append(HMTableQueries::quoted(database, id));
    const QString sql = selectionText(kSliceColumns, {QStringLiteral("time_slices.id IN (") +
                                                      literals.join(QLatin1Char(',')) + QLatin1Char(')')}) +
                        carryingEveryRequiredLabel(required.tagIDs, true);
    return matchingSlices(Models::TimeSlicesModel()->Table()->query(sql), required.labels);
}

void HMReportQuery::forEachSlice(const Selection& selection,
                                 const std::function<void(HMTimeSliceRecord& slice)>& visit) const
{
    // The required tags are read once for the whole walk, not once for each part of it.
    const Required tags = selection.ids.isEmpty() ? Required() : required();
    for (qsizetype first = 0; first < selection.ids.size(); first += kSlicesAtOnce) {
        for (const auto& slice : slicesOf(selection.ids.mid(first, kSlicesAtOnce), tags))
            visit(*slice);
    }
}
