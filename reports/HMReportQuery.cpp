#include "reports/HMReportQuery.h"

#include "core/OVException.h"
#include "platform/LocalizedText.h"
#include "platform/RuntimeException.h"
#include "records/OVDatabase.h"
#include "records/OVDatabaseException.h"
#include "records/OVRecordSet.h"
#include "reports/HMReportRecord.h"
#include "tracking/HMTagsModel.h"
#include "tracking/HMTimeSliceRecord.h"
#include "tracking/HMTimeSlicesModel.h"
#include "tracking/HMTimeSlicesTable.h"
#include "tracking/Models.h"

#include <QHash>
#include <QSet>
#include <QVarLengthArray>
#include <algorithm>
#include <array>

namespace {

const QString kLabelField = QStringLiteral("label");

QString kCantRead()
{
    return platform::localized(
        "HMReportQuery.kCantRead",
        "The time slices of the report \u201C\\1\u201D could not be read from the data "
        "file \\2: \\3.");
}

// A read the data file refuses (a statement it cannot prepare, a walk it breaks off) would
// leave a list, an export or a sheet with fewer slices than the report has, or none, as if the
// report selected nothing: the user is told which report, which file and the engine's reason.
// Any other failure goes on as it is.
template <typename Read> auto readOrTell(const QString& report, Read&& read) -> decltype(read())
{
    try {
        return read();
    } catch (...) {
        const OVDatabaseException* refused = OVDatabaseException::find(std::current_exception());
        if (!refused || refused->file().isEmpty())
            throw;
        throw OVError(platform::fillBlanks(kCantRead(), {report, refused->file(), refused->cause()}), false);
    }
}

// The slice's notes as reading its notes row by itself gives them: the first row's text, the
// empty text for a row without one, nil without a row. Read with the selection, they cost one
// index probe per slice instead of one query.
const QString kKeptNotes = QStringLiteral("kept_notes");
const QString kFirstNote =
    QStringLiteral("(select coalesce(time_slice_notes.notes, '') from time_slice_notes where "
                   "time_slice_notes.time_slice_id = time_slices.id order by time_slice_notes.id limit 1)");
const QString kNotesColumn = QStringLiteral(", ") + kFirstNote + QStringLiteral(" as kept_notes");
// The slice's links, each as its row id and its tag's id: one number per link, the link in the
// high half and the tag in the low, or "12 5" where either lies beyond its half's range.
// Numbers cost SQLite no text of their own per link, which joining texts does; the labels come
// from the few tags of a batch, read once. The join drops a link whose tag is gone, as
// reading the slice's tags does. One row per slice instead of one per link halves what is read.
const QString kKeptLinks = QStringLiteral("kept_links");
const QString kLinksColumn = QStringLiteral(
    ", (select group_concat(case when time_tags.id between 0 and 2147483647 AND tags.id between -2147483648 "
    "and 2147483647 then time_tags.id * 4294967296 + tags.id else time_tags.id || ' ' || tags.id end) "
    "from time_tags cross join tags "
    "where time_tags.time_slice_id = time_slices.id AND time_tags.tag_id = tags.id) as kept_links");
// What sql() gives for each pair of a slice and a tag.
const QString kListColumns =
    QStringLiteral("time_slices.*, time_slices.start_time as start_time, time_tags.tag_id, tags.label");

// One link of a slice: its row id, which orders the slice's tags as they were switched on, and
// its tag's id.
struct Link {
    qint64 link = 0;
    qint64 tag = 0;
};

// The links of kept_links, in the order of their row ids. Most slices' links come in that
// order already. Read in one pass: a report reads a few of them for each slice.
QVarLengthArray<Link, 4> linksOf(QByteArrayView kept)
{
    QVarLengthArray<Link, 4> links;
    // The numbers of the link at hand: one packed, or the row id and the tag's id.
    std::array<qint64, 2> numbers{};
    int count = 0;
    const auto endLink = [&links, &numbers, &count] {
        if (count == 2) {
            links.append({numbers[0], numbers[1]});
        } else if (count == 1) {
            const qint64 tag = qint32(quint32(quint64(numbers[0]) & 0xffffffffU));
            links.append({(numbers[0] - tag) / 4294967296LL, tag});
        }
        count = 0;
    };
    const char* at = kept.begin();
    const char* const end = kept.end();
    while (at < end) {
        const bool negative = *at == '-';
        if (negative)
            ++at;
        quint64 value = 0;
        for (; at < end && *at >= '0' && *at <= '9'; ++at)
            value = value * 10 + quint64(*at - '0');
        if (count < 2)
            numbers[count++] = negative ? qint64(0 - value) : qint64(value);
        if (at < end && *at == ',')
            endLink();
        if (at < end)
            ++at;
    }
    endLink();
    const auto byRowID = [](const Link& a, const Link& b) { return a.link < b.link; };
    if (!std::is_sorted(links.cbegin(), links.cend(), byRowID))
        std::sort(links.begin(), links.end(), byRowID);
    return links;
}

// Makes the slices of a selection from its rows, one row per slice. Each slice's row is held as
// loading it by id would hold it: the selection already read every column of time_slices, so
// reading the row again per slice would only double the work (and read a second, possibly
// newer, state of the file). Each column is found once per batch of rows; every row starts as a
// copy of one row of empty values, so the slices share its index of column names and only their
// values are their own.
class SliceMaker final {
public:
    explicit SliceMaker(const QStringList& required)
        : myTable(Models::TimeSlicesModel()->Table()), myRequired(required)
    {
        myEmpty.setValue(myTable->primaryKeyName(), QVariant());
        for (const QString& column : myTable->fieldNamesAndTypes().keys()) {
            if (!myEmpty.hasKey(column)) {
                myEmpty.setValue(column, QVariant());
                myColumns.append(column);
            }
        }
        const QStringList keys = myEmpty.keys();
        myStartAt = int(keys.indexOf(QStringLiteral("start_time")));
        myStopAt = int(keys.indexOf(QStringLiteral("stop_time")));
        myElapsedAt = int(keys.indexOf(QStringLiteral("elapsed_time")));
    }

