#pragma once

#include "records/OVRecordIO.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// One saved report, a row of "reports": a name, a date preset or a custom range, and the
// tags (rows of "report_tags") a time slice must carry to count. A query made from it
// (HMReportQuery) selects the matching slices and adds up their time; the list, the export
// file and the time sheet are built from that selection.
//
// Dates are held as QDateTime once set by the program and as their stored text when read
// from the file; startDate and endDate answer either as a date, and nil for anything that
// is no date.
class HMReportRecord : public OVRecordIO {
public:
    // The date presets, the codes of dateSelection.
    enum DateSelection {
        kDateAny = 0,
        kDateToday = 1,
        kDateThisWeek = 2,
        kDateLastWeek = 3,
        kDateThisMonth = 4,
        kDateLastMonth = 5,
        kDateYesterday = 6,
        kDateCustom = 7,
    };

    // A new, unsaved report of the reports table, its dates set for its preset (Today).
    HMReportRecord();
    // A record of the table; the table's hooks make stored and new reports with it.
    explicit HMReportRecord(std::shared_ptr<OVTable> table);

    QString name();
    void setName(const QString& name);
    int listPosition();
    void setListPosition(int position);
    int type();
    void setType(int type);
    int dateSelection();
    // Only stores the code: the dates follow at the next SetDateFields.
    void setDateSelection(int code);
    // Nil (an invalid QDateTime) when unset or when the stored text is no date.
    QDateTime startDate();
    void setStartDate(const QDateTime& when);
    QDateTime endDate();
    void setEndDate(const QDateTime& when);
    // startDate and endDate as limits of a selection: nil when none is stored, and raising for a
    // stored text that is no date, which startDate and endDate read as nil.
    QDateTime startLimit();
    QDateTime endLimit();
    bool showNotes();
    void setShowNotes(bool show);
    QString notes();
    void setNotes(const QString& notes);

    // A date text given for start_date or end_date is read as a date first; a text that is
    // no date raises and the field keeps its value.
    void setField(const QString& name, const QVariant& value) override;
    // Deletes the report's required tags, then its row; slices and tags stay.
    void deleteRecord() override;

    // The limits of a selection, each invalid for none.
    struct Range {
        QDateTime start;
        QDateTime end;
    };
    // The days a preset names on the given day, stepping by calendar days so a daylight-saving
    // change never moves a boundary: from the first moment of the first day to the last whole
    // second of the last (LocalDay).
    static Range presetRange(int code, const QDate& today);
    // The range the report selects now, the row left as it is: its preset's for the current
    // moment, or a custom range's dates (startLimit and endLimit).
    Range limits();
    // Sets startDate and endDate for the preset and the current moment (presetRange). A custom
    // range keeps its dates.
    virtual void SetDateFields();
    // The labels of the required tags that still exist.
    virtual QStringList tag_names();
    // The tag ids of the report's rows of "report_tags".
    QList<int> tag_ids();
    // Whether the label is among tag_names, regardless of case.
    bool IsARequiredTag(const QString& label);

    // Opening a report (OVRecord::edit) hands it to this handler: the Reports window installs
    // itself. Without one, edit raises NilObjectException.
    using EditHandler = std::function<void(const std::shared_ptr<HMReportRecord>&)>;
    static void setEditHandler(EditHandler handler);

    static QString presetName(int code);

protected:
    void setDefaultValues() override;
    void editMe() override;

private:
    QDateTime heldDate(const QString& name);
    QDateTime dateLimit(const QString& column);
};
