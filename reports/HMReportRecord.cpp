/*
 * Reads and writes one row of the reports table through OVRecordIO, keeping its date columns as
 * QDateTime values and its required tags in report_tags. setField parses date text as it is
 * stored. heldDate reads a damaged date as no date, while the strict limits that a query uses
 * refuse it. Preset ranges are worked out from today's calendar date, both by limits on each call
 * and by SetDateFields, which writes them into the start and end columns. Editing goes through one
 * handler shared by every report, which setEditHandler installs and editMe calls.
 */
#include "reports/HMReportRecord.h"

#include "core/CommonStrings.h"
#include "core/OVException.h"
#include "platform/DateText.h"
#include "platform/LocalDay.h"
#include "platform/LocalizedText.h"
#include "platform/RuntimeException.h"
#include "records/OVDatabase.h"
#include "records/OVRecordSet.h"
#include "reports/HMReportTagsModel.h"
#include "reports/HMReportsModel.h"
#include "tracking/Models.h"

#include <QDate>
#include <optional>

namespace {

// The column names the accessors pass to field and setField.
const QString kName = QStringLiteral("name");
const QString kListPosition = QStringLiteral("list_position");
const QString kType = QStringLiteral("type");
const QString kDateSelection = QStringLiteral("date_selection");
const QString kStartDate = QStringLiteral("start_date");
const QString kEndDate = QStringLiteral("end_date");
const QString kShowNotes = QStringLiteral("show_notes");
const QString kNotes = QStringLiteral("notes");
const QString kLabel = QStringLiteral("label");

// The comparison ignores case, so setField parses date text whatever case the column name is given
// in.
bool isDateField(const QString& name)
{
    return name.compare(kStartDate, Qt::CaseInsensitive) == 0 ||
           name.compare(kEndDate, Qt::CaseInsensitive) == 0;
}

// A function-local static, so one handler, empty until setEditHandler runs, serves every report.
HMReportRecord::EditHandler& editHandler()
{
    static HMReportRecord::EditHandler handler;
    return handler;
}

} // namespace

HMReportRecord::HMReportRecord() : OVRecordIO(Models::ReportsModel()->Table())
{
    // Fills the start and end columns from the row's preset; a custom row keeps its dates.
    SetDateFields();
}

HMReportRecord::HMReportRecord(std::shared_ptr<OVTable> table) : OVRecordIO(std::move(table))
{
}

