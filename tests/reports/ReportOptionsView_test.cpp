/*
 * Tests for the report options view. Each test saves a report record, opens a ReportOptionsView on
 * it inside a new platform window through show(), drives one kind of input (a menu pick, typed
 * dates or a typed name) and reads the reports table back through stored() to check what was
 * written. show() must come before any field is touched. Name saves are checked against the
 * fixture's clock, which has to be moved forward before a typed name reaches the file.
 */
#include "ReportListsFixture.h"
#include "editors/OVDateComboBox.h"
#include "editors/OVEditField.h"
#include "editors/OVPopupMenu.h"
#include "platform/Window.h"
#include "reports/HMReportsModel.h"
#include "reports/HMTagSelectorList.h"
#include "reports/ReportOptionsView.h"
#include "support/LocalZone.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using reportstest::ReportListsTest;
using trackingtest::EventRecorder;

namespace {

class ReportOptionsViewTest : public ReportListsTest {
protected:
    void TearDown() override
    {
        // QPointer turns null once the window is destroyed, so this deletes nothing when a test
        // has already deleted the window, as the typed-range test does for each case.
        delete window.data();
        ReportListsTest::TearDown();
    }
    ReportOptionsView* show(const std::shared_ptr<HMReportRecord>& report)
    {
        window = new platform::Window;
        window->resize(528, 348);
        // The view is a child of the window's content, so deleting the window also deletes the
        // view; callers get a pointer they do not own.
        auto* view = new ReportOptionsView(report, window->content());
        window->show();
        QCoreApplication::processEvents();
        return view;
    }
    QStringList stored(int id) const
    {
        return fileRows(QStringLiteral(
                            "select name, date_selection, start_date, end_date from reports where id = %1")
                            .arg(id))
            .value(0);
    }
    QPointer<platform::Window> window;
};

TEST_F(ReportOptionsViewTest, ANewReportOpensWithItsNameSelectedAndTheDateFieldsHidden)
{
    // The new record is saved so it has an id before the view opens on it.
    auto fresh = std::dynamic_pointer_cast<HMReportRecord>(Models::ReportsModel()->Table()->getNewRecord());
    fresh->save();
    ReportOptionsView* view = show(fresh);
    EXPECT_EQ(view->nameField().text(), QStringLiteral("Untitled"));
    EXPECT_EQ(view->nameField().selectedText(), QStringLiteral("Untitled"));
    EXPECT_EQ(view->dateSelection().currentText(), QStringLiteral("Today"));
    EXPECT_EQ(view->dateSelection().count(), 10);
    EXPECT_FALSE(view->startDate().isVisible());
    EXPECT_FALSE(view->endDate().isVisible());
    // With the date fields hidden, the tags sit at y 78; with them shown they move down to 157, as
    // the custom-range test checks.
    EXPECT_EQ(view->tagSelector().y(), 78);
    EXPECT_EQ(view->tagsLabel().y(), 78);
}

TEST_F(ReportOptionsViewTest, ACustomRangeShowsItsDatesAndTheTagsAtTheirPlace)
{
    auto custom = report(HMReportRecord::kDateCustom);
    custom->setStartDate(at(2026, 3, 1));
    custom->setEndDate(at(2026, 3, 31, 23, 59, 59));
    custom->save();
    ReportOptionsView* view = show(custom);
    EXPECT_EQ(view->dateSelection().currentText(), QStringLiteral("Custom Range"));
    EXPECT_TRUE(view->startDate().isVisible());
    EXPECT_TRUE(view->endDate().isVisible());
    EXPECT_TRUE(view->endDate().Midnight);
    EXPECT_EQ(view->startDate().OVValue().toDateTime(), at(2026, 3, 1));
    EXPECT_EQ(view->tagSelector().y(), 157);
}

// Each preset picked in the menu, in display order, as the file then holds the report. Each
// pick saves twice: the preset, then the dates recomputed for it.
TEST_F(ReportOptionsViewTest, PickingAPresetSavesItAndThenItsDates)
{
    auto mine = report(HMReportRecord::kDateAny, {}, QStringLiteral("Mine"));
    ReportOptionsView* view = show(mine);
    EventRecorder saves;
    OVEventGlobals::ListenTo(&saves, Models::ReportsModel().get());
    struct Case {
        int row;
        const char* code;
        const char* start;
        const char* end;
        bool datesShown;
    };
    // Row is the menu index and code the stored date_selection. Rows 1 and 8 are never picked. Row
    // 9 keeps the November dates left by row 7. Row 0 comes last and clears both dates to NULL.
    const QList<Case> cases{
        {2, "1", "2026-12-13 00:00:00", "NULL", false},
        {3, "6", "2026-12-12 00:00:00", "2026-12-12 23:59:59", false},
        {4, "2", "2026-12-13 00:00:00", "2026-12-19 23:59:59", false},
        {5, "3", "2026-12-06 00:00:00", "2026-12-12 23:59:59", false},
        {6, "4", "2026-12-01 00:00:00", "2026-12-31 23:59:59", false},
        {7, "5", "2026-11-01 00:00:00", "2026-11-30 23:59:59", false},
        {9, "7", "2026-11-01 00:00:00", "2026-11-30 23:59:59", true}, // the dates stay
        {0, "0", "NULL", "NULL", false},
    };
    for (const Case& each : cases) {
        saves.clear();
        // Setting the index saves at once: stored() runs with no event processing in between.
        view->dateSelection().setCurrentIndex(each.row);
        EXPECT_EQ(stored(mine->id()),
                  (QStringList{"Mine", QString::fromLatin1(each.code), QString::fromLatin1(each.start),
                               QString::fromLatin1(each.end)}))
            << each.row;
        EXPECT_EQ(saves.names, (QStringList{OVRecordIO::kRecordChanged, OVRecordIO::kRecordChanged}))
            << each.row;
        EXPECT_EQ(view->startDate().isVisible(), each.datesShown) << each.row;
        // Only the pick that shows the dates pushes the tags down to 157.
        EXPECT_EQ(view->tagSelector().y(), each.datesShown ? 157 : 78) << each.row;
    }
}

// A range typed as one day holds that whole day, from its first moment to its last second,
// also where the day lacks its midnight, lacks 23:59:59 or holds an hour twice.
TEST_F(ReportOptionsViewTest, ATypedRangeRunsFromTheFirstMomentOfItsFirstDayToTheLastSecondOfItsLast)
{
    const struct {
        const char* zone;
        const char* typed;
        const char* start;
        const char* end;
    } cases[] = {
        {"America/Nuuk", "3/29/25", "2025-03-29 00:00:00", "2025-03-29 22:59:59"},
        {"America/Santiago", "9/7/25", "2025-09-07 01:00:00", "2025-09-07 23:59:59"},
        {"Africa/Cairo", "4/25/25", "2025-04-25 01:00:00", "2025-04-25 23:59:59"},
        {"Europe/Berlin", "10/25/26", "2026-10-25 00:00:00", "2026-10-25 23:59:59"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        // Sets the local zone for this case only; it is restored when zone leaves scope at the end
        // of the iteration.
        const testsupport::LocalZone zone(c.zone);
        auto custom = report(HMReportRecord::kDateCustom, {}, QStringLiteral("Custom"));
        ReportOptionsView* view = show(custom);
        // The window is activated first so that setFocus takes hold and the previous field
        // receives its focus-out.
        const auto focus = [this](QWidget& field) {
            window->activateWindow();
            field.setFocus(Qt::OtherFocusReason);
            QApplication::processEvents();
        };
        for (OVDateComboBox* field : {&view->startDate(), &view->endDate()}) {
            focus(*field);
            // Selecting all first makes the typed text replace the field's current date rather
            // than add to it.
            field->lineEdit()->selectAll();
            QTest::keyClicks(field, QString::fromLatin1(c.typed));
        }
        focus(view->nameField()); // leaving the field commits what it holds
        // mid(2) skips name and date_selection, leaving start_date and end_date.
        EXPECT_EQ(stored(custom->id()).mid(2),
                  (QStringList{QString::fromLatin1(c.start), QString::fromLatin1(c.end)}));
        // Each case deletes its window so the next show() builds a fresh view; TearDown then finds
        // a null pointer.
        delete window.data();
    }
}

TEST_F(ReportOptionsViewTest, ATypedNameIsSavedAfterThePause)
{
    auto mine = report(HMReportRecord::kDateToday, {}, QStringLiteral("Mine"));
    ReportOptionsView* view = show(mine);
    view->nameField().setFocus();
    view->nameField().selectAll();
    // The quotes and slash check that the name is stored exactly as typed.
    QTest::keyClicks(&view->nameField(), QStringLiteral("Client \"A\" / March"));
    // Typing alone has not saved anything yet: the file still holds the old name.
    EXPECT_EQ(stored(mine->id()).value(0), QStringLiteral("Mine"));
    // Moving the clock 750 ms past the last key lets the pending name save run.
    clock->advance(750);
    EXPECT_EQ(stored(mine->id()).value(0), QStringLiteral("Client \"A\" / March"));
}

} // namespace