    // total, when given, adds up what each slice counts, read from the row as it is made.
    void make(OVRecordSet& rows, const std::function<void(std::shared_ptr<HMTimeSliceRecord>)>& handOn,
              SliceTimes::Total* total)
    {
        QList<int> columnAt;
        for (const QString& column : std::as_const(myColumns))
            columnAt.append(rows.columnIndex(column));
        const int idAt = rows.columnIndex(myTable->primaryKeyName());
        const int notesAt = rows.columnIndex(kKeptNotes);
        const QList<QVarLengthArray<Link, 4>> links = linksOfRows(rows, rows.columnIndex(kKeptLinks));
        rows.moveFirst();
        for (qsizetype at = 0; !rows.eof(); rows.moveNext(), ++at) {
            platform::TextDictionary row = myEmpty;
            row.setValueAt(0, rows.bytesAt(idAt).toInt());
            for (qsizetype i = 0; i < columnAt.size(); ++i) {
                const QString value = rows.textAt(columnAt[i]);
                row.setValueAt(int(i) + 1, value.isNull() ? QStringLiteral("") : value);
            }
            if (total)
                total->add(
                    SliceTimes::count(row.valueAt(myStartAt), row.valueAt(myStopAt), row.valueAt(myElapsedAt))
                        .seconds);
            auto slice = std::make_shared<HMTimeSliceRecord>(myTable, std::move(row));
            slice->TimeTagLabels = labelsOf(links[at]);
            slice->keepNotes(rows.fieldAt(notesAt));
            handOn(std::move(slice));
        }
    }

private:
    // A tag as the slices show it: its label as the record layer reads a stored text, and
    // whether the report requires it, its label compared as the matching compares them.
    struct Tag {
        QString label;
        bool required = false;
    };