void HMReportRecord::setDefaultValues()
{
    // The selection is set before SetDateFields so the columns get Today's range: a start at
    // today's first moment and no end.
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
    // An empty handler raises rather than silently ignoring the request.
    if (!handler)
        throw platform::NilObjectException(QStringLiteral("HMReportRecord edit handler not installed"));
    // shared_from_this needs the report to be owned by a shared_ptr already.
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
    // Text is read as a number, so "1" is true while "0", "" and "true" are all false.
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
    // A QDateTime is returned as stored, text is parsed, and any other type, null included, is no
    // date.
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
    // An invalid date is stored as a null value, so the column reads back as no date.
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

// Unlike heldDate, stored text is read as a local day and damaged text raises; values that are not
// text fall back to heldDate.
QDateTime HMReportRecord::dateLimit(const QString& column)
{
    const QVariant value = field(column);
    if (value.typeId() != QMetaType::QString)
        return heldDate(column);
    const QString text = value.toString();
    if (text.isEmpty() || text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return {};
    // A limit that was stored is never dropped: a report of one day that lists every day
    // before it would pass for a true one. Damaged text stops the report instead. A limit
    // stays on the day it names, as the presets' limits do.
    try {
        return column == kEndDate ? platform::LocalDay::endFromText(text)
                                  : platform::LocalDay::startFromText(text);
    } catch (const platform::UnsupportedFormatException& error) {
        // The message names the report and the column, so the broken row can be found.
        throw OVException(QStringLiteral("The report \"%1\" has a %2 that is no date: %3")
                              .arg(name(), column, error.message()));
    }
}

QDateTime HMReportRecord::startLimit()
{
    return dateLimit(kStartDate);
}

QDateTime HMReportRecord::endLimit()
{
    return dateLimit(kEndDate);
}

void HMReportRecord::setField(const QString& name, const QVariant& value)
{
    // Date text is parsed before it is stored, so later reads see a QDateTime; text that
    // fromSqlDateTime cannot read raises out of setField.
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
    // The report's tag links are removed before the row itself.
    OVRecordIO::deleteRecord();
}

// ---- dates ----

HMReportRecord::Range HMReportRecord::presetRange(int code, const QDate& today)
{
    // Calendar days, not 86400 seconds: across a daylight-saving change a day is 23 or 25
    // hours long, and stepping by seconds near midnight would land on the wrong day.
    const QDate sunday = today.addDays(-(today.dayOfWeek() % 7));
    const QDate firstOfMonth(today.year(), today.month(), 1);
    // Both ends start as today and each case overrides them; an empty optional becomes an invalid
    // QDateTime, which is no limit on that side.
    std::optional<QDate> start = today;
    std::optional<QDate> end = today;
    // Weeks run Sunday to Saturday: dayOfWeek gives 1 for Monday through 7 for Sunday, so the %7
    // above steps a Wednesday (3) back three days and leaves a Sunday where it is.
    switch (code) {
    case kDateAny:
        start.reset();
        end.reset();
        break;
    case kDateToday:
        // Today keeps only a start, so its range stays open after today's first moment.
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
        // The end is the day before the next month's first, so a leap-year February ends on the
        // 29th.
        end = firstOfMonth.addMonths(1).addDays(-1);
        break;
    case kDateLastMonth:
        // Last month runs from the first of the previous month to the day before this month's
        // first.
        start = firstOfMonth.addMonths(-1);
        end = firstOfMonth.addDays(-1);
        break;
    default: // an unknown code means today, all of it
        break;
    }
    // LocalDay turns the calendar days into the moments that bound the range.
    return {start ? platform::LocalDay::first(*start) : QDateTime(),
            end ? platform::LocalDay::last(*end) : QDateTime()};
}

HMReportRecord::Range HMReportRecord::limits()
{
    const int code = dateSelection();
    // Custom dates are read strictly from the row. A preset is worked out again from today on each
    // call, ignoring whatever its columns hold.
    if (code == kDateCustom)
        return {startLimit(), endLimit()};
    return presetRange(code, platform::DateText::now().date());
}

void HMReportRecord::SetDateFields()
{
    const int code = dateSelection();
    // Custom dates are left untouched. A preset's dates are written as of today, so they fall
    // behind as days pass, while limits does not.
    if (code == kDateCustom)
        return;
    const Range range = presetRange(code, platform::DateText::now().date());
    setStartDate(range.start);
    setEndDate(range.end);
}

// ---- required tags ----

QStringList HMReportRecord::tag_names()
{
    QStringList labels;
    // A requirement the file cannot tell would widen the report to every slice: it raises.
    const auto rows = Models::ReportTagsModel()->Table()->queryRows(
        QStringLiteral("select label from report_tags, tags where tag_id = tags.id and report_id = ") +
        QString::number(id()));
    for (; rows && !rows->eof(); rows->moveNext())
        labels.append(rows->field(kLabel).toString());
    return labels;
}

QList<int> HMReportRecord::tag_ids()
{
    QList<int> ids;
    const auto rows = Models::ReportTagsModel()->Table()->queryRows(
        QStringLiteral("select tag_id from report_tags where report_id = ") + QString::number(id()));
    // Reads report_tags alone, so ids of links whose tag is gone are still listed, unlike in
    // tag_names.
    for (; rows && !rows->eof(); rows->moveNext())
        ids.append(rows->field(QStringLiteral("tag_id")).toInt());
    return ids;
}

bool HMReportRecord::IsARequiredTag(const QString& label)
{
    // Queries the file on each call and matches labels without regard to case.
    return tag_names().contains(label, Qt::CaseInsensitive);
}

// ---- texts ----

QString HMReportRecord::presetName(int code)
{
    // An unknown code gives the empty text.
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
