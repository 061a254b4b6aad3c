#pragma once

#include "editors/OVQueryListbox.h"
#include "reports/HMReportQuery.h"
#include "tracking/SliceTimes.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class HMReportRecord;
class ovUserAction;

namespace platform {
class Graphics;
}

// The list of the slices one report selects: one row per time slice, its cells holding the
// stored texts of the fields named by columnNames, which must be
// "start_time,start_time,stop_time,elapsed_time,tagsandnotes". The first four cells are
// shown as the start's abbreviated date, the short start and stop times and the elapsed
// hours and minutes; they are formatted only when painted, so adding rows costs nothing.
// The rows come from runSearch, in the report's order, and then follow the time-slices
// model's record events; the total follows the rows, each row counted as it comes, goes or
// changes. A row whose stored times cannot be read, or whose elapsed time is negative, shows
// no elapsed time and counts nothing (see SliceTimes); a search tells the user of such rows.
// A press on a heading never sorts. A row's description follows the links of its slice to
// tags as the time-tags model announces them, whoever changed them.
//
// Removing a row (Backspace, Clear, a bound "remove" button) removes its stored slice as one
// undoable action (HMRemoveSliceAction), handed to the owner through PerformUserAction; the row
// of the slice being tracked cancels it instead (HMSession::CancelWhatRuns), unrecorded. The
// row then follows the slice's own record events.
class HMReportListbox : public OVQueryListbox {
    Q_OBJECT
public:
    struct ReportHandlers {
        // Raised first for every cell painted; true: the handler painted it.
        std::function<bool(platform::Graphics& g, int row, int column, int x, int y)> CellTextPaint;
        // Once, when the list opens, after its model is set.
        std::function<void()> Open;
        // When a page of a paged search changes total().
        std::function<void()> TotalChanged;
        // The removal of a row's slice; true when the owner performed and recorded the
        // action. Otherwise the list performs it, unrecorded.
        std::function<bool(const std::shared_ptr<ovUserAction>& action)> PerformUserAction;
    };

    explicit HMReportListbox(QWidget* parent = nullptr);
    ~HMReportListbox() override;

    ReportHandlers reportHandlers;

    std::shared_ptr<HMReportRecord> Report() const { return myReport; }
    // Only stores the report; the rows change at the next runSearch.
    void setReport(std::shared_ptr<HMReportRecord> report) { myReport = std::move(report); }

    // Replaces the rows by the slices the report selects now; without a report the rows stay.
    // loading is true while the rows are added, and false again also after a failure, which
    // passes on with the rows added so far.
    void runSearch();
    // The same rows, held only as far as they were shown: the ids of the slices and their
    // total are read at once, the slices themselves a page at a time, the first page now and
    // the next whenever the list is scrolled to its last rows.
    void runPagedSearch();
    // Whether slices of the last paged search have no row yet.
    bool canFetchMore() const { return myFetched < myUnfetched.size(); }
    // Adds the rows of the next page of the last paged search.
    void fetchMore();
    // The seconds of the rows as they show now, and of the slices of the last paged search
    // without a row yet as they were selected; once every row is there, the sum of the rows.
    double total() const;

    // The texts of cells 0 to 3 of a row as the list shows them; empty for anything that is
    // not a readable date or a number of seconds, and the elapsed time empty for a row that
    // counts nothing.
    virtual QString AbbreviatedDate(int row) const;
    virtual QString StartTime(int row) const;
    virtual QString StopTime(int row) const;
    virtual QString ElapsedTime(int row) const;

    void handleOVEvent(const OVEvent& event, OVBroadcasterInterface* source) override;

protected:
    // The cell of a row that holds its slice's description.
    static constexpr int kDescriptionCell = 4;

    // The list's own events for a subclass; the defaults raise reportHandlers.
    virtual bool ReportCellTextPaint(platform::Graphics& g, int row, int column, int x, int y);
    virtual void ReportOpen();
    virtual void ReportTotalChanged();

    // The slice's tags changed: the row's description is read again.
    virtual void describeAgain(int row);
    // After the owner's own answer: the slice goes through the action, never by the base's
    // deletion of the row's record.
    bool CancelRemove(int row) override;
    // A slice brought back by an undo (of a removal here, in another list, or before the last
    // search) comes back with its row where the report selects it, whatever the owner shows of
    // slices recorded since.
    bool dontShow(OVRecord& record) override;
    // The rows keep the search's order, by id: a slice added or brought back by an undo takes
    // the row a new search would give it.
    int rowForNewRecord(OVRecord& record) const override;

    void Open() override;
    bool HeaderPressed(int column) override;
    bool CellTextPaint(QPainter& g, const QSize& cell, int row, int column, int x, int y) override;

    // A drawing surface over the cell's painter that keeps the list's text size.
    static void withCellGraphics(QPainter& painter, const QSize& cell,
                                 const std::function<void(platform::Graphics&)>& draw);

private:
    QString ShortTime(const QString& text) const;
    // Empties the list before a search, telling an owner that follows its contents.
    void clearRows();
    void fetchNearTheEnd();
    void followRows();
    void rowsAdded(int first, int last);
    void rowsGone(int first, int last);
    void cellsChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);
    void recountRows();
    // What the row's cells show and count, read from them; and as kept.
    SliceTimes::Count readCount(int row) const;
    SliceTimes::Count keptCount(int row) const;
    SliceTimes::Tally rowsTally() const;
    // Tells the owner of a total other than the one it last heard, except during a search.
    void followTotal();

    static constexpr qsizetype kRowsAtOnce = 200;
    static constexpr int kStartCell = 1;
    static constexpr int kStopCell = 2;
    static constexpr int kElapsedCell = 3;

    // A link of a slice to a tag came or went.
    void followLink(const OVEvent& event);

    // Whether the slice announced as added is one that was there before, brought back.
    bool broughtBack(int sliceID);

    // The slices whose rows the list's own removal took.
    QSet<int> myRemovedSlices;
    // The greatest slice id handed out when the last search began: a slice added later with
    // an id no greater was brought back.
    int myLastIdAtSearch = 0;

    std::shared_ptr<HMReportRecord> myReport;
    // The query of the last paged search, the ids it selected, their seconds as selected, and
    // how many of them have their row.
    std::optional<HMReportQuery> myPagedQuery;
    QList<int> myUnfetched;
    QList<qint64> myCounted;
    qsizetype myFetched = 0;
    // What each row counts, in the order of the rows.
    QList<SliceTimes::Count> myCounts;
    // The seconds of the rows, and of the selected slices without a row yet.
    SliceTimes::Total myRowsSeconds;
    SliceTimes::Total myUnfetchedSeconds;
    double myAnnouncedTotal = 0;
    // The shown texts of the stored dates, by stored text: reading an SQL date-time costs more
    // than the rest of a row's paint, and every tag switch repaints the rows in view. Keyed by
    // the stored text, a row whose times change finds its new texts.
    mutable QHash<QString, QString> myShortTimes;
    mutable QHash<QString, QString> myAbbreviatedDates;
};