    // The links of each row, in the rows' order; the tags they name that are not known yet are
    // read, all in one query.
    QList<QVarLengthArray<Link, 4>> linksOfRows(OVRecordSet& rows, int linksAt)
    {
        QList<QVarLengthArray<Link, 4>> links;
        links.reserve(rows.recordCount());
        QSet<qint64> unknown;
        for (; !rows.eof(); rows.moveNext()) {
            links.append(linksOf(rows.bytesAt(linksAt)));
            for (const Link& link : std::as_const(links.last())) {
                if (!myTags.contains(link.tag))
                    unknown.insert(link.tag);
            }
        }
        if (!unknown.isEmpty())
            readTags(unknown);
        return links;
    }

    // Read on the selection's own connection right after the batch, nothing written in between,
    // so the labels are those of the file the links came from.
    void readTags(const QSet<qint64>& ids)
    {
        OVDatabase& database = platform::deref(Models::Database().get(), "database");
        QStringList literals;
        for (const qint64 id : ids)
            literals.append(HMTableQueries::quoted(database, id));
        const auto tags = Models::TagsModel()->Table()->queryRows(
            QStringLiteral("select id, label from tags where id IN (") + literals.join(QLatin1Char(',')) +
            QLatin1Char(')'));
        const int idAt = tags->columnIndex(QStringLiteral("id"));
        const int labelAt = tags->columnIndex(kLabelField);
        for (; !tags->eof(); tags->moveNext()) {
            QString label = tags->textAt(labelAt);
            if (label.isNull())
                label = QStringLiteral("");
            myTags.insert(tags->textAt(idAt).toLongLong(),
                          {label, myRequired.contains(label, Qt::CaseInsensitive)});
        }
    }

    // The labels of a slice's tags in the order of its links. A slice carrying only required
    // tags is described by them; any other by the tags it carries beyond those.
    QStringList labelsOf(const QVarLengthArray<Link, 4>& links) const
    {
        QVarLengthArray<const Tag*, 4> tags;
        qsizetype others = 0;
        for (const Link& link : links) {
            const auto tag = myTags.constFind(link.tag);
            if (tag != myTags.cend()) {
                tags.append(&*tag);
                others += tag->required ? 0 : 1;
            }
        }
        QStringList labels;
        labels.reserve(others > 0 ? others : tags.size());
        for (const Tag* tag : tags) {
            if (others == 0 || !tag->required)
                labels.append(tag->label);
        }
        return labels;
    }

    std::shared_ptr<HMTimeSlicesTable> myTable;
    const QStringList& myRequired;
    platform::TextDictionary myEmpty;
    QStringList myColumns;
    int myStartAt = -1;
    int myStopAt = -1;
    int myElapsedAt = -1;
    QHash<qint64, Tag> myTags;
};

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
    const auto tags = Models::TagsModel()->Table()->queryRows(QStringLiteral("select id, label from tags"));
    for (; !tags->eof(); tags->moveNext()) {
        const QString label = tags->field(kLabelField).toString();
        for (qsizetype i = 0; i < labels.size(); ++i) {
            if (labels[i].compare(label, Qt::CaseInsensitive) == 0)
                ids[i].append(HMTableQueries::quoted(database, tags->field(QStringLiteral("id")).toInt()));
        }
    }
    return ids;
}

// Each slice under the conditions, one row each, with its labels and notes.
QString slicesText(const QStringList& conditions)
{
    return QStringLiteral("select time_slices.*") + kLinksColumn + kNotesColumn +
           QStringLiteral(" from time_slices where ") +
           (conditions.isEmpty() ? QStringLiteral("1") : conditions.join(QStringLiteral(" AND ")));
}

// The columns of each pair of a slice in range and one of its tags, under the conditions.
QString selectionText(const QString& columns, QStringList conditions)
{
    conditions << QStringLiteral("time_tags.time_slice_id = time_slices.id")
               << QStringLiteral("time_tags.tag_id = tags.id");
    // The slices come first so that a date range walks the start-time index; left to itself
    // the planner reads every tag link of the file, which grows a day's list with the years.
    return QStringLiteral("select ") + columns +
           QStringLiteral(" from time_slices cross join time_tags cross join tags where ") +
           conditions.join(QStringLiteral(" AND "));
}

} // namespace

