#include "ReportsFixture.h"
#include "platform/Graphics.h"
#include "platform/SQLiteDatabase.h"
#include "records/OVDatabase.h"
#include "reports/HMGlobals.h"
#include "reports/HMReportQuery.h"
#include "reports/ReportError.h"
#include "reports/TimeSheetPrinter.h"
#include "support/PaintedText.h"
#include "support/TestHome.h"
#include "tracking/Models.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <map>

namespace {

// A page-less surface that measures texts by a table and keeps what is drawn, in order.
class RecordingGraphics final : public platform::Graphics {
public:
    RecordingGraphics(QPainter& painter, int width, int height) : Graphics(painter, width, height) {}

    struct Drawn {
        QString text;
        double x;
        double y;
        double wrap; // -1 for one line
        bool bold;
        double size;
    };

    double stringWidth(const QString& text) const override
    {
        const auto known = widths.find(text);
        return known != widths.end() ? known->second : 10;
    }
    double stringHeight(const QString& /*text*/, double /*wrapWidth*/) const override { return lineHeight; }
    double textAscent() const override { return 10; }
    void drawString(const QString& text, double x, double y) override
    {
        drawn.push_back({text, x, y, -1, bold(), textSize()});
    }
    void drawString(const QString& text, double x, double y, double wrapWidth) override
    {
        drawn.push_back({text, x, y, wrapWidth, bold(), textSize()});
    }
    DrawnLines drawLines(const QString& text, qsizetype from, double x, double y, double wrapWidth) override
    {
        drawn.push_back({text.mid(from), x, y, wrapWidth, bold(), textSize()});
        return {text.size(), lineHeight};
    }
    void drawLine(double x1, double y1, double x2, double /*y2*/) override { lines.push_back({x1, y1, x2}); }
    void nextPage() override
    {
        ++pages;
        drawn.push_back({QStringLiteral("<page>"), 0, 0, -1, false, 0});
    }

    std::map<QString, double> widths;
    double lineHeight = 14;
    std::vector<Drawn> drawn;
    std::vector<std::array<double, 3>> lines;
    int pages = 1;
};

class TimeSheetPrinterTest : public reportstest::ReportsTest {
protected:
    void TearDown() override
    {
        HMGlobals::setPrinterChooser(nullptr);
        ReportsTest::TearDown();
    }

    // Prints through the print command onto a PDF file; answers the file's text, pages
    // separated by form feeds.
    QString printedText(const std::shared_ptr<HMReportRecord>& report, int* pages = nullptr)
    {
        const QString pdf =
            testsupport::makeScratchFolder(QStringLiteral("print")) + QStringLiteral("/sheet.pdf");
        int asked = 0;
        HMGlobals::setPrinterChooser([&](QWidget*) {
            ++asked;
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            printer->setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                               QMarginsF(18, 18, 18, 18), QPageLayout::Point));
            return printer;
        });
        HMGlobals::print(report, nullptr);
        EXPECT_EQ(asked, 1);
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(text.waitForFinished(30000));
        const QString result = QString::fromUtf8(text.readAllStandardOutput());
        if (pages)
            *pages = static_cast<int>(result.count(QLatin1Char('\f')));
        return result;
    }
};

