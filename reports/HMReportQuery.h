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
class OVRecordSet;

// The slices one report selects, asked of the data file: those in the report's date range
// that carry every tag it requires, and their total. It is made from the report's row and
// reads the row's dates and required tags afresh on every call, so a change of the row shows
// in the next selection; the row must outlive it. What is shown, exported or printed is built
// from its selection, so the list, the file and the sheet count a slice alike.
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

    explicit HMReportQuery(HMReportRecord& report);

    // The row's name and dates as they stand now, for what the selection is shown under.
    QString name() const;
    QDateTime startDate() const;
    QDateTime endDate() const;

    // The selection query for the current dates: one row per pair of a slice in range and
    // one of its tags. A range that begins at the first moment after a forward jump of the
    // clocks begins with the texts of the skipped hour, which read past the jump.
    QString sql() const;
    // The query slices runs: sql() with each slice's notes, narrowed to the slices carrying a
    // tag of every required label.
    QString selectionSql() const;
    // The matching slices by ascending id, after the row's SetDateFields; sets
    // totalElapsedTime, in which a slice whose stored times cannot be read counts nothing. A
    // slice matches when it lies in the range and carries every required tag; the tags it
    // carries beyond those are in its TimeTagLabels (all of its tags when it carries no
    // other), and its notes as the selection read them are kept with it.
    QList<std::shared_ptr<HMTimeSliceRecord>> slices();
    // The total seconds of the slices of the last slices or select call; 0 before one.
    double totalElapsedTime() const { return myTotal; }

    // The selection for the current dates, after the row's SetDateFields; sets totalElapsedTime.
    Selection select();
    // The slices of those ids that still match, by ascending id, each read as slices gives it,
    // in one query.
    QList<std::shared_ptr<HMTimeSliceRecord>> slicesOf(const QList<int>& ids) const;
    // Hands over the selection's slices by ascending id, reading only a few hundred at a time.
    void forEachSlice(const Selection& selection,
                      const std::function<void(HMTimeSliceRecord& slice)>& visit) const;

private:
    // The conditions of the current dates, each on time_slices.
    QStringList dateConditions() const;
    QString selectionSql(const QStringList& required) const;
    // The labels of the required tags and the ids of the tags of each label.
    struct Required {
        QStringList labels;
        QList<QStringList> tagIDs;
    };
    Required required() const;
    QList<std::shared_ptr<HMTimeSliceRecord>> slicesOf(const QList<int>& ids, const Required& required) const;
    // The slices of the rows of a selection that carry every required tag, by ascending id.
    static QList<std::shared_ptr<HMTimeSliceRecord>> matchingSlices(const std::shared_ptr<OVRecordSet>& rows,
                                                                    const QStringList& required);

    static constexpr qsizetype kSlicesAtOnce = 500;

    HMReportRecord* myReport;
    double myTotal = 0;
};
