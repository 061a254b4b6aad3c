#pragma once

#include "reports/HMReportListbox.h"

// Today's slices, live: a report slice list whose report is an unsaved "Today" report. It
// searches when it opens and at each midnight, and in between follows the session: a new
// slice gets its row, the active slice's row is selected and scrolled into view, and a
// change of the active slice's tags makes its row read its description again. Each row
// shows a slice on two lines: start and stop with the elapsed time at the right, then its
// tags and notes. It works in any window; the owner places it and sets its size.
class HMTodaysList : public HMReportListbox {
    Q_OBJECT
public:
    explicit HMTodaysList(QWidget* parent = nullptr);
    ~HMTodaysList() override;

    static QString kReportName();

protected:
    // Preset Today, its dates for the current day; no search.
    void setDate();

    void ReportOpen() override;
    void ReceivedEvent(const OVEvent& event, OVBroadcasterInterface* source) override;
    bool CellBackgroundPaint(QPainter& g, const QSize& cell, int row, int column) override;
    bool ReportCellTextPaint(platform::Graphics& g, int row, int column, int x, int y) override;
    // The description is read again when the row is next painted.
    void describeAgain(int row) override;
    // Typed characters are not the list's: they go on to its window.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void clearDescription(int row);
    void selectActiveRow(int row);
    void redrawAll();
};