HMReportQuery::HMReportQuery(HMReportRecord& report) : myName(report.name()), myRequired(report.tag_names())
{
    const HMReportRecord::Range range = report.limits();
    myStart = range.start;
    myEnd = range.end;
    if (!myRequired.isEmpty()) {
        myRequiredIDs = readOrTell(myName, [this] {
            return requiredTagIDs(platform::deref(Models::Database().get(), "database"), myRequired);
        });
    }
}

QString HMReportQuery::sql() const
{
    return selectionText(kListColumns, dateConditions());
}

QStringList HMReportQuery::dateConditions() const
{
    const QString range = HMTimeSlicesTable::RangeCondition(
        platform::deref(Models::Database().get(), "database"), myStart, myEnd);
    return range.isEmpty() ? QStringList() : QStringList{range};
}

QString HMReportQuery::inTheReport(bool testedOneByOne) const
{
    // Every stored slice holds tracked time, with or without a tag or a note (a stop never deletes
    // one): a report that requires nothing lists and counts each, as the day's list showed it
    // while it ran.
    if (myRequired.isEmpty())
        return {};
    const QString links = QStringLiteral("from time_tags cross join tags where time_tags.tag_id = tags.id");
    const QString ofTheSlice = QStringLiteral(" AND time_tags.time_slice_id = time_slices.id");
    OVDatabase& database = platform::deref(Models::Database().get(), "database");
    QStringList anyRequired;
    for (const QStringList& each : myRequiredIDs)
        anyRequired += each;
    const QString required = anyRequired.join(QLatin1Char(','));
    const QString count = HMTableQueries::quoted(database, myRequired.size());
    // A tag of every required label, each asked of the slice's own links; with one label, the
    // count below asks it too.
    QString condition;
    for (const QStringList& ids : myRequiredIDs) {
        if (myRequiredIDs.size() > 1 || testedOneByOne) {
            condition += QStringLiteral(" AND EXISTS (select 1 from time_tags carried where "
                                        "carried.time_slice_id = time_slices.id AND carried.tag_id IN (%1))")
                             .arg(ids.join(QLatin1Char(',')));
        }
    }
    // At least as many of its tags as the report requires labels bear a required label: a label
    // the report holds twice is carried twice. Tags are counted, not links: a slice linked to a
    // tag twice carries it once, and carrying two tags of one label besides the others takes no
    // slice out. Where each label is held once, a tag of each is asked above (or, of one label,
    // any of its links will do), so counting links, which costs no distinct set per slice, is
    // enough. Within a range each slice the start-time index finds is counted; counting the
    // whole history of the required tags instead would grow a month's report with the years.
    // Over all dates the slices come from that count, made once through the tags' index:
    // counting the links of each slice one by one costs more.
    const QString counted = myRequired.size() > myRequiredIDs.size()
                                ? QStringLiteral("count(distinct tags.id)")
                                : QStringLiteral("count(*)");
    if (testedOneByOne) {
        condition += QStringLiteral(" AND (select %1 %2%3 AND tags.id IN (%4)) >= cast(%5 as integer)")
                         .arg(counted, links, ofTheSlice, required, count);
    } else {
        condition +=
            QStringLiteral(" AND time_slices.id IN (select time_tags.time_slice_id %1 AND tags.id IN "
                           "(%2) group by time_tags.time_slice_id having %3 >= cast(%4 as integer))")
                .arg(links, required, counted, count);
    }
    return condition;
}

QString HMReportQuery::selectionSql() const
{
    return slicesText(dateConditions()) + inTheReport(myStart.isValid()) + byID();
}

