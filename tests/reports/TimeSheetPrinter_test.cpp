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
    slice(at(2026, 12, 13, 9, 30), {}, {design}); // running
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

    ASSERT_GE(g.drawn.size(), 13u);
    // Title at 1.5 times and range at 1.2 times the base size of 12.
    EXPECT_EQ(g.drawn[0].text, QStringLiteral("Today's sheet"));
    EXPECT_EQ(g.drawn[0].size, 18);
    EXPECT_EQ(g.drawn[0].y, 30);
    EXPECT_EQ(g.drawn[1].text, QStringLiteral("12/13/26 \u2013 12/13/26"));
    EXPECT_EQ(g.drawn[1].size, 14);
    EXPECT_EQ(g.drawn[1].y, 20 + 14 + 6 + 10);
    const std::vector<double> xs{72, 132, 182, 232, 272};
    for (int row = 0; row < 2; ++row) {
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
    EXPECT_EQ(g.drawn[2 + 5 + 2].text, QString()); // the running slice's stop
    EXPECT_EQ(g.drawn[2 + 5 + 4].text, QStringLiteral("Design"));
    const auto& total = g.drawn[12];
    EXPECT_EQ(total.text, QStringLiteral("Total time: 1:00"));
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

// A row whose notes run to a megabyte takes a page of its own and is laid out only as far as
// that page shows it; the rows after it print on the next page as usual.
TEST_F(TimeSheetPrinterTest, ALongNoteIsLaidOutOnlyAsFarAsItsPageShows)
{
    const auto a = tag(QStringLiteral("Alpha"));
    slice(at(2026, 12, 1, 9), at(2026, 12, 1, 10), {a}, QStringLiteral("first"));
    slice(at(2026, 12, 1, 10), at(2026, 12, 1, 11), {a},
          QStringLiteral("call about the campaign ").repeated(45'000));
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

    EXPECT_EQ(pages, 3);
    EXPECT_LT(painted.text().size(), 20'000);
    const qsizetype first = painted.text().indexOf(QStringLiteral("Alpha : first"));
    const qsizetype campaign = painted.text().indexOf(QStringLiteral("Alpha : call about"));
    const qsizetype last = painted.text().indexOf(QStringLiteral("Alpha : last"));
    EXPECT_TRUE(first >= 0 && first < campaign && campaign < last) << first << " " << campaign << " " << last;
    EXPECT_TRUE(painted.text().contains(QStringLiteral("Total time: 3:00")));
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