TEST_F(TimeSheetPrinterTest, ColumnsAndRowsOnALetterWideSurface)
{
    const auto design = tag(QStringLiteral("Design"));
    const auto client = tag(QStringLiteral("Client A"));
    const auto done =
        slice(at(2026, 12, 13, 8), at(2026, 12, 13, 9), {design, client}, QStringLiteral("Kick-off"));
    slice(at(2026, 12, 13, 9, 30), {}, {design});                                             // running
    slice(at(2026, 12, 13, 10), at(2026, 12, 13, 10, 30), {}, QStringLiteral("Called back")); // no tag
    const auto today = report(HMReportRecord::kDateToday, {}, QStringLiteral("Today's sheet"));

    QImage page(612, 792, QImage::Format_RGB32);
    QPainter painter(&page);
    RecordingGraphics g(painter, 612, 792);
    // Widest cells of the first four columns: 48, 38, 38 and 28, so 60, 50, 50 and 40 wide.
    g.widths = {{done->formattedField(QStringLiteral("start_date")), 48},
                {done->formattedField(QStringLiteral("start_time")), 38},
                {done->formattedField(QStringLiteral("stop_time")), 38},
                {QStringLiteral("1:00"), 28}};
    TimeSheetPrinter().Print(HMReportQuery(*today), g);
    painter.end();

    ASSERT_GE(g.drawn.size(), 18u);
    // Title at 1.5 times and range at 1.2 times the base size of 12.
    EXPECT_EQ(g.drawn[0].text, QStringLiteral("Today's sheet"));
    EXPECT_EQ(g.drawn[0].size, 18);
    EXPECT_EQ(g.drawn[0].y, 30);
    EXPECT_EQ(g.drawn[1].text, QStringLiteral("12/13/26 \u2013 12/13/26"));
    EXPECT_EQ(g.drawn[1].size, 14);
    EXPECT_EQ(g.drawn[1].y, 20 + 14 + 6 + 10);
    const std::vector<double> xs{72, 132, 182, 232, 272};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 5; ++column) {
            const auto& cell = g.drawn[2 + row * 5 + column];
            EXPECT_EQ(cell.x, xs[column]) << row << "," << column;
            EXPECT_EQ(cell.size, 12);
        }
        EXPECT_EQ(g.drawn[2 + row * 5 + 4].wrap, 268);
    }
    const auto& tagsAndNotes = g.drawn[6].text;
    EXPECT_TRUE(tagsAndNotes == QStringLiteral("Design \u00B7 Client A : Kick-off") ||
                tagsAndNotes == QStringLiteral("Client A \u00B7 Design : Kick-off"))
        << tagsAndNotes.toStdString();
    // The running slice shows no stop and no time of its own, as in the report's list.
    EXPECT_EQ(g.drawn[2 + 5 + 2].text, QString());
    EXPECT_EQ(g.drawn[2 + 5 + 3].text, QString());
    EXPECT_EQ(g.drawn[2 + 5 + 4].text, QStringLiteral("Design"));
    // A note without tags stands alone.
    EXPECT_EQ(g.drawn[2 + 10 + 4].text, QStringLiteral("Called back"));
    const auto& total = g.drawn[17];
    EXPECT_EQ(total.text, QStringLiteral("Total time: 1:30"));
    EXPECT_TRUE(total.bold);
    ASSERT_EQ(g.lines.size(), 2u);
    EXPECT_EQ(g.lines[0], (std::array<double, 3>{72, 20 + 14 + 6 + 14 + 6, 540}));
    EXPECT_EQ(g.pages, 1);
}

TEST_F(TimeSheetPrinterTest, RowsAndTheTotalStartANewPageWhenTheyDoNotFit)
{
    const auto a = tag(QStringLiteral("A"));
    for (int i = 0; i < 3; ++i)
        slice(at(2026, 12, 1, 9 + i), at(2026, 12, 1, 9 + i, 30), {a});
    const auto any = report(HMReportRecord::kDateAny);
    QImage image(612, 200, QImage::Format_RGB32);
    QPainter painter(&image);

    // Header ends at 20 + 14 + 6 + 14 + 6 + 8 + 6 = 74; rows of 14 + 6 each.
    struct Case {
        int height;
        int pages;
        std::vector<int> pageBreaksAfter; // drawn items before each "<page>"
    };
    // 74 + 3 * 20 = 134; the total needs 6 + 8 + 14 more: 162.
    for (const Case& c : {Case{162, 1, {}}, Case{161, 2, {2 + 15}}, Case{133, 2, {2 + 10}}}) {
        SCOPED_TRACE(c.height);
        RecordingGraphics g(painter, 612, c.height);
        TimeSheetPrinter().Print(HMReportQuery(*any), g);
        EXPECT_EQ(g.pages, c.pages);
        std::vector<int> breaks;
        for (size_t i = 0; i < g.drawn.size(); ++i) {
            if (g.drawn[i].text == QLatin1String("<page>"))
                breaks.push_back(static_cast<int>(i));
        }
        EXPECT_EQ(breaks, c.pageBreaksAfter);
        if (c.pages == 2) {
            // The new page starts at its top, without the title.
            const auto& first = g.drawn[breaks[0] + 1];
            EXPECT_LT(first.y, 20 + 14 + 1);
            EXPECT_NE(first.text, QStringLiteral("Report"));
        }
        EXPECT_TRUE(g.drawn.back().text.startsWith(QStringLiteral("Total time: 1:30")));
    }
    painter.end();
}

