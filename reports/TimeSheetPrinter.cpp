#include "reports/TimeSheetPrinter.h"

#include "core/OVLog.h"
#include "platform/DateText.h"
#include "platform/Graphics.h"
#include "platform/LocalizedText.h"
#include "reports/ReportError.h"
#include "tracking/HMElapsedTime.h"
#include "tracking/HMTimeSliceRecord.h"

#include <algorithm>

void TimeSheetPrinter::Print(const HMReportQuery& query, platform::Graphics& g)
{
    myQuery = &query;
    myTotalSeconds = {};
    myUncounted = {};
    myGraphics = &g;
    availableWidth = g.width() - 2 * kMargin;
    columns =
        QStringLiteral("start_date,start_time,stop_time,elapsed_time,tagsandnotes").split(QLatin1Char(','));
    // Nothing is drawn for a report that selects no slice.
    if (!SetUpColumns())
        throw ReportError();
    y = 20;
    printHeader();
    PrintRows();
    printTotal();
    SliceTimes::tell(myQuery->name(), myUncounted);
}

bool TimeSheetPrinter::SetUpColumns()
{
    columnWidths.fill(0);
    bool any = false;
    // A first pass over the slices for the widths, a second one draws: neither holds them all,
    // so a sheet of a million slices prints in the memory of a few hundred.
    myQuery->forEachSlice([this, &any](HMTimeSliceRecord& slice) {
        any = true;
        const SliceTimes::Times times = SliceTimes::read(slice);
        for (int column = 0; column < 4; ++column) {
            const int width =
                static_cast<int>(myGraphics->stringWidth(cellText(slice, times, column)) + kColumnPadding);
            columnWidths[column] = std::max(columnWidths[column], width);
        }
    });
    // The last column takes what the first four leave of the width between the margins.
    columnWidths[4] =
        availableWidth - (columnWidths[0] + columnWidths[1] + columnWidths[2] + columnWidths[3]);
    return any;
}

void TimeSheetPrinter::printHeader()
{
    const QDateTime start = myQuery->startDate();
    const QDateTime end = myQuery->endDate();
    QString range = start.isValid() ? platform::DateText::shortDate(start) + QStringLiteral(" \u2013 ")
                                    : kUndefinedStart() + QLatin1Char(' ');
    range += platform::DateText::shortDate(end.isValid() ? end : platform::DateText::now());

    const double baseSize = myGraphics->textSize();
    myGraphics->setTextSize(static_cast<int>(baseSize * 1.5));
    printCentered(myQuery->name());
    y += 6;
    myGraphics->setTextSize(static_cast<int>(baseSize * 1.2));
    printCentered(range);
    DrawLine();
    y += 6;
    myGraphics->setTextSize(baseSize);
}

void TimeSheetPrinter::printCentered(const QString& text)
{
    const int width = static_cast<int>(myGraphics->stringWidth(text));
    if (width > availableWidth) {
        // A report's name too long for a line is wrapped at the margins rather than cut at the
        // page's edge.
        drawContinuing(text, kMargin, availableWidth);
        return;
    }
    const double height = myGraphics->stringHeight(text, availableWidth);
    const int x = kMargin + (availableWidth - width) / 2;
    myGraphics->drawString(text, x, y + myGraphics->textAscent());
    y += height;
}

void TimeSheetPrinter::DrawLine()
{
    y += 6;
    myGraphics->setPenWidth(2);
    myGraphics->drawLine(kMargin, y, kMargin + availableWidth, y);
    y += 8;
}

void TimeSheetPrinter::PrintRows()
{
    myQuery->forEachSlice([this](HMTimeSliceRecord& slice) { DrawRow(slice); });
}

QString TimeSheetPrinter::cellText(HMTimeSliceRecord& slice, const SliceTimes::Times& times, int column) const
{
    // A slice whose stored times cannot be read shows the times that can, and no total of its own.
    return slice.formattedField(columns[column], times);
}

void TimeSheetPrinter::DrawRow(HMTimeSliceRecord& slice)
{
    const SliceTimes::Times times = SliceTimes::read(slice);
    const QString tagsAndNotes = cellText(slice, times, 4);
    const double height = myGraphics->stringHeight(tagsAndNotes, columnWidths[4]);
    if (myGraphics->height() < y + height + kRowGap && !startsInRoomLeft(height))
        startNextPage();
    int x = kMargin;
    for (int column = 0; column < 4; ++column) {
        myGraphics->drawString(cellText(slice, times, column), x, y + myGraphics->textAscent(),
                               columnWidths[column]);
        x += columnWidths[column];
    }
    drawContinuing(tagsAndNotes, x, columnWidths[4]);
    // The total adds up the rows as drawn: a slice stopped after the selection was made (at
    // midnight, or by another copy while the print dialog was open) is drawn with its time, and
    // the total must say so too.
    myTotalSeconds.add(times.counted.seconds);
    myUncounted.add(times.counted.fault);
    y += kRowGap;
}

bool TimeSheetPrinter::startsInRoomLeft(double rowHeight) const
{
    // A row that a page can hold goes whole onto the next one; a taller row would leave its
    // page's end empty for nothing, so it starts where it is, as long as a line fits there.
    const bool fitsAPage = rowHeight + kRowGap <= myGraphics->height();
    const double line = myGraphics->stringHeight(QString(), columnWidths[4]);
    return !fitsAPage && y + line <= myGraphics->height();
}

void TimeSheetPrinter::drawContinuing(const QString& text, int x, int width)
{
    // What does not fit on the page goes on at the top of the next one, line after line: the
    // sheet leaves nothing of the report off the paper.
    for (qsizetype from = 0;;) {
        const platform::Graphics::DrawnLines drawn =
            myGraphics->drawLines(text, from, x, y + myGraphics->textAscent(), width);
        y += drawn.height;
        from = drawn.next;
        if (from >= text.size())
            return;
        startNextPage();
    }
}

void TimeSheetPrinter::startNextPage()
{
    myGraphics->nextPage();
    y = 0;
}

void TimeSheetPrinter::printTotal()
{
    const QString total =
        kTotal().replace(QStringLiteral("\\1"), HMElapsedTime::ElapsedTimeAsString(myTotalSeconds.seconds()));
    myGraphics->setBold(true);
    // The rule and the total go together: when they would run off the page, both start the
    // next one.
    const double needed = 6 + 8 + myGraphics->stringHeight(total, availableWidth);
    if (myGraphics->height() < y + needed)
        startNextPage();
    myGraphics->setBold(false);
    DrawLine();
    myGraphics->setBold(true);
    printCentered(total);
    myGraphics->setBold(false);
}

QString TimeSheetPrinter::kTotal()
{
    return platform::localized("TimeSheetPrinter.kTotal", "Total time: \\1");
}

QString TimeSheetPrinter::kUndefinedStart()
{
    return platform::localized("TimeSheetPrinter.kUndefinedStart", "All dates until");
}
