#pragma once

#include "reports/HMReportQuery.h"

#include <QString>
#include <QStringList>
#include <array>

class HMTimeSliceRecord;

namespace platform {
class Graphics;
}

// Draws the selection of one report's query as a time sheet: the report's name and date range
// centred at the top, a rule, one row per slice in five columns (date, start, stop, total, then
// tags and notes wrapped in the rest of the width), a new page whenever the next row would not
// fit, and a rule and the bold total of the rows drawn at the end. A row taller than a page
// starts where it is and its tags and notes go on at the top of the next pages, so everything
// the report lists is on paper. A slice whose stored times
// cannot be read shows the times that can and no total, counts nothing, and the user is told.
// Lengths are those of the surface (points on a printer), with margins of 72 left and right. One
// object prints one sheet.
class TimeSheetPrinter final {
public:
    // Raises ReportError when the query selects no slice.
    void Print(const HMReportQuery& query, platform::Graphics& g);

    static QString kTotal();
    static QString kUndefinedStart();

private:
    // False when the query selects no slice.
    bool SetUpColumns();
    void printHeader();
    void printCentered(const QString& text);
    void DrawLine();
    void PrintRows();
    void DrawRow(HMTimeSliceRecord& slice);
    // Whether a row of the height, too tall for the room left, starts there all the same.
    bool startsInRoomLeft(double rowHeight) const;
    // Draws the text wrapped at the width from y on, going on over as many pages as it takes.
    void drawContinuing(const QString& text, int x, int width);
    void startNextPage();
    // The text of the slice's cell in the column, from its times read once for the row.
    QString cellText(HMTimeSliceRecord& slice, const SliceTimes::Times& times, int column) const;
    void printTotal();

    static constexpr int kMargin = 72;
    static constexpr int kColumnPadding = 12;
    static constexpr int kRowGap = 6;

    int availableWidth = 0;
    QStringList columns;
    std::array<int, 5> columnWidths{};
    platform::Graphics* myGraphics = nullptr;
    // The query, its slices walked once for the widths and once to draw; it lives for the
    // whole of Print.
    const HMReportQuery* myQuery = nullptr;
    // The seconds of the rows drawn so far, and those that count nothing.
    SliceTimes::Total myTotalSeconds;
    SliceTimes::Tally myUncounted;
    double y = 0;
};