// A row whose notes run to a megabyte goes on over as many pages as it takes, each page laying
// out only what it shows: the note is drawn once, whole, and the rows after it follow.
TEST_F(TimeSheetPrinterTest, ALongNoteIsLaidOutOnlyAsFarAsEachPageShowsIt)
{
    const auto a = tag(QStringLiteral("Alpha"));
    const QString note = QStringLiteral("call about the campaign ").repeated(45'000);
    slice(at(2026, 12, 1, 9), at(2026, 12, 1, 10), {a}, QStringLiteral("first"));
    slice(at(2026, 12, 1, 10), at(2026, 12, 1, 11), {a}, note);
    slice(at(2026, 12, 1, 11), at(2026, 12, 1, 12), {a}, QStringLiteral("last"));
    const auto any = report(HMReportRecord::kDateAny);

    const QSize pageSize(612, 792);
    testsupport::PaintedText painted(pageSize);
    QPainter painter(&painted);
    int pages = 1;
    platform::Graphics g(painter, pageSize.width(), pageSize.height(), [&pages] {
        ++pages;
        return true;
    });
    TimeSheetPrinter().Print(HMReportQuery(*any), g);
    painter.end();

    EXPECT_GT(pages, 100);
    const QString& text = painted.text();
    EXPECT_LT(text.size(), note.size() + 1000);
    EXPECT_EQ(text.count(QStringLiteral("campaign")), 45'000);
    const qsizetype first = text.indexOf(QStringLiteral("Alpha : first"));
    const qsizetype campaign = text.indexOf(QStringLiteral("Alpha : call about"));
    const qsizetype last = text.indexOf(QStringLiteral("Alpha : last"));
    EXPECT_TRUE(first >= 0 && first < campaign && campaign < last) << first << " " << campaign << " " << last;
    EXPECT_TRUE(text.contains(QStringLiteral("Total time: 3:00")));
}

TEST_F(TimeSheetPrinterTest, APdfSheetWithItsHeaderPagesAndTotal)
{
    const auto a = tag(QStringLiteral("Alpha"));
    for (int i = 0; i < 80; ++i) {
        const QDateTime start = at(2026, 11, 1 + i / 8, 8 + i % 8);
        slice(start, start.addSecs(1800), {a}, QStringLiteral("note %1").arg(i));
    }
    int pages = 0;
    const QString text =
        printedText(report(HMReportRecord::kDateAny, {}, QStringLiteral("Autumn \"work\"")), &pages);
    EXPECT_GE(pages, 2);
    EXPECT_EQ(text.count(QStringLiteral("Autumn \"work\"")), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("All dates until 12/13/26"))) << text.left(300).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Alpha : note 79")));
    EXPECT_TRUE(text.contains(QStringLiteral("Total time: 40:00")));
    EXPECT_LT(text.indexOf(QStringLiteral("note 79")), text.indexOf(QStringLiteral("Total time")));
    // The first page holds the title; the last holds the total.
    const QStringList pageTexts = text.split(QLatin1Char('\f'));
    EXPECT_TRUE(pageTexts.first().contains(QStringLiteral("Autumn")));
    EXPECT_FALSE(pageTexts[1].contains(QStringLiteral("Autumn")));

    const auto ranged = report(HMReportRecord::kDateCustom, {}, QStringLiteral("November"));
    ranged->setStartDate(at(2026, 11, 1));
    ranged->setEndDate(at(2026, 11, 2, 23, 59, 59));
    const QString november = printedText(ranged);
    EXPECT_TRUE(november.contains(QStringLiteral("11/1/26 \u2013 11/2/26")));
    EXPECT_TRUE(november.contains(QStringLiteral("Total time: 8:00")));
}

// A row whose note runs over more than two pages starts near the bottom of the first page and
// goes on at the top of the next ones: every paragraph and word of the note, and every row,
// is on paper exactly once and in order, and the total is that of the rows printed.
TEST_F(TimeSheetPrinterTest, ARowTallerThanTheRoomLeftGoesOnOverTheNextPages)
{
    const auto a = tag(QStringLiteral("Alpha"));
    const auto shortRows = [&](int day, int count) {
        for (int i = 0; i < count; ++i) {
            const QDateTime start = at(2026, 11, day, 6).addSecs(i * 300);
            slice(start, start.addSecs(120), {a}, QStringLiteral("r%1").arg(i, 2, 10, QLatin1Char('0')));
        }
    };
    const auto dayReport = [&](int day) {
        const auto onDay = report(HMReportRecord::kDateCustom, {}, QStringLiteral("Day %1").arg(day));
        onDay->setStartDate(at(2026, 11, day));
        onDay->setEndDate(at(2026, 11, day, 23, 59, 59));
        return onDay;
    };
    // The first page's last short row shows where that page ends.
    shortRows(1, 60);
    const QStringList calibration = printedText(dayReport(1)).split(QLatin1Char('\f'));
    const QRegularExpression shortRow(QStringLiteral("\\br(\\d\\d)\\b"));
    int onFirstPage = 0;
    for (auto found = shortRow.globalMatch(calibration.first()); found.hasNext();)
        onFirstPage = found.next().captured(1).toInt() + 1;
    ASSERT_GT(onFirstPage, 10);
    ASSERT_LT(onFirstPage, 60);

    // The same rows but the last one of the first page, then the long row in its place.
    shortRows(2, onFirstPage - 1);
    QStringList paragraphs;
    QStringList expected;
    for (int i = 0; i < onFirstPage - 1; ++i)
        expected << QStringLiteral("r%1").arg(i, 2, 10, QLatin1Char('0'));
    for (int paragraph = 0, word = 0; paragraph < 16; ++paragraph) {
        QStringList words{QStringLiteral("p%1").arg(paragraph, 2, 10, QLatin1Char('0'))};
        for (int i = 0; i < 90; ++i, ++word)
            words << QStringLiteral("w%1").arg(word, 4, 10, QLatin1Char('0'));
        expected << words;
        paragraphs << words.join(QLatin1Char(' '));
    }
    const QDateTime longStart = at(2026, 11, 2, 12);
    slice(longStart, longStart.addSecs(3600), {a}, paragraphs.join(QLatin1Char('\n')));
    for (int i = 0; i < 3; ++i) {
        slice(at(2026, 11, 2, 14 + i), at(2026, 11, 2, 14 + i, 30), {a}, QStringLiteral("after%1").arg(i));
        expected << QStringLiteral("after%1").arg(i);
    }

    int pages = 0;
    const QString text = printedText(dayReport(2), &pages);
    EXPECT_GE(pages, 4) << "the note runs over more than two pages";
    QStringList printed;
    const QRegularExpression token(QStringLiteral("\\b(r\\d\\d|p\\d\\d|w\\d{4}|after\\d)\\b"));
    for (auto found = token.globalMatch(text); found.hasNext();)
        printed << found.next().captured(1);
    EXPECT_EQ(printed, expected);
    const QStringList pageTexts = text.split(QLatin1Char('\f'));
    EXPECT_TRUE(pageTexts.first().contains(QStringLiteral("p00"))) << "the long row starts on the first page";
    EXPECT_FALSE(pageTexts.first().contains(QStringLiteral("p01")));
    EXPECT_EQ(text.count(QStringLiteral("Total time:")), 1);
    const int minutes = (onFirstPage - 1) * 2 + 60 + 3 * 30;
    EXPECT_TRUE(text.contains(
        QStringLiteral("Total time: %1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'))))
        << text.right(300).toStdString();
}

// A report's name too long for a line is wrapped at the margins: all of it is on paper.
TEST_F(TimeSheetPrinterTest, ALongReportNameIsPrintedWhole)
{
    slice(at(2026, 12, 1, 9), at(2026, 12, 1, 10), {tag(QStringLiteral("Alpha"))}, QStringLiteral("note"));
    QStringList words;
    for (int i = 0; i < 60; ++i)
        words << QStringLiteral("n%1").arg(i, 2, 10, QLatin1Char('0'));
    const QString text = printedText(report(HMReportRecord::kDateAny, {}, words.join(QLatin1Char(' '))));
    QStringList printed;
    const QRegularExpression word(QStringLiteral("\\bn\\d\\d\\b"));
    for (auto found = word.globalMatch(text); found.hasNext();)
        printed << found.next().captured();
    EXPECT_EQ(printed, words);
    EXPECT_LT(text.indexOf(QStringLiteral("n59")), text.indexOf(QStringLiteral("All dates until")));
    EXPECT_TRUE(text.contains(QStringLiteral("Alpha : note")));
}

// The slice still running when Print was chosen is stopped by another copy while the print
// dialog is open, and another slice is removed: the sheet's total is that of its rows.
TEST_F(TimeSheetPrinterTest, TheTotalIsThatOfTheRowsPrinted)
{
    const auto a = tag(QStringLiteral("Alpha"));
    slice(at(2026, 12, 13, 8), at(2026, 12, 13, 9), {a}, QStringLiteral("first"));
    const auto running = slice(at(2026, 12, 13, 9, 30), {}, {a}, QStringLiteral("running"));
    const auto gone = slice(at(2026, 12, 13, 7), at(2026, 12, 13, 7, 15), {a}, QStringLiteral("gone"));
    const QString pdf =
        testsupport::makeScratchFolder(QStringLiteral("print")) + QStringLiteral("/sheet.pdf");
    HMGlobals::setPrinterChooser([&](QWidget*) {
        fileExecute(QStringLiteral("update time_slices set stop_time = '2026-12-13 10:00:00', elapsed_time = "
                                   "1800 where id = %1")
                        .arg(running->id()));
        fileExecute(QStringLiteral("delete from time_slices where id = %1").arg(gone->id()));
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return printer;
    });
    HMGlobals::print(report(HMReportRecord::kDateToday), nullptr);
    QProcess pdfText;
    pdfText.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(pdfText.waitForFinished(30000));
    const QString text = QString::fromUtf8(pdfText.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("Alpha : running"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("gone")));
    EXPECT_TRUE(text.contains(QStringLiteral("0:30"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Total time: 1:30"))) << text.toStdString();
}

TEST_F(TimeSheetPrinterTest, NothingToPrintRaisesBeforeAnyDialog)
{
    int asked = 0;
    HMGlobals::setPrinterChooser([&asked](QWidget*) {
        ++asked;
        return std::unique_ptr<QPrinter>();
    });
    EXPECT_THROW(HMGlobals::print(report(HMReportRecord::kDateAny), nullptr), ReportError);
    EXPECT_NO_THROW(HMGlobals::print(nullptr, nullptr));
    EXPECT_EQ(asked, 0);
    // A cancelled dialog prints nothing and reports nothing.
    slice(at(2026, 12, 1, 9), at(2026, 12, 1, 10), {tag(QStringLiteral("A"))});
    EXPECT_NO_THROW(HMGlobals::print(report(HMReportRecord::kDateAny), nullptr));
    EXPECT_EQ(asked, 1);
}

} // namespace

// Printing asks the file for one slice before the printer dialog; the sheet then reads the
// report's slices in two passes (widths, rows), each one query read a few hundred rows at a
// time, so that it never holds them all.
TEST_F(TimeSheetPrinterTest, TheCheckAsksForOneSliceAndTheSheetReadsThemTwice)
{
    const auto a = tag(QStringLiteral("Alpha"));
    for (int i = 0; i < 3; ++i)
        slice(at(2026, 11, 2, 9 + i), at(2026, 11, 2, 9 + i, 30), {a}, QStringLiteral("note %1").arg(i));
    QStringList checks;
    QStringList readings;
    Models::Database()->connection()->setStatementObserver([&](const QString& sql) {
        if (sql.startsWith(QStringLiteral("select 1 as found from time_slices")))
            checks.append(sql);
        if (sql.contains(QStringLiteral("as kept_notes")))
            readings.append(sql);
    });
    const QString text = printedText(report(HMReportRecord::kDateAny));
    Models::Database()->connection()->setStatementObserver(nullptr);
    EXPECT_TRUE(text.contains(QStringLiteral("Alpha : note 2")));
    EXPECT_TRUE(text.contains(QStringLiteral("Total time: 1:30")));
    EXPECT_EQ(checks.size(), 1);
    EXPECT_EQ(readings.size(), 2);
}
