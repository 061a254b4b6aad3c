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

// A condition that keeps only slices carrying a tag of every required label, for the planner:
// no other slice can be in the report. Within a date range each slice the start-time index
// finds is tested; reading the first label's whole history instead would grow a month's report
// with the years. Over all dates the slices of the first label lead, found through the tag index.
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

HMReportQuery::HMReportQuery(HMReportRecord& report) : myName(report.name()), myRequired(report.tag_names())
{
    const HMReportRecord::Range range = report.limits();
    myStart = range.start;
    myEnd = range.end;
    if (!myRequired.isEmpty())
        myRequiredIDs = requiredTagIDs(platform::deref(Models::Database().get(), "database"), myRequired);
}

QString HMReportQuery::sql() const
{
    return selectionText(QString(), dateConditions());
}

QStringList HMReportQuery::dateConditions() const
{
    OVDatabase& database = platform::deref(Models::Database().get(), "database");
    QStringList conditions;
    if (myStart.isValid()) {
        conditions << QStringLiteral("time_slices.start_time >= ") +
                          HMTableQueries::quoted(database, platform::LocalDay::firstTextFrom(myStart));
    }
    if (myEnd.isValid()) {
        conditions << QStringLiteral("time_slices.stop_time <=") +
                          HMTableQueries::quoted(database, platform::DateText::sqlDateTime(myEnd));
    }
    return conditions;
}

QString HMReportQuery::inTheReport(bool testedOneByOne) const
{
    // Only slices carrying a tag of every required label can be in it: found first, through
    // the indexes, reading every slice of a year to drop most of them costs seconds.
    const QString narrowed = carryingEveryRequiredLabel(myRequiredIDs, testedOneByOne);
    const QString links = QStringLiteral("from time_tags cross join tags where time_tags.time_slice_id = "
                                         "time_slices.id AND time_tags.tag_id = tags.id");
    if (myRequired.isEmpty())
        return narrowed + QStringLiteral(" AND EXISTS (select 1 %1)").arg(links);
    QStringList anyRequired;
    for (const QStringList& each : myRequiredIDs)
        anyRequired += each;
    OVDatabase& database = platform::deref(Models::Database().get(), "database");
    // As many of its links as the report requires labels name a tag of a required label: a
    // label the report holds twice is carried twice.
    return narrowed + QStringLiteral(" AND (select count(*) %1 AND tags.id IN (%2)) = cast(%3 as integer)")
                          .arg(links, anyRequired.join(QLatin1Char(',')),
                               HMTableQueries::quoted(database, myRequired.size()));
}

QString HMReportQuery::selectionSql() const
{
    return selectionText(kSliceColumns, dateConditions()) + inTheReport(myStart.isValid());
}

QList<std::shared_ptr<HMTimeSliceRecord>> HMReportQuery::slices() const
{
    return slicesFrom(Models::TimeSlicesModel()->Table()->query(selectionSql()));
}

double HMReportQuery::totalOf(const QList<std::shared_ptr<HMTimeSliceRecord>>& slices)
{
    SliceTimes::Total total;
    for (const auto& slice : slices)
        total.add(SliceTimes::count(*slice).seconds);
    return total.seconds();
}

QList<std::shared_ptr<HMTimeSliceRecord>>
HMReportQuery::slicesFrom(const std::shared_ptr<OVRecordSet>& rows) const
{
    QList<std::shared_ptr<HMTimeSliceRecord>> result;
    const auto table = Models::TimeSlicesModel()->Table();
    if (!rows || rows->eof())
        return result;
    const QStringList columns = table->fieldNamesAndTypes().keys();
    // By ascending slice id, which is the order slices were recorded in.
    QMap<int, SliceRows> groups = groupBySlice(*rows, table->primaryKeyName(), columns);
    for (auto group = groups.begin(); group != groups.end(); ++group) {
        QStringList others;
        for (const QString& label : std::as_const(group->labels)) {
            if (!myRequired.contains(label, Qt::CaseInsensitive))
                others.append(label);
        }
        auto slice = std::make_shared<HMTimeSliceRecord>(table, std::move(group->row));
        // A slice carrying only required tags is described by them, as its own labels: the
        // selection read them already, in the order reading them by slice gives.
        slice->TimeTagLabels = others.isEmpty() ? group->labels : others;
        slice->keepNotes(group->notes);
        result.append(std::move(slice));
    }
    return result;
}

HMReportQuery::Selection HMReportQuery::select() const
{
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
        where + inTheReport(myStart.isValid()));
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
    return found;
}

QList<std::shared_ptr<HMTimeSliceRecord>> HMReportQuery::slicesOf(const QList<int>& ids) const
{
    if (ids.isEmpty())
        return {};
    OVDatabase& database = platform::deref(Models::Database().get(), "database");
    QStringList literals;
    literals.reserve(ids.size());
    for (const int id : ids)
        literals.append(HMTableQueries::quoted(database, id));
    // The range is not asked again: a slice selected and since stopped or moved is shown as it
    // is now. Its tags are: one that lost a required tag is no longer in the report.
    const QString sql = selectionText(kSliceColumns, {QStringLiteral("time_slices.id IN (") +
                                                      literals.join(QLatin1Char(',')) + QLatin1Char(')')});
    return slicesFrom(Models::TimeSlicesModel()->Table()->query(sql + inTheReport(true)));
}

void HMReportQuery::forEachSlice(const Selection& selection,
                                 const std::function<void(HMTimeSliceRecord& slice)>& visit) const
{
    for (qsizetype first = 0; first < selection.ids.size(); first += kSlicesAtOnce) {
        for (const auto& slice : slicesOf(selection.ids.mid(first, kSlicesAtOnce)))
            visit(*slice);
    }
}
