#include "ReportListsFixture.h"
#include "controls/ListButtonCanvas.h"
#include "controls/OVRadioBar.h"
#include "core/OVLog.h"
#include "core/OVLogEntry.h"
#include "core/OVLogEventHandler.h"
#include "editors/OVDateComboBox.h"
#include "editors/OVEditField.h"
#include "editors/OVQueryListbox.h"
#include "platform/Dialogs.h"
#include "platform/GuiTestSupport.h"
#include "platform/MenuItem.h"
#include "platform/SQLiteDatabase.h"
#include "platform/WindowList.h"
#include "records/OVDatabase.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "reports/HMGlobals.h"
#include "reports/HMReportListbox.h"
#include "reports/HMReportQuery.h"
#include "reports/ReportExport.h"
#include "reports/ReportOptionsView.h"
#include "reports/ReportTimeSheetView.h"
#include "reports/ReportsWindow.h"
#include "sheets/OVSheet.h"
#include "shell/OVBasicMenuBar.h"
#include "support/ExpectedUnhandledExceptions.h"
#include "support/TestHome.h"
#include "tagboard/OVUserActionHistory.h"
#include "tracking/SliceTimes.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QWindow>

using reportstest::ReportListsTest;

namespace {

class ReportsWindowTest : public ReportListsTest {
protected:
    void SetUp() override
    {
        ReportListsTest::SetUp();
        ReportsWindow::installAsReportEditor(history);
        platform::Dialogs::setMessageAnswerer([this](const platform::MessageRequest& request) {
            questions << request.message;
            return platform::MessageAnswer{};
        });
    }
    void TearDown() override
    {
        if (ReportsWindow* open = ReportsWindow::existing())
            open->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        HMReportRecord::setEditHandler(nullptr);
        platform::Dialogs::setMessageAnswerer(nullptr);
        prefs()->data().clear();
        ReportListsTest::TearDown();
    }
    static std::shared_ptr<OVModel> prefs() { return OVModelGlobals::displayPrefsModel(); }
    static int pref(const char* key) { return prefs()->OVValue(QString::fromLatin1(key)).toString().toInt(); }
    static void setPref(const char* key, int value) { prefs()->setOVValue(QString::fromLatin1(key), value); }

    ReportsWindow& open()
    {
        ReportsWindow& window = ReportsWindow::instance(history);
        QCoreApplication::processEvents();
        return window;
    }
    // The window opened in View mode on the first report.
    ReportsWindow& openViewingTheFirstReport()
    {
        setPref("ReportMode", 1);
        setPref("ReportMode_value", 1);
        setPref("SelectedReport", 1);
        return open();
    }
    static QStringList names(const ReportsWindow& window)
    {
        QStringList result;
        for (int row = 0; row < window.ReportsList().listCount(); ++row)
            result << window.ReportsList().cell(row, 0);
        return result;
    }
    static void clickSegment(OVRadioBar& bar, int segment)
    {
        QTest::mouseClick(&bar, Qt::LeftButton, {},
                          QPoint(segment == 0 ? 10 : bar.width() - 10, bar.height() / 2));
    }
    static bool paneEmpty(const ReportsWindow& window)
    {
        return !window.optionsView() && !window.displayView();
    }
    static bool buttonsEnabled(const ReportsWindow& window)
    {
        EXPECT_EQ(window.printButton().isEnabled(), window.exportButton().isEnabled());
        return window.printButton().isEnabled();
    }