QString HMReportQuery::byID() const
{
    // Over all dates the slices come by id anyway; within a range by their start, and the
    // planner must not walk the whole table by id to spare itself the sort.
    return myStart.isValid() || myEnd.isValid() ? QStringLiteral(" order by +time_slices.id")
                                                : QStringLiteral(" order by time_slices.id");
}

QList<std::shared_ptr<HMTimeSliceRecord>> HMReportQuery::slices(double* total) const
{
    QList<std::shared_ptr<HMTimeSliceRecord>> found;
    SliceTimes::Total seconds;
    walkSlices(
        selectionSql(),
        [&found](std::shared_ptr<HMTimeSliceRecord> slice) { found.append(std::move(slice)); },
        total ? &seconds : nullptr);
    if (total)
        *total = seconds.seconds();
    return found;
}

void HMReportQuery::forEachSlice(const std::function<void(HMTimeSliceRecord& slice)>& visit) const
{
    walkSlices(selectionSql(), [&visit](const std::shared_ptr<HMTimeSliceRecord>& slice) { visit(*slice); });
}

void HMReportQuery::walkSlices(const QString& sql,
                               const std::function<void(std::shared_ptr<HMTimeSliceRecord>)>& handOn,
                               SliceTimes::Total* total) const
{
    readOrTell(myName, [&] {
        SliceMaker maker(myRequired);
        const auto walk = Models::TimeSlicesModel()->Table()->walk(sql);
        while (const auto rows = walk->next(kRowsAtOnce))
            maker.make(*rows, handOn, total);
    });
}

bool HMReportQuery::hasSlices() const
{
    const QStringList conditions = dateConditions();
    const QString where = conditions.isEmpty()
                              ? QStringLiteral(" where 1")
                              : QStringLiteral(" where ") + conditions.join(QStringLiteral(" AND "));
    const QString sql = QStringLiteral("select 1 as found from time_slices") + where +
                        inTheReport(myStart.isValid()) + QStringLiteral(" limit 1");
    return readOrTell(myName, [&sql] { return !Models::TimeSlicesModel()->Table()->queryRows(sql)->eof(); });
}

HMReportQuery::Selection HMReportQuery::select() const
{
    const QStringList conditions = dateConditions();
    const QString where = conditions.isEmpty()
                              ? QStringLiteral(" where 1")
                              : QStringLiteral(" where ") + conditions.join(QStringLiteral(" AND "));
    // The times as well as the elapsed time: a slice whose times cannot be read counts nothing
    // in a list, a sheet or a file, so neither may it in the total given before its row is read.
    const QString sql = QStringLiteral("select time_slices.id as id, time_slices.start_time as start_time, "
                                       "time_slices.stop_time as stop_time, time_slices.elapsed_time as "
                                       "elapsed_time from time_slices") +
                        where + inTheReport(myStart.isValid());
    const auto rows =
        readOrTell(myName, [&sql] { return Models::TimeSlicesModel()->Table()->queryRows(sql); });
    QList<std::pair<int, SliceTimes::Count>> counted;
    const int idAt = rows->columnIndex(QStringLiteral("id"));
    const int startAt = rows->columnIndex(QStringLiteral("start_time"));
    const int stopAt = rows->columnIndex(QStringLiteral("stop_time"));
    const int elapsedAt = rows->columnIndex(QStringLiteral("elapsed_time"));
    for (; !rows->eof(); rows->moveNext()) {
        counted.append(
            {rows->fieldAt(idAt).toInt(),
             SliceTimes::count(rows->fieldAt(startAt), rows->fieldAt(stopAt), rows->fieldAt(elapsedAt))});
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
    const QString sql = slicesText(
        {QStringLiteral("time_slices.id IN (") + literals.join(QLatin1Char(',')) + QLatin1Char(')')});
    QList<std::shared_ptr<HMTimeSliceRecord>> found;
    walkSlices(sql + inTheReport(true) + QStringLiteral(" order by time_slices.id"),
               [&found](std::shared_ptr<HMTimeSliceRecord> slice) { found.append(std::move(slice)); });
    return found;
}
