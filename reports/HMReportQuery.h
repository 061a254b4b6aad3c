#pragma once

#include "tracking/SliceTimes.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class HMReportRecord;
class HMTimeSliceRecord;

// The slices one report selects, asked of the data file: those in the report's date range
// that carry every tag it requires, and their total. It is a value made from the report's row
// as the row stands when it is made (its name, the limits its preset gives for that moment or
// its custom dates, its required tags), and it leaves the row as it is: a change of the row
// shows in the next query made from it. What is shown, exported or printed is built from its
// selection, so the list, the file and the sheet count a slice alike.
class HMReportQuery final {
public:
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

    // Raises for a custom range whose stored date is no date (see HMReportRecord::limits).
    explicit HMReportQuery(HMReportRecord& report);

    QString name() const { return myName; }
    // The limits of the selection; invalid for none.
    QDateTime startDate() const { return myStart; }
    QDateTime endDate() const { return myEnd; }

    // The selection query: one row per pair of a slice in range and one of its tags. A range
    // that begins at the first moment after a forward jump of the clocks begins with the texts
    // of the skipped hour, which read past the jump.
    QString sql() const;
    // The query slices runs: one row per slice in the report, with the labels of its tags and
    // its notes, by ascending id.
    QString selectionSql() const;
    // The matching slices by ascending id. A slice is in the report when it lies in the range
    // and carries a tag of every required label, at least as many such tags as the report
    // requires labels (links to one tag count once). A report that requires none lists each slice of its
    // range, whatever tags or notes it has. The tags it carries beyond those are in its TimeTagLabels (all of
    // its tags when it carries no other), and its notes as the selection read them are kept with it. total,
    // when given, is the seconds the slices count together, in which a slice whose stored times cannot be
    // read counts nothing (SliceTimes).
    QList<std::shared_ptr<HMTimeSliceRecord>> slices(double* total = nullptr) const;

    // The same slices as ids with their seconds, without reading them in full.
    Selection select() const;
    // The slices of those ids that are still in the report, by ascending id, each read as
    // slices gives it, in one query.
    QList<std::shared_ptr<HMTimeSliceRecord>> slicesOf(const QList<int>& ids) const;
    // Hands over the slices of slices, in its order, from one query whose rows are read a few
    // hundred at a time, so that a report of a million slices is written or printed in the
    // memory of a few hundred.
    void forEachSlice(const std::function<void(HMTimeSliceRecord& slice)>& visit) const;
    // Whether any slice is in the report, asked of the file for one.
    bool hasSlices() const;

private:
    // The conditions of the dates, each on time_slices.
    QStringList dateConditions() const;
    // The one rule for a slice of the range being in the report, as conditions on
    // time_slices: it carries a tag of every required label, and at least as many such tags as
    // the report requires labels; without required labels, none. testedOneByOne:
    // the other conditions find few slices (a range, a list of ids), each tested; else the
    // slices are found through the tags' index.
    QString inTheReport(bool testedOneByOne) const;
    // The order of the slices of a selection: by ascending id.
    QString byID() const;
    // The slices of the rows the selection text gives, ordered by slice id, each handed on.
    void walkSlices(const QString& sql, const std::function<void(std::shared_ptr<HMTimeSliceRecord>)>& handOn,
                    SliceTimes::Total* total = nullptr) const;

    static constexpr int kRowsAtOnce = 500;

    QString myName;
    QDateTime myStart;
    QDateTime myEnd;
    // The labels of the required tags, and the ids of the tags of each distinct label.
    QStringList myRequired;
    QList<QStringList> myRequiredIDs;
};
