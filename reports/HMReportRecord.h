#pragma once

#include "platform/FolderItem.h"
#include "records/OVRecordIO.h"
#include "reports/SliceTimes.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class HMTimeSliceRecord;
class OVRecordSet;

namespace platform {
class Graphics;
}

// One saved report, a row of "reports": a name, a date preset or a custom range, and the
// tags (rows of "report_tags") a time slice must carry to count. From these it selects the
// matching slices and adds up their time; the export file and the time sheet are built from
// that selection.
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
    bool showNotes();
    void setShowNotes(bool show);
    QString notes();
    void setNotes(const QString& notes);

    // A date text given for start_date or end_date is read as a date first; a text that is
    // no date raises and the field keeps its value.
    void setField(const QString& name, const QVariant& value) override;
    // Deletes the report's required tags, then its row; slices and tags stay.
    void deleteRecord() override;

    // Sets startDate and endDate for the preset and the current moment, stepping by calendar
    // days so a daylight-saving change never moves a boundary: from the first moment of the
    // first day to the last whole second of the last. A custom range keeps its dates.
    virtual void SetDateFields();
    // The selection query for the current dates: one row per pair of a slice in range and
    // one of its tags. A range that begins at the first moment after a forward jump of the
    // clocks begins with the texts of the skipped hour, which read past the jump.
    QString sql();
    // The query slices runs: sql() with each slice's notes, narrowed to the slices carrying a
    // tag of every required label.
    QString selectionSql();
    // The matching slices by ascending id, after SetDateFields; sets totalElapsedTime, in which
    // a slice whose stored times cannot be read counts nothing. A slice
    // matches when it lies in the range and carries every required tag; the tags it carries
    // beyond those are in its TimeTagLabels (all of its tags when it carries no other), and its
    // notes as the selection read them are kept with it.
    virtual QList<std::shared_ptr<HMTimeSliceRecord>> slices();
    // The total seconds of the slices of the last slices or select call; 0 before one.
    double totalElapsedTime() const { return myTotal; }

    // What a list needs before it reads any slice in full: the ids of the matching slices in
    // ascending order and their total seconds, from one light query.
    struct Selection {
        QList<int> ids;
        // The seconds each slice counted when selected, in the order of ids; total is their
        // sum. What a slice holds when it is read later may differ: a list adds up what it shows.
        QList<qint64> seconds;
        double total = 0;
        // The slices that count nothing because their stored times cannot be read.
        SliceTimes::Tally uncounted;
    };
    // The selection for the current dates, after SetDateFields; sets totalElapsedTime.
    virtual Selection select();
    // The slices of those ids that still match, by ascending id, each read as slices gives it,
    // in one query.
    QList<std::shared_ptr<HMTimeSliceRecord>> slicesOf(const QList<int>& ids);
    // Hands over the selection's slices by ascending id, reading only a few hundred at a time.
    void forEachSlice(const Selection& selection, const std::function<void(HMTimeSliceRecord& slice)>& visit);

    // The labels of the required tags that still exist.
    QStringList tag_names();
    // The tag ids of the report's rows of "report_tags".
    QList<int> tag_ids();
    // Whether the label is among tag_names, regardless of case.
    bool IsARequiredTag(const QString& label);

    // Writes the tab-separated export of the report to the file, whole or not at all.
    // Raises ReportError when nothing matches, and an OVAssertion of level 4 naming the file,
    // its path and the system's reason when it cannot be written (an old file stays as it was).
    virtual void Export(const platform::FolderItem& file);
    // The same for a selection made already: the report's query is not run again.
    void Export(const platform::FolderItem& file, const Selection& selection);
    // The bytes Export writes: UTF-8, "\n" after every line but the total line, which adds up
    // the lines written: a slice that gives no line (the running one) counts nothing. A slice
    // whose stored times cannot be read has its line with those fields and its time empty, and
    // the user is told.
    QByteArray exportText();
    QByteArray exportText(const Selection& selection);
    // Prints the report as a time sheet on the surface.
    virtual void print(platform::Graphics& g);
    // The same for a selection made already.
    void print(platform::Graphics& g, const Selection& selection);

    // Opening a report (OVRecord::edit) hands it to this handler: the Reports window installs
    // itself. Without one, edit raises NilObjectException.
    using EditHandler = std::function<void(const std::shared_ptr<HMReportRecord>&)>;
    static void setEditHandler(EditHandler handler);

    static QString presetName(int code);
    static QString kErrorCantOpenFile();
    // The line under kErrorCantOpenFile: the file's full path and the system's reason.
    static QString kErrorCantOpenFileCause();
    static QString kExportHeader();
    static QString kTotal();

protected:
    void setDefaultValues() override;
    void editMe() override;

private:
    QDateTime heldDate(const QString& name);
    // The date of a stored limit, nil when none is stored; raises for a stored text that is
    // no date.
    QDateTime dateLimit(const QString& column);
    // The conditions of the current dates, each on time_slices.
    QStringList dateConditions();
    // sql() with further columns (each with its leading comma) after the label, and the
    // conditions given in place of the dates.
    QString selection(const QString& moreColumns, QStringList conditions);
    QString selectionSql(const QStringList& required);
    // The labels of the required tags and the ids of the tags of each label.
    struct Required {
        QStringList labels;
        QList<QStringList> tagIDs;
    };
    Required required();
    QList<std::shared_ptr<HMTimeSliceRecord>> slicesOf(const QList<int>& ids, const Required& required);
    // The slices of the rows of a selection that carry every required tag, by ascending id.
    static QList<std::shared_ptr<HMTimeSliceRecord>> matchingSlices(const std::shared_ptr<OVRecordSet>& rows,
                                                                    const QStringList& required);

    static constexpr qsizetype kSlicesAtOnce = 500;
    // The slice's line, as it counts.
    static QString exportLine(HMTimeSliceRecord& slice, const SliceTimes::Count& counted);

    double myTotal = 0;
};