    QStringList questions;
    std::shared_ptr<OVUserActionHistory> history = std::make_shared<OVUserActionHistory>();
};

TEST_F(ReportsWindowTest, WithoutReportsNothingIsSelectedInEitherMode)
{
    for (const int mode : {0, 1}) {
        setPref("ReportMode", mode);
        ReportsWindow& window = open();
        EXPECT_EQ(window.title(), QStringLiteral("Reports"));
        EXPECT_EQ(window.ReportsList().listCount(), 0);
        EXPECT_EQ(window.CurrentReport(), nullptr);
        EXPECT_TRUE(paneEmpty(window));
        EXPECT_FALSE(buttonsEnabled(window));
        window.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The stored selection as the window opens: out of range selects the first report, -1 none.
TEST_F(ReportsWindowTest, TheStoredSelectionIsRestored)
{
    report(HMReportRecord::kDateAny, {}, QStringLiteral("First"));
    report(HMReportRecord::kDateAny, {}, QStringLiteral("Second"));
    struct Case {
        int stored;
        int selected;
    };
    for (const Case& each : {Case{1, 1}, Case{2, 0}, Case{99, 0}, Case{-1, -1}}) {
        setPref("SelectedReport", each.stored);
        ReportsWindow& window = open();
        EXPECT_EQ(names(window), (QStringList{"First", "Second"}));
        EXPECT_EQ(window.ReportsList().listIndex(), each.selected) << each.stored;
        EXPECT_EQ(pref("SelectedReport"), each.selected) << each.stored;
        EXPECT_EQ(paneEmpty(window), each.selected < 0) << each.stored;
        EXPECT_EQ(buttonsEnabled(window), each.selected >= 0) << each.stored;
        window.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ReportsWindowTest, ViewWithNothingSelectedTakesEffectAtTheNextSelection)
{
    const auto design = tag(QStringLiteral("Design"));
    slice(at(2026, 12, 13, 9), at(2026, 12, 13, 10), {design});
    report(HMReportRecord::kDateToday, {}, QStringLiteral("Today's"));
    setPref("SelectedReport", -1);
    ReportsWindow& window = open();
    clickSegment(window.ReportMode(), 1);
    EXPECT_EQ(pref("ReportMode"), 1);
    EXPECT_EQ(pref("ReportMode_value"), 1);
    EXPECT_TRUE(paneEmpty(window));

    QTest::mouseClick(window.ReportsList().viewport(), Qt::LeftButton, {}, QPoint(20, 12));
    ASSERT_NE(window.displayView(), nullptr);
    EXPECT_EQ(window.optionsView(), nullptr);
    EXPECT_EQ(pref("SelectedReport"), 0);
    EXPECT_TRUE(buttonsEnabled(window));
    EXPECT_EQ(window.displayView()->size(), window.Canvas1().size());
    EXPECT_EQ(window.displayView()->totalFeedback().text(), QStringLiteral("Total Time: 1:00"));

    // The same segment again rebuilds the pane; Edit shows the options.
    QPointer<ReportTimeSheetView> first = window.displayView();
    clickSegment(window.ReportMode(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_NE(window.displayView(), nullptr);
    clickSegment(window.ReportMode(), 0);
    EXPECT_EQ(pref("ReportMode"), 0);
    EXPECT_NE(window.optionsView(), nullptr);
    EXPECT_EQ(window.displayView(), nullptr);
}

TEST_F(ReportsWindowTest, AddingInViewSwitchesToEditAndOpensTheNewReport)
{
    report(HMReportRecord::kDateAny, {}, QStringLiteral("Old"));
    setPref("ReportMode", 1);
    setPref("ReportMode_value", 1);
    ReportsWindow& window = open();
    ASSERT_NE(window.displayView(), nullptr);
    QTest::mouseClick(&window.addButton(), Qt::LeftButton);
    EXPECT_EQ(pref("ReportMode"), 0);
    EXPECT_EQ(window.ReportMode().value(), 0);
    EXPECT_EQ(pref("ReportMode_value"), 0);
    EXPECT_EQ(names(window), (QStringList{"Old", "Untitled"}));
    EXPECT_EQ(window.ReportsList().listIndex(), 1);
    EXPECT_EQ(pref("SelectedReport"), 1);
    ASSERT_NE(window.optionsView(), nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.optionsView()->nameField().selectedText(), QStringLiteral("Untitled"));
    EXPECT_EQ(fileColumn(QStringLiteral("select name from reports order by id")),
              (QStringList{"Old", "Untitled"}));
}

TEST_F(ReportsWindowTest, RemovingAsksNothingAndLeavesNoReportSelected)
{
    const auto design = tag(QStringLiteral("Design"));
    const auto gone = report(HMReportRecord::kDateAny, {design}, QStringLiteral("Gone"));
    const auto kept = report(HMReportRecord::kDateAny, {design}, QStringLiteral("Kept"));
    setPref("SelectedReport", 0);
    ReportsWindow& window = open();
    ASSERT_TRUE(buttonsEnabled(window));
    QTest::mouseClick(&window.removeButton(), Qt::LeftButton);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(names(window), QStringList{"Kept"});
    EXPECT_EQ(window.ReportsList().listIndex(), -1);
    EXPECT_EQ(pref("SelectedReport"), -1);
    EXPECT_TRUE(paneEmpty(window));
    EXPECT_FALSE(buttonsEnabled(window));
    EXPECT_EQ(fileColumn(QStringLiteral("select name from reports")), QStringList{"Kept"});
    EXPECT_EQ(fileColumn(QStringLiteral("select report_id from report_tags")),
              QStringList{QString::number(kept->id())});
}

// Typing that still waits for its pause is in the report before the window reads it again:
// a start date typed and View clicked at once shows the sheet of the typed range.
TEST_F(ReportsWindowTest, ADateTypedJustBeforeViewIsTheSheetsDate)
{
    const auto design = tag(QStringLiteral("Design"));
    slice(at(2026, 12, 12, 14), at(2026, 12, 12, 15), {design});
    slice(at(2026, 12, 13, 9), at(2026, 12, 13, 9, 30), {design});
    const auto custom = report(HMReportRecord::kDateCustom, {}, QStringLiteral("Weekend"));
    custom->setStartDate(at(2026, 12, 13));
    custom->setEndDate(at(2026, 12, 13, 23, 59, 59));
    custom->save();
    ReportsWindow& window = open();
    guitest::activate(window);
    ASSERT_NE(window.optionsView(), nullptr);
    OVDateComboBox& start = window.optionsView()->startDate();
    start.setFocus();
    QTest::keyClicks(start.lineEdit(), QStringLiteral("12/12/2026"));
    clock->advance(1000);
    ASSERT_EQ(fileColumn(QStringLiteral("select start_date from reports")),
              QStringList{QStringLiteral("2026-12-13 00:00:00")})
        << "the pause has not passed yet";

    clickSegment(window.ReportMode(), 1);
    ASSERT_NE(window.displayView(), nullptr);
    EXPECT_EQ(window.displayView()->timeSheetList().listCount(), 2);
    EXPECT_EQ(window.displayView()->totalFeedback().text(), QStringLiteral("Total Time: 1:30"));
    EXPECT_EQ(fileColumn(QStringLiteral("select start_date from reports")),
              QStringList{QStringLiteral("2026-12-12 00:00:00")});
}

// Pacific/Apia skipped 30 December 2011 whole: the day typed as a range stays that day in the
// fields and in the file, and the report of it holds nothing, as a preset's would.
TEST_F(ReportsWindowTest, ADaySkippedWholeTypedAsTheRangeStaysThatDayAndHoldsNothing)
{
    const testsupport::LocalZone apia("Pacific/Apia");
    const auto design = tag(QStringLiteral("Design"));
    slice(at(2011, 12, 29, 20), at(2011, 12, 29, 21), {design});
    slice(at(2011, 12, 31, 9), at(2011, 12, 31, 10), {design});
    // Its texts name the skipped day (the file was written in another zone): they read as the
    // day after.
    const auto written = slice(at(2011, 12, 31, 11), at(2011, 12, 31, 12), {design});
    fileExecute(QStringLiteral("update time_slices set start_time = '2011-12-30 11:00:00', stop_time = "
                               "'2011-12-30 12:00:00' where id = %1")
                    .arg(written->id()));
    const auto custom = report(HMReportRecord::kDateCustom, {}, QStringLiteral("Skipped"));
    custom->setStartDate(at(2011, 12, 29));
    custom->setEndDate(at(2011, 12, 31, 23, 59, 59));
    custom->save();
    ReportsWindow& window = open();
    guitest::activate(window);
    ASSERT_NE(window.optionsView(), nullptr);
    for (OVDateComboBox* field : {&window.optionsView()->startDate(), &window.optionsView()->endDate()}) {
        field->setFocus();
        field->lineEdit()->selectAll();
        QTest::keyClicks(field->lineEdit(), QStringLiteral("12/30/11"));
        clock->advance(OVDateComboBox::kTypingPauseMs + 500);
        EXPECT_EQ(field->currentText(), QStringLiteral("12/30/11"));
    }
    EXPECT_EQ(
        fileRows(QStringLiteral("select start_date, end_date from reports")),
        (QList<QStringList>{{QStringLiteral("2011-12-30 00:00:00"), QStringLiteral("2011-12-30 23:59:59")}}));

    clickSegment(window.ReportMode(), 1);
    ASSERT_NE(window.displayView(), nullptr);
    EXPECT_EQ(window.displayView()->timeSheetList().listCount(), 0);
}

// The part of a date the user selected stays selected while another window, a sheet or a menu
// is in front: back in the window, what is typed replaces that part alone, also where the
// weekday the field shows is then another day's.
TEST_F(ReportsWindowTest, ADatesSelectedPartStaysSelectedAcrossWhatComesInFront)
{
    guitest::RecordingApplication app;
    app.setMenuBar(OVBasicMenuBar::instance());
    QStringList log;
    const QList<std::pair<const char*, std::function<void(ReportsWindow&)>>> inFront = {
        {"another window",
         [&log](ReportsWindow&) {
             auto* other = new guitest::ProbeWindow(log, QStringLiteral("Other"));
             other->show();
             guitest::activate(*other);
             other->close();
         }},
        {"a message put away with Escape",
         [](ReportsWindow& window) {
             platform::Dialogs::setModalAnswerer(
                 [](QWidget& shown) { QTest::keyClick(&shown, Qt::Key_Escape); });
             auto* sheet = new OVSheet(&window);
             sheet->setButtons(QStringLiteral("D:OK"));
             sheet->setMessage(QStringLiteral("Nothing to print."));
             sheet->ShowSheet(&window);
             platform::Dialogs::setModalAnswerer(nullptr);
         }},
        // The bar keeps the keyboard for a moment after Escape, and hands it back.
        {"the File menu opened with the mouse and closed with Escape",
         [](ReportsWindow& window) {
             QMenuBar& bar = *window.menuBar();
             QAction* file = bar.actions().value(0);
             ASSERT_NE(file, nullptr);
             QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(file).center());
             ASSERT_TRUE(file->menu() && file->menu()->isVisible());
             QTest::keyClick(file->menu(), Qt::Key_Escape);
         }},
    };
    const auto custom = report(HMReportRecord::kDateCustom, {}, QStringLiteral("Weekly summary"));
    for (const auto& [name, comeAndGo] : inFront) {
        SCOPED_TRACE(name);
        custom->setStartDate(at(2026, 12, 13));
        custom->save();
        ReportsWindow& window = open();
        guitest::activate(window);
        ASSERT_NE(window.optionsView(), nullptr);
        OVDateComboBox& start = window.optionsView()->startDate();
        QLineEdit& text = *start.lineEdit();
        start.setFocus();
        const QString shown = text.text();
        const qsizetype year = shown.indexOf(QStringLiteral("2026"));
        const qsizetype day = shown.indexOf(QStringLiteral("13"));
        ASSERT_GE(year, 0) << shown.toStdString();
        ASSERT_GE(day, 0) << shown.toStdString();
        text.setSelection(int(year), 4);

        comeAndGo(window);
        guitest::settle();
        guitest::activate(window);
        EXPECT_EQ(text.selectedText(), QStringLiteral("2026"));
        for (const char key : {'2', '0', '2', '0'})
            QTest::keyClick(window.windowHandle(), key);
        clock->advance(OVDateComboBox::kTypingPauseMs + 500);
        // The 13th of December 2020 was a Sunday too.
        EXPECT_EQ(fileColumn(QStringLiteral("select start_date from reports")),
                  QStringList{QStringLiteral("2020-12-13 00:00:00")});
        // The 15th was not: the day typed over the shown one is the date, whatever weekday the
        // text still names.
        text.setSelection(int(day), 2);
        for (const char key : {'1', '5'})
            QTest::keyClick(window.windowHandle(), key);
        clock->advance(OVDateComboBox::kTypingPauseMs + 500);
        EXPECT_EQ(fileColumn(QStringLiteral("select start_date from reports")),
                  QStringList{QStringLiteral("2020-12-15 00:00:00")});
        window.close();
        guitest::settle();
    }
    OVBasicMenuBar::releaseInstance();
}

// A name typed and "remove" pressed at once: the typing goes into the row before the row goes,
// never into a row that is gone, nor into the report that moves up into its place.
TEST_F(ReportsWindowTest, ANameTypedJustBeforeRemoveGoesWithItsReport)
{
    guitest::RecordingApplication app;
    report(HMReportRecord::kDateAny, {}, QStringLiteral("Gone"));
    report(HMReportRecord::kDateAny, {}, QStringLiteral("Kept"));
    setPref("SelectedReport", 0);
    ReportsWindow& window = open();
    guitest::activate(window);
    ASSERT_NE(window.optionsView(), nullptr);
    OVEditField& name = window.optionsView()->nameField();
    name.setFocus();
    name.selectAll();
    QTest::keyClicks(&name, QStringLiteral("Renamed"));
    QTest::mouseClick(&window.removeButton(), Qt::LeftButton);
    clock->advance(1000);
    guitest::settle();
    EXPECT_EQ(app.unhandled, QStringList{});
    EXPECT_EQ(names(window), QStringList{"Kept"});
    EXPECT_TRUE(paneEmpty(window));
    EXPECT_EQ(fileColumn(QStringLiteral("select name from reports")), QStringList{"Kept"});
}

// File > Export and File > Print while a typed name still waits for its pause: the row holds
// the typed name before either asks anything, and the export suggests it.
TEST_F(ReportsWindowTest, ExportAndPrintFromTheMenuTakeTheTypingWaitingForItsPause)
{
    guitest::RecordingApplication app;
    slice(at(2026, 12, 13, 9), at(2026, 12, 13, 10), {tag(QStringLiteral("Design"))});
    report(HMReportRecord::kDateAny, {}, QStringLiteral("Old"));
    ReportsWindow& window = open();
    QStringList asked;
    const auto storedNames = [this] {
        return fileColumn(QStringLiteral("select name from reports")).join(u',');
    };
    platform::Dialogs::setModalAnswerer([&](QWidget& shown) {
        auto* edit = shown.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        asked << (edit ? edit->text() : QStringLiteral("?")) + QStringLiteral(" / ") + storedNames();
        QTest::keyClick(&shown, Qt::Key_Escape);
    });
    HMGlobals::setPrinterChooser([&](QWidget*) {
        asked << QStringLiteral("printer / ") + storedNames();
        return std::unique_ptr<QPrinter>();
    });
    for (const char* command : {"Export", "Print"}) {
        guitest::activate(window);
        ASSERT_NE(window.optionsView(), nullptr);
        OVEditField& name = window.optionsView()->nameField();
        name.setFocus();
        name.selectAll();
        QTest::keyClicks(&name, QStringLiteral("By ") + QLatin1String(command));
        EXPECT_TRUE(app.dispatchMenuCommand(QString::fromLatin1(command))) << command;
    }
    HMGlobals::setPrinterChooser(nullptr);
    platform::Dialogs::setModalAnswerer(nullptr);
    EXPECT_EQ(asked, (QStringList{"By Export.txt / By Export", "printer / By Print"}));
    EXPECT_EQ(app.unhandled, QStringList{});
}

// The Edit menu while the report's name and its start date are typed in: its commands act on the
// field that has the keyboard and are enabled by it, and what they change is stored as typing is.
TEST_F(ReportsWindowTest, TheEditMenuActsOnTheFieldBeingTyped)
{
    guitest::RecordingApplication app;
    app.setMenuBar(OVBasicMenuBar::instance());
    const auto item = [&app](const char* name) {
        return app.menuBar()->requiredItem(QString::fromLatin1(name));
    };
    const auto choose = [&](const char* name) {
        app.updateMenus();
        EXPECT_TRUE(item(name)->isEnabled()) << name;
        item(name)->choose();
    };
    const auto custom = report(HMReportRecord::kDateCustom, {}, QStringLiteral("Weekly summary"));
    custom->setStartDate(at(2026, 12, 13));
    custom->save();
    ReportsWindow& window = open();
    guitest::activate(window);
    ASSERT_NE(window.optionsView(), nullptr);
    OVEditField& name = window.optionsView()->nameField();
    name.setFocus();
    name.setSelection(0, 7);
    QGuiApplication::clipboard()->clear();
    app.updateMenus();
    for (const char* each : {"EditCut", "EditCopy", "EditClear", "EditSelectAll"})
        EXPECT_TRUE(item(each)->isEnabled()) << each;
    EXPECT_FALSE(item("EditPaste")->isEnabled() || item("EditUndo")->isEnabled() ||
                 item("EditRedo")->isEnabled());

    choose("EditCut");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Weekly "));
    clock->advance(1000);
    EXPECT_EQ(fileColumn(QStringLiteral("select name from reports")), QStringList{"summary"});
    choose("EditUndo");
    clock->advance(1000);
    EXPECT_EQ(fileColumn(QStringLiteral("select name from reports")), QStringList{"Weekly summary"});
    name.setCursorPosition(int(name.text().size()));
    choose("EditPaste");
    clock->advance(1000);
    EXPECT_EQ(fileColumn(QStringLiteral("select name from reports")), QStringList{"Weekly summaryWeekly "});

    // The date field's edit part.
    OVDateComboBox& start = window.optionsView()->startDate();
    start.setFocus();
    choose("EditSelectAll");
    choose("EditCopy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), start.lineEdit()->text());
    choose("EditClear");
    EXPECT_EQ(start.lineEdit()->text(), QString());
    choose("EditUndo");
    EXPECT_EQ(start.lineEdit()->text(), QGuiApplication::clipboard()->text());
    OVBasicMenuBar::releaseInstance();
}

// Where the clocks jump from 00:00 to 01:00, "Today" is that day from 01:00 on, not every
// slice the file holds.
TEST_F(ReportsWindowTest, TodayOnADayWithoutMidnightShowsOnlyThatDay)
{
    const testsupport::LocalZone santiago("America/Santiago");
    const auto design = tag(QStringLiteral("Design"));
    slice(at(2025, 9, 4, 9), at(2025, 9, 4, 9, 40), {design});
    slice(at(2025, 9, 5, 9), at(2025, 9, 5, 9, 40), {design});
    slice(at(2025, 9, 6, 22), at(2025, 9, 6, 22, 40), {design});
    slice(at(2025, 9, 7, 9), at(2025, 9, 7, 10), {design});
    setNow(at(2025, 9, 7, 12));
    report(HMReportRecord::kDateToday, {}, QStringLiteral("Today's"));
    setPref("ReportMode", 1);
    setPref("ReportMode_value", 1);
    ReportsWindow& window = open();
    ASSERT_NE(window.displayView(), nullptr);
    EXPECT_EQ(window.displayView()->timeSheetList().listCount(), 1);
    EXPECT_EQ(window.displayView()->totalFeedback().text(), QStringLiteral("Total Time: 1:00"));
}

TEST_F(ReportsWindowTest, ATagDragOverTheWindowBringsItToTheFront)
{
    ReportsWindow& window = open();
    platform::Window other;
    other.show();
    other.bringToFront();
    ASSERT_EQ(platform::WindowList::front(), &other);

    QMimeData plain;
    plain.setText(QStringLiteral("12"));
    QDragEnterEvent ignored(QPoint(300, 200), Qt::CopyAction, &plain, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&window, &ignored);
    EXPECT_EQ(platform::WindowList::front(), &other);

    QMimeData tags;
    tags.setData(QStringLiteral("application/x-hourmark-hmrk"), "12,7");
    QDragEnterEvent drag(QPoint(300, 200), Qt::CopyAction, &tags, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&window, &drag);
    EXPECT_TRUE(drag.isAccepted());
    EXPECT_EQ(platform::WindowList::front(), &window);
}

// What the error window shows at its first-run level (warnings and errors) about slices that
// count nothing.
class ShownToTheUser final : public OVLogEventHandler {
public:
    ShownToTheUser() : OVLogEventHandler(OVLogLevel::Warning) {}
    QStringList messages;

protected:
    void report(const OVLogEntry& entry) override
    {
        if (entry.message().startsWith(QStringLiteral("Time slices of the report")))
            messages << entry.message();
    }
};

// Today's eight slices, five of them as another program wrote them or a damaged file left
// them: one stop that is no date, one elapsed time below zero, one stored as a word, one
// missing beside its stop, and one the engine hands back in exponent form. The sheet on
// screen, the export and the printed sheet show all eight, those five without a time of their
// own, and all three give the total of the other three; each tells the user once how many
// slices count nothing and why.
TEST_F(ReportsWindowTest, SlicesWhoseTimesCannotBeReadCountNothingOnScreenInTheFileAndOnPaper)
{
    const auto design = tag(QStringLiteral("Design"));
    slice(at(2026, 12, 13, 8), at(2026, 12, 13, 8, 30), {design});
    const auto garbled = slice(at(2026, 12, 13, 9), at(2026, 12, 13, 9, 10), {design});
    const auto backwards = slice(at(2026, 12, 13, 10), at(2026, 12, 13, 10, 20), {design});
    slice(at(2026, 12, 13, 11), at(2026, 12, 13, 11, 20), {design});
    slice(at(2026, 12, 13, 12), at(2026, 12, 13, 12, 5), {design});
    const auto word = slice(at(2026, 12, 13, 13), at(2026, 12, 13, 13, 10), {design});
    const auto missing = slice(at(2026, 12, 13, 14), at(2026, 12, 13, 14, 10), {design});
    const auto exponent = slice(at(2026, 12, 13, 15), at(2026, 12, 13, 15, 10), {design});
    const auto damage = [this](const std::shared_ptr<HMTimeSliceRecord>& slice, const char* change) {
        fileExecute(QStringLiteral("update time_slices set %1 where id = %2")
                        .arg(QLatin1String(change))
                        .arg(slice->id()));
    };
    damage(garbled, "stop_time = 'garbage'");
    damage(backwards, "elapsed_time = -4980");
    damage(word, "elapsed_time = 'abc'");
    damage(missing, "elapsed_time = NULL");
    damage(exponent, "elapsed_time = 1.0e19");
    const auto today = report(HMReportRecord::kDateToday, {}, QStringLiteral("Today"));
    const QString told = QStringLiteral(
        "Time slices of the report \"Today\" that show no time and count nothing in its total: 5 (stored "
        "times that cannot be read: 4; a negative elapsed time: 1). Correct or remove them to count them.");
    ShownToTheUser shown;

    ReportsWindow& window = openViewingTheFirstReport();
    ASSERT_NE(window.displayView(), nullptr);
    HMReportListbox& list = window.displayView()->timeSheetList();
    ASSERT_EQ(list.listCount(), 8);
    QStringList elapsed;
    for (int row = 0; row < list.listCount(); ++row)
        elapsed << list.ElapsedTime(row);
    EXPECT_EQ(elapsed, (QStringList{"0:30", "", "", "0:20", "0:05", "", "", ""}));
    EXPECT_EQ(list.StopTime(list.rowOfID(garbled->id())), QString());
    EXPECT_EQ(window.displayView()->totalFeedback().text(), QStringLiteral("Total Time: 0:55"));
    EXPECT_EQ(shown.messages, QStringList{told});

    const QString folder = testsupport::makeScratchFolder(QStringLiteral("export"));
    ReportExport::Export(platform::FolderItem(folder + QStringLiteral("/today.txt")), HMReportQuery(*today));
    const QList<QByteArray> lines = testsupport::readFile(folder + QStringLiteral("/today.txt")).split('\n');
    ASSERT_EQ(lines.size(), 10);
    QList<QByteArray> stops, totals;
    for (qsizetype i = 1; i < 9; ++i) {
        stops << lines[i].split('\t').value(2);
        totals << lines[i].split('\t').value(3) + ' ' + lines[i].split('\t').value(4);
    }
    EXPECT_EQ(totals, (QList<QByteArray>{"0:30 0.5", " ", " ", "0:20 0.333", "0:05 0.083", " ", " ", " "}));
    EXPECT_EQ(stops[1], "");
    EXPECT_FALSE(stops[2].isEmpty());
    EXPECT_EQ(lines[9], "Total:\t\t\t0:55\t0.917");
    EXPECT_EQ(shown.messages, (QStringList{told, told}));

    const QString pdf = folder + QStringLiteral("/today.pdf");
    HMGlobals::setPrinterChooser([&](QWidget*) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return printer;
    });
    HMGlobals::print(today, &window);
    HMGlobals::setPrinterChooser(nullptr);
    QProcess pdfText;
    pdfText.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(pdfText.waitForFinished(30000));
    const QString printed = QString::fromUtf8(pdfText.readAllStandardOutput());
    EXPECT_EQ(printed.count(QStringLiteral("Design")), 8) << printed.toStdString();
    // No time of their own: neither a negative one, nor their stored minutes, nor none counted.
    for (const char* time : {"-1:23", "0:10", "0:00"}) {
        EXPECT_FALSE(
            printed.contains(QRegularExpression(QStringLiteral("(^|\\s)%1(\\s|$)").arg(QLatin1String(time)))))
            << time << printed.toStdString();
    }
    EXPECT_TRUE(printed.contains(QStringLiteral("Total time: 0:55"))) << printed.toStdString();
    EXPECT_EQ(shown.messages, (QStringList{told, told, told}));
}

} // namespace

namespace {

// The window in View mode with a time sheet and its total, as the user sees it. Under a real
// X server it reads the screen, and with HM_REPORTS_SHOT set it saves the picture there (one
// command line):
//   HM_REPORTS_SHOT=/tmp/reports.png xvfb-run -a env QT_QPA_PLATFORM=xcb
//       build/tests/test_reports --gtest_filter='ReportsWindowTest.ViewModeShows*'
TEST_F(ReportsWindowTest, ViewModeShowsTheTimeSheetAndItsTotal)
{
    const auto design = tag(QStringLiteral("Design"));
    const auto client = tag(QStringLiteral("Client A"));
    slice(at(2026, 12, 13, 8, 30), at(2026, 12, 13, 9, 15), {design}, QStringLiteral("Kick-off"));
    slice(at(2026, 12, 13, 9, 15), at(2026, 12, 13, 11, 45), {design, client});
    slice(at(2026, 12, 12, 14), at(2026, 12, 12, 17, 5), {client}, QStringLiteral("Review"));
    report(HMReportRecord::kDateThisWeek, {}, QStringLiteral("This week"));
    report(HMReportRecord::kDateAny, {client}, QStringLiteral("Client A"));
    ReportsWindow& window = openViewingTheFirstReport();
    ASSERT_NE(window.displayView(), nullptr);
    EXPECT_EQ(window.displayView()->totalFeedback().text(), QStringLiteral("Total Time: 5:35"));
    QImage picture;
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        QTest::qWait(300);
        picture = window.screen()->grabWindow(window.winId()).toImage();
    } else {
        picture = window.grab().toImage();
    }
    if (const QByteArray shot = qgetenv("HM_REPORTS_SHOT"); !shot.isEmpty())
        picture.save(QString::fromLocal8Bit(shot));
    // The selected report's row shows the selected row picture, not the flat grey.
    const QPoint inRow = window.ReportsList().viewport()->mapTo(&window, QPoint(150, 24 + 12));
    EXPECT_NE(QColor(picture.pixel(inRow * picture.devicePixelRatio())), QColor(0xE5, 0xE5, 0xE5));
}

// What this copy does to the slices the sheet lists while it is open: the session stops the
// running one, another list removes one, the user clears one from the sheet itself. Each time
// the line under the list is the sum of the rows it shows.
TEST_F(ReportsWindowTest, TheTotalFollowsTheRowsThisCopyChanges)
{
    const auto design = tag(QStringLiteral("Design"));
    const auto first = slice(at(2026, 12, 13, 8), at(2026, 12, 13, 9), {design});
    const auto second = slice(at(2026, 12, 13, 9), at(2026, 12, 13, 9, 30), {design});
    const auto session = Models::Session();
    session->setTagStatus(design, true);
    const int running = session->ActiveSlice()->id();
    report(HMReportRecord::kDateToday, {}, QStringLiteral("Today"));
    ReportsWindow& window = openViewingTheFirstReport();
    ASSERT_NE(window.displayView(), nullptr);
    HMReportListbox& list = window.displayView()->timeSheetList();
    const QLabel& total = window.displayView()->totalFeedback();
    const auto rowsTotal = [&list] {
        double seconds = 0;
        for (int row = 0; row < list.listCount(); ++row)
            seconds += SliceTimes::count(list.cell(row, 1), list.cell(row, 2), list.cell(row, 3)).seconds;
        return QStringLiteral("Total Time: ") + HMElapsedTime::ElapsedTimeAsString(seconds);
    };
    ASSERT_EQ(list.listCount(), 3);
    EXPECT_EQ(total.text(), QStringLiteral("Total Time: 1:30"));

    clock->advance(90 * 60 * 1000);
    session->StopActiveSlice();
    EXPECT_EQ(list.ElapsedTime(list.rowOfID(running)), QStringLiteral("1:30"));
    EXPECT_EQ(total.text(), QStringLiteral("Total Time: 3:00"));
    EXPECT_EQ(total.text(), rowsTotal());

    second->deleteRecord();
    EXPECT_EQ(list.listCount(), 2);
    EXPECT_EQ(total.text(), QStringLiteral("Total Time: 2:30"));

    list.setListIndex(list.rowOfID(first->id()));
    list.removeSelectedRows();
    EXPECT_EQ(list.listCount(), 1);
    EXPECT_EQ(total.text(), QStringLiteral("Total Time: 1:30"));
    EXPECT_EQ(total.text(), rowsTotal());
}

// The time sheet of a report, each of its slices with its link and note as the file holds them,
// and the Reports window's own Edit menu: no main window is open.
class ReportsWindowHistoryTest : public ReportsWindowTest {
protected:
    void SetUp() override
    {
        ReportsWindowTest::SetUp();
        app.setMenuBar(OVBasicMenuBar::instance());
        const auto design = tag(QStringLiteral("Design"));
        first = slice(at(2026, 12, 13, 9), at(2026, 12, 13, 10), {design}, QStringLiteral("Sketches"))->id();
        second = slice(at(2026, 12, 13, 11), at(2026, 12, 13, 12), {design}, QStringLiteral("Review"))->id();
        report(HMReportRecord::kDateAny);
        setPref("SelectedReport", 0);
        setPref("ReportMode", 1);
        setPref("ReportMode_value", 1);
        window = &open();
        guitest::activate(*window);
        ASSERT_NE(window->displayView(), nullptr);
        before = stored();
    }
    void TearDown() override
    {
        OVBasicMenuBar::releaseInstance();
        ReportsWindowTest::TearDown();
    }

    HMReportListbox& sheet() const { return window->displayView()->timeSheetList(); }
    // The slices, their links and notes, by the slices' ids.
    QList<QStringList> stored() const
    {
        return fileRows(QStringLiteral(
            "select 'slice', id, start_time, stop_time, elapsed_time from time_slices union all "
            "select 'link', time_slice_id, tag_id, '', '' from time_tags union all "
            "select 'notes', time_slice_id, notes, '', '' from time_slice_notes order by 1, 2"));
    }
    QList<QStringList> storedWithout(int id) const
    {
        QList<QStringList> rows = before;
        rows.removeIf([id](const QStringList& row) { return row.value(1) == QString::number(id); });
        return rows;
    }
    std::shared_ptr<platform::MenuItem> item(const char* name) const
    {
        return app.menuBar()->requiredItem(QString::fromLatin1(name));
    }
    // Chosen as the user chooses it: what fails reaches the user through the unhandled-error
    // hook, as from the menu bar.
    void choose(const char* name)
    {
        app.updateMenus();
        ASSERT_TRUE(item(name)->isEnabled()) << name;
        item(name)->choose();
        QCoreApplication::processEvents();
    }
    QString caption(const char* name)
    {
        app.updateMenus();
        return item(name)->caption();
    }
    void selectRow(int id)
    {
        sheet().setListIndex(sheet().rowOfID(id));
        sheet().setFocus();
        QCoreApplication::processEvents();
    }

    guitest::RecordingApplication app;
    ReportsWindow* window = nullptr;
    int first = -1;
    int second = -1;
    QList<QStringList> before;
};

// A slice removed from a time sheet, by Backspace or Edit > Clear, is taken back and done again
// from the Reports window's own Edit menu, which names it: the slice, its link and its note
// come back under its id, with its row.
TEST_F(ReportsWindowHistoryTest, ARemovalIsUndoneAndRedoneFromTheWindowsEditMenu)
{
    app.updateMenus();
    EXPECT_FALSE(item("EditUndo")->isEnabled());
    EXPECT_EQ(item("EditUndo")->caption(), QStringLiteral("Can't Undo"));
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "Backspace" : "Edit > Clear");
        selectRow(first);
        if (byKey)
            QTest::keyClick(&sheet(), Qt::Key_Backspace);
        else
            choose("EditClear");
        EXPECT_EQ(stored(), storedWithout(first));
        EXPECT_EQ(sheet().rowOfID(first), -1);
        EXPECT_EQ(caption("EditUndo"), QStringLiteral("Undo Remove Time Slice"));

        choose("EditUndo");
        EXPECT_EQ(stored(), before);
        EXPECT_GE(sheet().rowOfID(first), 0);
        EXPECT_EQ(caption("EditRedo"), QStringLiteral("Redo Remove Time Slice"));
        choose("EditRedo");
        EXPECT_EQ(stored(), storedWithout(first));
        EXPECT_EQ(sheet().rowOfID(first), -1);
        choose("EditUndo");
        EXPECT_EQ(stored(), before);
    }
}

// An undo or a redo that the data file refuses, for a moment or by a rule it has, reaches the
// user and stays offered; tried again once the file lets it, it goes through.
TEST_F(ReportsWindowHistoryTest, AnUndoOrRedoTheFileRefusesStaysOfferedAndGoesThroughLater)
{
    struct Refusal {
        const char* name;
        std::function<void(bool undoing)> refuse;
        std::function<void()> allow;
    };
    std::unique_ptr<platform::SQLiteDatabase> other;
    const Refusal refusals[] = {
        {"a trigger",
         [this](bool undoing) {
             fileExecute(QStringLiteral("create trigger refuse before %1 on time_slices "
                                        "begin select raise(abort, 'not now'); end")
                             .arg(QLatin1String(undoing ? "insert" : "delete")));
         },
         [this] { fileExecute(QStringLiteral("drop trigger refuse")); }},
        {"another program's write lock",
         [this, &other](bool) {
             other = std::make_unique<platform::SQLiteDatabase>();
             other->setDatabaseFile(path);
             ASSERT_TRUE(other->connect());
             other->sqlExecute(QStringLiteral("BEGIN IMMEDIATE"));
             ASSERT_FALSE(other->error());
         },
         [&other] { other.reset(); }},
    };
    // The lock is met at once, not after the engine's wait.
    Models::Database()->connection()->setBusyTimeout(0);
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        selectRow(second);
        QTest::keyClick(&sheet(), Qt::Key_Backspace);
        const QList<QStringList> removed = storedWithout(second);
        ASSERT_EQ(stored(), removed);

        for (const bool undoing : {true, false}) {
            SCOPED_TRACE(undoing ? "Undo" : "Redo");
            const char* command = undoing ? "EditUndo" : "EditRedo";
            const QString named =
                QLatin1String(undoing ? "Undo" : "Redo") + QStringLiteral(" Remove Time Slice");
            const QList<QStringList> was = stored();
            refusal.refuse(undoing);
            {
                testsupport::ExpectedUnhandledExceptions told;
                choose(command);
                EXPECT_EQ(told.count(), 1) << "the user is told";
            }
            refusal.allow();
            EXPECT_EQ(stored(), was);
            EXPECT_EQ(sheet().rowOfID(second) >= 0, !undoing) << "the row shows what the file holds";
            EXPECT_EQ(caption(command), named) << "still offered";
            EXPECT_TRUE(item(command)->isEnabled());

            choose(command);
            EXPECT_EQ(stored(), undoing ? before : removed);
            EXPECT_EQ(sheet().rowOfID(second) >= 0, undoing);
        }
        // Back as it was, for the next kind of refusal.
        choose("EditUndo");
        ASSERT_EQ(stored(), before);
    }
}

} // namespace
