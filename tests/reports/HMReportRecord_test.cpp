#include "ReportsFixture.h"
#include "core/OVException.h"
#include "platform/LocalDay.h"
#include "reports/HMReportQuery.h"
#include "reports/HMReportTagsModel.h"
#include "reports/HMReportsModel.h"
#include "support/PlanAsRun.h"

using reportstest::ReportsTest;

namespace {

using HMReportRecordTest = ReportsTest;

// Whether a plan reads the slices of its range before their links: those of the stored form by the
// range of their starts on its index, the others by theirs, and never every slice.
bool readsTheRangeFirst(const QStringList& plan)
{
    const QString steps = plan.join(QLatin1Char('|'));
    return !plan.isEmpty() && plan.first() == QStringLiteral("MULTI-INDEX OR") &&
           steps.contains(
               QStringLiteral("SEARCH time_slices USING INDEX time_slices_start_time_index (start_time>")) &&
           !steps.contains(QStringLiteral("SCAN time_slices"));
}

TEST_F(HMReportRecordTest, BothTablesAreMadeWithTheirColumns)
{
    Models::ReportsModel();
    Models::ReportTagsModel();
    EXPECT_EQ(fileRows(QStringLiteral("select name, type from pragma_table_info('reports') order by cid")),
              (QList<QStringList>{{"id", "INTEGER"},
                                  {"name", "TEXT"},
                                  {"list_position", "INTEGER"},
                                  {"type", "INTEGER"},
                                  {"date_selection", "INTEGER"},
                                  {"start_date", "datetime"},
                                  {"end_date", "datetime"},
                                  {"show_notes", "boolean"},
                                  {"notes", "TEXT"}}));
    EXPECT_EQ(fileColumn(QStringLiteral("select name from pragma_table_info('report_tags') order by cid")),
              (QStringList{"id", "report_id", "tag_id"}));
}

TEST_F(HMReportRecordTest, ANewReportIsUntitledTodayAndRequiresNothing)
{
    HMReportRecord report;
    EXPECT_EQ(report.name(), QStringLiteral("Untitled"));
    EXPECT_EQ(report.type(), 1);
    EXPECT_EQ(report.dateSelection(), HMReportRecord::kDateToday);
    EXPECT_EQ(sqlText(report.startDate()), QStringLiteral("2026-12-13 00:00:00"));
    EXPECT_EQ(sqlText(report.endDate()), QStringLiteral("nil"));
    EXPECT_EQ(report.id(), -1);
    EXPECT_TRUE(report.tag_names().isEmpty());
    double total = -1;
    EXPECT_TRUE(HMReportQuery(report).slices(&total).isEmpty());
    EXPECT_EQ(total, 0);

    HMReportTagRecord link;
    EXPECT_EQ(link.id(), -1);
    EXPECT_EQ(link.tag_id(), 0);
    EXPECT_EQ(link.report_id(), 0);
}

// The presets by calendar days: each row is the moment, the preset and the range it gives.
TEST_F(HMReportRecordTest, PresetsFollowTheCalendar)
{
    struct Case {
        const char* what;
        QDateTime now;
        int preset;
        const char* start;
        const char* end;
        // The zone of the case, where it is not the fixture's; the moment is its wall time there.
        const char* zone = nullptr;
    };
    using R = HMReportRecord;
    const QList<Case> cases{
        {"Any", at(2026, 12, 13, 10), HMReportRecord::kDateAny, "nil", "nil"},
        {"Today", at(2026, 12, 13, 10), HMReportRecord::kDateToday, "2026-12-13 00:00:00", "nil"},
        {"Yesterday", at(2026, 12, 13, 10), HMReportRecord::kDateYesterday, "2026-12-12 00:00:00",
         "2026-12-12 23:59:59"},
        {"This Week on a Sunday", at(2026, 12, 13, 10), HMReportRecord::kDateThisWeek, "2026-12-13 00:00:00",
         "2026-12-19 23:59:59"},
        {"This Week on a Saturday", at(2026, 12, 19, 23, 59, 59), HMReportRecord::kDateThisWeek,
         "2026-12-13 00:00:00", "2026-12-19 23:59:59"},
        {"Last Week on a Sunday", at(2026, 12, 13, 0, 0, 1), HMReportRecord::kDateLastWeek,
         "2026-12-06 00:00:00", "2026-12-12 23:59:59"},
        {"This Month", at(2026, 12, 31, 23), HMReportRecord::kDateThisMonth, "2026-12-01 00:00:00",
         "2026-12-31 23:59:59"},
        {"Last Month in January", at(2027, 1, 1, 0, 30), HMReportRecord::kDateLastMonth,
         "2026-12-01 00:00:00", "2026-12-31 23:59:59"},
        {"This Month in a leap February", at(2028, 2, 10, 12), HMReportRecord::kDateThisMonth,
         "2028-02-01 00:00:00", "2028-02-29 23:59:59"},
        {"Last Month in a leap March", at(2028, 3, 31, 12), HMReportRecord::kDateLastMonth,
         "2028-02-01 00:00:00", "2028-02-29 23:59:59"},
        // The clocks went forward on Sunday 8 March 2026: that week has 167 hours, and a day
        // before 9 March 00:30 by 86400 seconds is 7 March 23:30.
        {"This Week after spring forward", at(2026, 3, 14, 0, 30), HMReportRecord::kDateThisWeek,
         "2026-03-08 00:00:00", "2026-03-14 23:59:59"},
        {"Yesterday after spring forward", at(2026, 3, 9, 0, 30), HMReportRecord::kDateYesterday,
         "2026-03-08 00:00:00", "2026-03-08 23:59:59"},
        // And back on Sunday 1 November: that week has 169 hours.
        {"Last Week after fall back", at(2026, 11, 8, 23, 30), HMReportRecord::kDateLastWeek,
         "2026-11-01 00:00:00", "2026-11-07 23:59:59"},
        {"An unknown code", at(2026, 12, 13, 10), 42, "2026-12-13 00:00:00", "2026-12-13 23:59:59"},
        // Where the clocks jump from 00:00 to 01:00 the day begins at 01:00. Without that start
        // a preset would lose its date condition and count every slice of the file.
        {"Today without midnight", at(2025, 9, 7, 10), R::kDateToday, "2025-09-07 01:00:00", "nil",
         "America/Santiago"},
        {"Yesterday without midnight", at(2025, 9, 8, 10), R::kDateYesterday, "2025-09-07 01:00:00",
         "2025-09-07 23:59:59", "America/Santiago"},
        {"This Week from a Sunday without midnight", at(2025, 9, 10, 10), R::kDateThisWeek,
         "2025-09-07 01:00:00", "2025-09-13 23:59:59", "America/Santiago"},
        {"Last Week from a Sunday without midnight", at(2025, 9, 14, 10), R::kDateLastWeek,
         "2025-09-07 01:00:00", "2025-09-13 23:59:59", "America/Santiago"},
        {"Today without midnight in Cairo", at(2025, 4, 25, 10), R::kDateToday, "2025-04-25 01:00:00", "nil",
         "Africa/Cairo"},
        {"Yesterday without midnight in Cairo", at(2025, 4, 26, 10), R::kDateYesterday, "2025-04-25 01:00:00",
         "2025-04-25 23:59:59", "Africa/Cairo"},
        {"This Month from a first without midnight", at(2023, 10, 15, 10), R::kDateThisMonth,
         "2023-10-01 01:00:00", "2023-10-31 23:59:59", "America/Asuncion"},
        {"Last Month from a first without midnight", at(2023, 11, 2, 10), R::kDateLastMonth,
         "2023-10-01 01:00:00", "2023-10-31 23:59:59", "America/Asuncion"},
        // Where the clocks jump from 23:00 to 00:00 a day ends at 22:59:59; 23:59:59 of that
        // day is no moment, and a range ending there must not lose its end.
        {"This Week to a Saturday without its last hour", at(2025, 3, 26, 10), R::kDateThisWeek,
         "2025-03-23 00:00:00", "2025-03-29 22:59:59", "America/Nuuk"},
        {"Yesterday without its last hour", at(2025, 3, 30, 10), R::kDateYesterday, "2025-03-29 00:00:00",
         "2025-03-29 22:59:59", "America/Nuuk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<testsupport::LocalZone> zone;
        if (c.zone)
            zone.emplace(c.zone);
        setNow(QDateTime(c.now.date(), c.now.time()));
        HMReportRecord report;
        report.setDateSelection(c.preset);
        report.SetDateFields();
        EXPECT_EQ(sqlText(report.startDate()), QString::fromLatin1(c.start));
        EXPECT_EQ(sqlText(report.endDate()), QString::fromLatin1(c.end));
    }
}

TEST_F(HMReportRecordTest, ACustomRangeKeepsItsDatesAndTimes)
{
    HMReportRecord report;
    report.setDateSelection(HMReportRecord::kDateCustom);
    report.setStartDate(at(2026, 1, 2, 3, 4, 5));
    report.setEndDate({});
    report.SetDateFields();
    EXPECT_EQ(sqlText(report.startDate()), QStringLiteral("2026-01-02 03:04:05"));
    EXPECT_EQ(sqlText(report.endDate()), QStringLiteral("nil"));
    const QString sql = HMReportQuery(report).sql();
    EXPECT_TRUE(sql.contains(QStringLiteral("start_time >= '2026-01-02 03:04:05'"))) << sql.toStdString();
    EXPECT_FALSE(sql.contains(QStringLiteral("stop_time <= '")) ||
                 sql.contains(QStringLiteral("stop_time) <= '")))
        << sql.toStdString();
}

TEST_F(HMReportRecordTest, TheQueryOfYesterdayOnTheThirteenthOfDecember)
{
    HMReportRecord report;
    report.setDateSelection(HMReportRecord::kDateYesterday);
    report.SetDateFields();
    const QString yesterday = HMReportQuery(report).sql();
    EXPECT_TRUE(yesterday.startsWith(
        QStringLiteral("select time_slices.*, time_slices.start_time as start_time, time_tags.tag_id, "
                       "tags.label from time_slices cross join time_tags cross join tags where ")))
        << yesterday.toStdString();
    EXPECT_TRUE(yesterday.contains(QStringLiteral("start_time >= '2026-12-12 00:00:00' and stop_time <= "
                                                  "'2026-12-12 23:59:59'")))
        << yesterday.toStdString();
    report.setDateSelection(HMReportRecord::kDateAny);
    report.SetDateFields();
    EXPECT_TRUE(HMReportQuery(report).sql().endsWith(QStringLiteral(
        "tags where time_tags.time_slice_id = time_slices.id AND time_tags.tag_id = tags.id")));
}

// Today's list opens with this query: it must walk the slices of the date range by their
// start time, not every tag link the file has ever stored.
TEST_F(HMReportRecordTest, ADateRangeIsFoundThroughTheStartTimeIndex)
{
    HMReportRecord report;
    report.setDateSelection(HMReportRecord::kDateToday);
    report.SetDateFields();
    const QStringList plan = testsupport::planAsRun(path, HMReportQuery(report).sql());
    EXPECT_TRUE(readsTheRangeFirst(plan)) << plan.join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(plan.join(QLatin1Char('|')).contains(QStringLiteral("SCAN time_tags")))
        << plan.join(QStringLiteral(" | ")).toStdString();
}

// A report's range holds the slices whose moments lie in it, whatever the form another program
// stored their times in: the ISO form of the local clock, UTC, an offset that puts the text on
// another day than the moment (New York's clock, today the 13th).
TEST_F(HMReportRecordTest, ARangeHoldsTheSlicesWhoseMomentsLieInItWhateverTheirForm)
{
    Models::TimeSlicesModel();
    QHash<QString, int> ids;
    const auto stored = [this, &ids](const char* start, const char* stop) {
        fileExecute(QStringLiteral("insert into time_slices (start_time, stop_time, elapsed_time) values "
                                   "('%1', '%2', '1800')")
                        .arg(QLatin1String(start), QLatin1String(stop)));
        ids.insert(QLatin1String(start),
                   fileColumn(QStringLiteral("select max(id) from time_slices")).value(0).toInt());
    };
    stored("2026-12-12 09:00:00", "2026-12-12 09:30:00");
    stored("2026-12-12T10:00:00", "2026-12-12T10:30:00");
    stored("2026-12-12T16:00:00Z", "2026-12-12T16:30:00Z");
    stored("2026-12-13T01:00:00+14:00", "2026-12-13T01:30:00+14:00"); // 06:00 on the 12th
    stored("2026-12-12T19:00:00-12:00", "2026-12-12T19:30:00-12:00"); // 02:00 on the 13th
    stored("2026-12-13T04:50:00Z", "2026-12-13T05:20:00Z");           // 23:50 on the 12th, to 00:20
    stored("2026-12-11T23:45:00", "2026-12-12T00:15:00");
    stored("2026-12-13T09:00:00", "2026-12-13T09:30:00");
    const struct {
        int preset;
        QStringList starts;
    } cases[] = {
        {HMReportRecord::kDateYesterday,
         {"2026-12-12 09:00:00", "2026-12-12T10:00:00", "2026-12-12T16:00:00Z", "2026-12-13T01:00:00+14:00"}},
        {HMReportRecord::kDateToday, {"2026-12-12T19:00:00-12:00", "2026-12-13T09:00:00"}},
        {HMReportRecord::kDateLastWeek,
         {"2026-12-12 09:00:00", "2026-12-12T10:00:00", "2026-12-12T16:00:00Z", "2026-12-13T01:00:00+14:00",
          "2026-12-11T23:45:00"}},
    };
    for (const auto& c : cases) {
        const auto made = report(c.preset);
        SCOPED_TRACE(made->name().toStdString() + " " + std::to_string(c.preset));
        QList<int> expected;
        for (const QString& start : c.starts)
            expected << ids.value(start);
        std::sort(expected.begin(), expected.end());
        HMReportQuery query(*made);
        double total = 0;
        EXPECT_EQ(idsOf(query.slices(&total)), expected);
        EXPECT_EQ(total, 1800.0 * double(expected.size()));
        EXPECT_EQ(query.select().ids, expected);
    }
}

TEST_F(HMReportRecordTest, ASliceMatchesWhenItCarriesEveryRequiredTag)
{
    const auto a = tag(QStringLiteral("A"));
    const auto b = tag(QStringLiteral("B"));
    const auto c = tag(QStringLiteral("C"));
    const auto abc = slice(at(2026, 12, 1, 9), at(2026, 12, 1, 10), {a, b, c});
    slice(at(2026, 12, 1, 11), at(2026, 12, 1, 12), {a});
    slice(at(2026, 12, 1, 13), at(2026, 12, 1, 14)); // no tag at all
    const auto ba = slice(at(2026, 12, 2, 9), at(2026, 12, 2, 9, 30), {b, a});
    // Labels compare without regard to case, so another tag spelt "b" counts as B.
    const auto aLowerB = slice(at(2026, 12, 3, 9), at(2026, 12, 3, 9, 1), {a, tag(QStringLiteral("b"))});

    const auto both = report(HMReportRecord::kDateAny, {a, b});
    const HMReportQuery bothQuery(*both);
    double total = 0;
    const auto found = bothQuery.slices(&total);
    EXPECT_EQ(idsOf(found), (QList<int>{abc->id(), ba->id(), aLowerB->id()}));
    EXPECT_EQ(found[0]->TimeTagLabels, QStringList{QStringLiteral("C")});
    EXPECT_EQ(found[0]->Tags(), QStringLiteral("C"));
    // With every tag required, the slice's own labels stand in.
    QStringList own = found[1]->Tags().split(QStringLiteral(" \u00B7 "));
    own.sort();
    EXPECT_EQ(own, (QStringList{"A", "B"}));
    EXPECT_EQ(total, 3600 + 1800 + 60);
    EXPECT_TRUE(both->IsARequiredTag(QStringLiteral("a")));
    EXPECT_FALSE(both->IsARequiredTag(QStringLiteral("C")));

    // Without tags, every slice, the untagged one too.
    EXPECT_EQ(HMReportQuery(*report(HMReportRecord::kDateAny)).slices().size(), 5);

    // The same tag required twice wants two of its labels, which no slice has.
    const auto twice = report(HMReportRecord::kDateAny, {a, a});
    EXPECT_TRUE(HMReportQuery(*twice).slices().isEmpty());
    EXPECT_EQ(HMReportQuery(*twice).select().total, 0);
}

// Tags are counted, not links: a slice linked twice to a required tag carries it once, and one
// that carries two tags of a required label besides the others is in the report all the same.
// Each way of selecting agrees, over all dates and within a range.
TEST_F(HMReportRecordTest, ASliceLinkedTwiceToARequiredTagStaysInTheReport)
{
    const auto a = tag(QStringLiteral("A"));
    const auto b = tag(QStringLiteral("B"));
    const auto lowerA = tag(QStringLiteral("a"));
    const auto twice = slice(at(2026, 12, 1, 9), at(2026, 12, 1, 10), {a});
    fileExecute(QStringLiteral("insert into time_tags (tag_id, time_slice_id) values (%1, %2)")
                    .arg(a->id())
                    .arg(twice->id()));
    const auto twiceWithB = slice(at(2026, 12, 1, 11), at(2026, 12, 1, 12), {a, b});
    fileExecute(QStringLiteral("insert into time_tags (tag_id, time_slice_id) values (%1, %2)")
                    .arg(b->id())
                    .arg(twiceWithB->id()));
    const auto bothSpellings = slice(at(2026, 12, 1, 13), at(2026, 12, 1, 14), {a, lowerA, b});

    struct Case {
        const char* what;
        QList<std::shared_ptr<HMTag>> required;
        QList<int> expected;
    };
    const QList<Case> cases{
        {"A", {a}, {twice->id(), twiceWithB->id(), bothSpellings->id()}},
        {"A and B", {a, b}, {twiceWithB->id(), bothSpellings->id()}},
    };
    for (const int preset : {HMReportRecord::kDateAny, HMReportRecord::kDateThisMonth}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) +
                         (preset == HMReportRecord::kDateAny ? ", any date" : ", a month"));
            const HMReportQuery query(*report(preset, c.required));
            EXPECT_EQ(idsOf(query.slices()), c.expected);
            EXPECT_EQ(query.select().ids, c.expected);
            EXPECT_EQ(idsOf(query.slicesOf(c.expected)), c.expected);
            EXPECT_TRUE(query.hasSlices());
        }
    }
}

// A month's report requiring tags walks the month by start time, whatever the tags' history
// holds before it, and still lists only the slices carrying every required label.
TEST_F(HMReportRecordTest, ARangeRequiringTagsWalksItsDatesAndKeepsEveryRequiredTag)
{
    const auto a = tag(QStringLiteral("A"));
    const auto b = tag(QStringLiteral("B"));
    const auto c = tag(QStringLiteral("C"));
    const auto otherA = tag(QStringLiteral("a"));
    for (int day = 1; day <= 5; ++day) // older slices of both tags
        slice(at(2026, 10, day, 9), at(2026, 10, day, 10), {a, b});
    slice(at(2026, 11, 30, 23), at(2026, 11, 30, 23, 59), {a, b}); // the evening before the month
    const auto abc = slice(at(2026, 12, 1, 0), at(2026, 12, 1, 1), {a, b, c});
    slice(at(2026, 12, 2, 9), at(2026, 12, 2, 10), {a});
    slice(at(2026, 12, 2, 11), at(2026, 12, 2, 12), {b, c});
    // Two tags spelt A, and no B: both answer for A, neither for B.
    slice(at(2026, 12, 3, 9), at(2026, 12, 3, 10), {a, otherA});
    const auto ba = slice(at(2026, 12, 4, 9), at(2026, 12, 4, 9, 30), {b, a});
    slice(at(2026, 12, 31, 23), at(2026, 12, 31, 23, 59, 59), {a, b}); // ends after the month's end
    const auto lastMinute = slice(at(2026, 12, 31, 23, 30), at(2026, 12, 31, 23, 59, 59), {a, b});
    fileExecute(QStringLiteral("update time_slices set stop_time = '2027-01-01 00:00:00' where start_time = "
                               "'2026-12-31 23:00:00'"));

    const auto month = report(HMReportRecord::kDateThisMonth, {a, b});
    HMReportQuery monthQuery(*month);
    double total = 0;
    const auto found = monthQuery.slices(&total);
    EXPECT_EQ(idsOf(found), (QList<int>{abc->id(), ba->id(), lastMinute->id()}));
    EXPECT_EQ(found[0]->TimeTagLabels, QStringList{QStringLiteral("C")});
    EXPECT_EQ(total, 3600 + 1800 + 1799);

    const QStringList plan = testsupport::planAsRun(path, monthQuery.selectionSql());
    EXPECT_TRUE(readsTheRangeFirst(plan)) << plan.join(QStringLiteral(" | ")).toStdString();
    // The links come from their index, the labels' order costs no sort of the selection; one
    // sort puts the month's slices in the order of their ids.
    EXPECT_FALSE(plan.join(QLatin1Char('|')).contains(QLatin1String("SCAN time_tags")))
        << plan.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(plan.join(QLatin1Char('|')).count(QLatin1String("TEMP B-TREE")), 1)
        << plan.join(QStringLiteral(" | ")).toStdString();
}

TEST_F(HMReportRecordTest, ARequiredTagThatWasDeletedNoLongerCounts)
{
    const auto a = tag(QStringLiteral("A"));
    const auto gone = tag(QStringLiteral("Gone"));
    const auto tagged = slice(at(2026, 12, 1, 9), at(2026, 12, 1, 10), {a});
    const auto withGone = report(HMReportRecord::kDateAny, {a, gone});
    EXPECT_TRUE(HMReportQuery(*withGone).slices().isEmpty());

    fileExecute(QStringLiteral("delete from tags where id = %1").arg(gone->id()));
    EXPECT_EQ(withGone->tag_ids(), (QList<int>{a->id(), gone->id()}));
    EXPECT_EQ(withGone->tag_names(), QStringList{QStringLiteral("A")});
    EXPECT_EQ(idsOf(HMReportQuery(*withGone).slices()), QList<int>{tagged->id()});
}

// The notes of the listed slices are read with the selection: as each slice's own notes row
// gives them (the first row when there are several, nothing without one), and then kept.
TEST_F(HMReportRecordTest, TheNotesOfManySlicesComeWithTheSelection)
{
    const auto a = tag(QStringLiteral("A"));
    QList<int> noted;
    for (int i = 0; i < 50; ++i) {
        noted << slice(at(2026, 12, 1).addSecs(600LL * i), at(2026, 12, 1).addSecs(600LL * i + 300), {a},
                       QStringLiteral("Note %1").arg(i))
                     ->id();
    }
    const auto bare = slice(at(2026, 12, 2, 9), at(2026, 12, 2, 10), {a});
    const auto twice = slice(at(2026, 12, 2, 11), at(2026, 12, 2, 12), {a}, QStringLiteral("first"));
    fileExecute(QStringLiteral("insert into time_slice_notes (time_slice_id, notes) values (%1, 'second')")
                    .arg(twice->id()));
    const auto nullNotes = slice(at(2026, 12, 2, 13), at(2026, 12, 2, 14), {a});
    fileExecute(QStringLiteral("insert into time_slice_notes (time_slice_id, notes) values (%1, NULL)")
                    .arg(nullNotes->id()));

    const auto found = HMReportQuery(*report(HMReportRecord::kDateThisMonth, {a})).slices();
    // What the selection read stays with the records: the file changing afterwards (as it
    // would under a list that shows them) does not reach them.
    fileExecute(QStringLiteral("delete from time_slice_notes"));
    ASSERT_EQ(found.size(), 53);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(found[i]->id(), noted[i]);
        EXPECT_EQ(found[i]->Notes(), QStringLiteral("Note %1").arg(i));
        EXPECT_EQ(found[i]->TagsAndNotes(), QStringLiteral("A : Note %1").arg(i));
    }
    EXPECT_EQ(found[50]->id(), bare->id());
    EXPECT_TRUE(found[50]->field(QStringLiteral("notes")).isNull());
    EXPECT_EQ(found[50]->TagsAndNotes(), QStringLiteral("A"));
    EXPECT_EQ(found[51]->Notes(), QStringLiteral("first"));
    EXPECT_EQ(found[52]->Notes(), QString());
    EXPECT_EQ(found[52]->TagsAndNotes(), QStringLiteral("A"));
}

// The labels of the listed slices are read with the selection: as each slice's own reading of
// its tags gives them (in the order they were switched on, a link to a deleted tag left out),
// whatever the ids of the links and the tags, a label read as any stored text is.
TEST_F(HMReportRecordTest, TheLabelsOfManySlicesComeWithTheSelection)
{
    const auto a = tag(QStringLiteral("A"));
    const auto b = tag(QStringLiteral("B"));
    struct Tag {
        qint64 id;
        QString label;
    };
    const QList<Tag> tags{{2147483647, QStringLiteral("Highest")},
                          {2147483648, QStringLiteral("Beyond")},
                          {-5, QStringLiteral("Below")},
                          {-2147483649, QStringLiteral("Far below")},
                          {9000000000000000000, QStringLiteral("Huge")}};
    for (const Tag& each : tags)
        fileExecute(
            QStringLiteral("insert into tags (id, label) values (%1, '%2')").arg(each.id).arg(each.label));
    fileExecute(QStringLiteral("insert into tags (id, label) values (77, NULL)"));
    fileExecute(QStringLiteral("insert into tags (id, label) values (78, 'OVNULLENCODER_START\n2\n\naxb')"));
    const QDateTime day = at(2026, 12, 1, 9);
    const auto link = [](const std::shared_ptr<HMTimeSliceRecord>& slice, qint64 linkID, qint64 tagID) {
        return QStringLiteral("insert into time_tags (id, tag_id, time_slice_id) values (%1, %2, %3)")
            .arg(linkID)
            .arg(tagID)
            .arg(slice->id());
    };
    // Each slice's links, by their ids, and the labels its own reading gives.
    struct Case {
        QList<std::pair<qint64, qint64>> links;
        QStringList labels;
    };
    const QList<Case> cases{
        {{{1001, 2147483648}, {1002, -5}, {1003, a->id()}}, {"Beyond", "Below", "A"}},
        {{{1099511627776, b->id()}, {1004, 2147483647}}, {"Highest", "B"}},
        {{{2147483647, -2147483649}, {2147483648, 9000000000000000000}, {-7, a->id()}},
         {"A", "Far below", "Huge"}},
        {{{1005, 999}, {1006, a->id()}, {1007, 77}, {1008, 78}},
         {"A", "", QStringLiteral("a") + QChar(0) + QStringLiteral("b")}},
        {{{1010, a->id()}, {1009, a->id()}}, {"A", "A"}},
    };
    QList<std::shared_ptr<HMTimeSliceRecord>> made;
    for (const Case& each : cases) {
        made << slice(day.addSecs(3600LL * made.size()), day.addSecs(3600LL * made.size() + 600));
        for (const auto& [linkID, tagID] : each.links)
            fileExecute(link(made.last(), linkID, tagID));
    }

    const auto found = HMReportQuery(*report(HMReportRecord::kDateThisMonth)).slices();
    ASSERT_EQ(found.size(), cases.size());
    for (qsizetype i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(found[i]->id(), made[i]->id());
        EXPECT_EQ(found[i]->TimeTagLabels, cases[i].labels) << i;
        const auto own = std::dynamic_pointer_cast<HMTimeSliceRecord>(
            Models::TimeSlicesModel()->Table()->getRecord(made[i]->id()));
        EXPECT_EQ(found[i]->TimeTagLabels, own->TagNames()) << i;
    }
    // Requiring A, a slice is described by the tags it carries beyond it; one linked to A twice
    // carries A all the same.
    const auto requiringA = HMReportQuery(*report(HMReportRecord::kDateThisMonth, {a})).slices();
    ASSERT_EQ(idsOf(requiringA), (QList<int>{made[0]->id(), made[2]->id(), made[3]->id(), made[4]->id()}));
    EXPECT_EQ(requiringA[0]->TimeTagLabels, (QStringList{"Beyond", "Below"}));
    EXPECT_EQ(requiringA[1]->TimeTagLabels, (QStringList{"Far below", "Huge"}));
    EXPECT_EQ(requiringA[2]->TimeTagLabels,
              (QStringList{"", QStringLiteral("a") + QChar(0) + QStringLiteral("b")}));
    EXPECT_EQ(requiringA[3]->TimeTagLabels, (QStringList{"A", "A"}));
}

// A slice without a tag holds tracked time as any other, with a note or without: every report
// that requires no tag lists and counts it, in each of its queries; one that requires a tag
// does not.
TEST_F(HMReportRecordTest, ASliceWithoutATagIsInEveryReportThatRequiresNone)
{
    const auto a = tag(QStringLiteral("A"));
    const auto tagged = slice(at(2026, 12, 13, 8), at(2026, 12, 13, 9), {a});
    const auto noted = slice(at(2026, 12, 13, 9), at(2026, 12, 13, 9, 30), {}, QStringLiteral("Invoice"));
    const auto bare = slice(at(2026, 12, 13, 10), at(2026, 12, 13, 11));
    const auto emptyNotes = slice(at(2026, 12, 13, 11), at(2026, 12, 13, 12));
    fileExecute(QStringLiteral("insert into time_slice_notes (time_slice_id, notes) values (%1, '')")
                    .arg(emptyNotes->id()));

    for (const int preset :
         {HMReportRecord::kDateAny, HMReportRecord::kDateToday, HMReportRecord::kDateThisMonth}) {
        SCOPED_TRACE(preset);
        const HMReportQuery query(*report(preset));
        double total = 0;
        const auto found = query.slices(&total);
        const QList<int> all{tagged->id(), noted->id(), bare->id(), emptyNotes->id()};
        ASSERT_EQ(idsOf(found), all);
        EXPECT_EQ(found[1]->Notes(), QStringLiteral("Invoice"));
        EXPECT_EQ(found[2]->TagsAndNotes(), QString());
        EXPECT_EQ(total, 3600 + 1800 + 3600 + 3600);
        EXPECT_EQ(query.select().ids, all);
        EXPECT_EQ(query.select().total, 3600 + 1800 + 3600 + 3600);
        EXPECT_EQ(idsOf(query.slicesOf({bare->id(), emptyNotes->id()})),
                  (QList<int>{bare->id(), emptyNotes->id()}));
    }
    EXPECT_EQ(idsOf(HMReportQuery(*report(HMReportRecord::kDateAny, {a})).slices()),
              QList<int>{tagged->id()});

    // Alone in the file, it is something to export or print.
    for (const auto& other : {tagged, noted, emptyNotes})
        other->deleteRecord();
    EXPECT_TRUE(HMReportQuery(*report(HMReportRecord::kDateAny)).hasSlices());
    EXPECT_FALSE(HMReportQuery(*report(HMReportRecord::kDateAny, {a})).hasSlices());
}

// Where the clocks jump from 00:00 to 01:00, Yesterday requiring a tag is that day from 01:00.
TEST_F(HMReportRecordTest, YesterdayWithoutAMidnightRequiringATag)
{
    const testsupport::LocalZone santiago("America/Santiago");
    const auto design = tag(QStringLiteral("Design"));
    slice(at(2025, 9, 6, 22), at(2025, 9, 6, 22, 40), {design});
    const auto morning = slice(at(2025, 9, 7, 9), at(2025, 9, 7, 10), {design});
    slice(at(2025, 9, 7, 11), at(2025, 9, 7, 12));
    setNow(at(2025, 9, 8, 12));
    const auto yesterday = report(HMReportRecord::kDateYesterday, {design});
    const HMReportQuery query(*yesterday);
    double total = 0;
    const auto found = query.slices(&total);
    EXPECT_EQ(idsOf(found), QList<int>{morning->id()});
    EXPECT_EQ(sqlText(query.startDate()), QStringLiteral("2025-09-07 01:00:00"));
    EXPECT_EQ(total, 3600);
}

// A slice stored at a wall time the clocks skip at midnight (written in another zone, under
// older rules, or by another program) reads past the jump and shows on that day: every report
// that covers the day selects it, and none of the day before does. Where the clocks jump from
// 23:00 to midnight, such a time ends the day before and shows on the next.
TEST_F(HMReportRecordTest, ASliceStoredInASkippedHourIsInTheReportsOfTheDayItShowsOn)
{
    using R = HMReportRecord;
    struct Case {
        const char* zone;
        // The day the slice shows on, and its stored start, half an hour before its stop.
        QDate day;
        const char* start;
    };
    const QList<Case> cases{{"America/Santiago", QDate(2025, 9, 7), "2025-09-07 00:20:00"},
                            {"Africa/Cairo", QDate(2025, 4, 25), "2025-04-25 00:10:00"},
                            {"America/Nuuk", QDate(2025, 3, 30), "2025-03-29 23:20:00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        const testsupport::LocalZone zone(c.zone);
        const auto tagged = tag(QString::fromLatin1(c.zone));
        const QDate before = c.day.addDays(-1);
        const auto evening =
            slice(QDateTime(before, QTime(22, 0)), QDateTime(before, QTime(22, 30)), {tagged});
        const auto skipped = slice(at(2020, 1, 1, 9), at(2020, 1, 1, 9, 30), {tagged});
        // The texts as another program wrote them: the program's dates cannot hold them.
        const QString start = QString::fromLatin1(c.start);
        fileExecute(QStringLiteral("update time_slices set start_time = '%1', stop_time = '%2' where id = %3")
                        .arg(start, start.left(14) + QStringLiteral("50:00"))
                        .arg(skipped->id()));
        const auto read = [](const std::shared_ptr<OVRecord>& record) {
            return std::dynamic_pointer_cast<HMTimeSliceRecord>(record);
        };
        ASSERT_EQ(read(Models::TimeSlicesModel()->Table()->getRecord(skipped->id()))->start_time().date(),
                  c.day);

        const auto at12 = [](const QDate& day) { return QDateTime(day, QTime(12, 0)); };
        struct Covering {
            const char* what;
            int preset;
            QDateTime now;
        };
        const QList<Covering> covering{{"Today", R::kDateToday, at12(c.day)},
                                       {"Yesterday", R::kDateYesterday, at12(c.day.addDays(1))},
                                       {"This Week", R::kDateThisWeek, at12(c.day)},
                                       {"Last Week", R::kDateLastWeek, at12(c.day.addDays(7))},
                                       {"This Month", R::kDateThisMonth, at12(c.day)},
                                       {"Last Month", R::kDateLastMonth, at12(c.day.addMonths(1))}};
        for (const Covering& each : covering) {
            SCOPED_TRACE(each.what);
            setNow(each.now);
            const auto made = report(each.preset, {tagged});
            EXPECT_TRUE(idsOf(HMReportQuery(*made).slices()).contains(skipped->id()));
            EXPECT_TRUE(HMReportQuery(*made).select().ids.contains(skipped->id()));
        }

        // The day before by its preset; then that day and the slice's own as saved ranges of
        // one day, read back from the file.
        setNow(at12(c.day));
        EXPECT_EQ(idsOf(HMReportQuery(*report(R::kDateYesterday, {tagged})).slices()),
                  QList<int>{evening->id()});
        for (const auto& [day, expected] :
             {std::pair{before, QList<int>{evening->id()}}, std::pair{c.day, QList<int>{skipped->id()}}}) {
            SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
            const auto custom = report(R::kDateCustom, {tagged});
            custom->setStartDate(day.startOfDay());
            custom->setEndDate(day.addDays(1).startOfDay().addSecs(-1));
            custom->save();
            const auto saved = std::dynamic_pointer_cast<HMReportRecord>(
                Models::ReportsModel()->Table()->getRecord(custom->id()));
            EXPECT_EQ(idsOf(HMReportQuery(*saved).slices()), expected);
            EXPECT_EQ(HMReportQuery(*saved).select().ids, expected);
        }
    }
}

// Where the clocks go back at midnight to 23:00, both passes of the repeated hour are stored
// with the date of the day they end, and count there alone.
TEST_F(HMReportRecordTest, TheRepeatedHourBeforeMidnightCountsForItsOwnDay)
{
    const testsupport::LocalZone santiago("America/Santiago");
    const auto design = tag(QStringLiteral("Design"));
    const auto late = slice(at(2025, 4, 5, 23, 10), at(2025, 4, 5, 23, 40), {design});
    const auto early = slice(at(2025, 4, 6, 0, 10), at(2025, 4, 6, 0, 40), {design});
    setNow(at(2025, 4, 6, 12));
    EXPECT_EQ(idsOf(HMReportQuery(*report(HMReportRecord::kDateYesterday, {design})).slices()),
              QList<int>{late->id()});
    EXPECT_EQ(idsOf(HMReportQuery(*report(HMReportRecord::kDateToday, {design})).slices()),
              QList<int>{early->id()});
}

// Where the clocks go back over midnight, a day begins at its first midnight: Today, Yesterday
// and a saved range of that day hold the slices of its first hour too, whichever side of the
// change the process read a time on last. A day the clocks skip whole holds nothing: Yesterday
// after it, or a range ending on it, never reaches into the days before.
TEST_F(HMReportRecordTest, TheLimitsOfADayHoldEveryMomentOfItAndNoneOfADaySkippedWhole)
{
    using R = HMReportRecord;
    // A stored slice as the file holds its texts.
    const auto stored = [this](const std::shared_ptr<HMTag>& tagged, const char* start, const char* stop,
                               int elapsed) {
        const auto made = slice(at(2020, 1, 1, 9), at(2020, 1, 1, 10), {tagged});
        fileExecute(
            QStringLiteral("update time_slices set start_time = '%1', stop_time = '%2', elapsed_time = "
                           "%3 where id = %4")
                .arg(QLatin1String(start), QLatin1String(stop))
                .arg(elapsed)
                .arg(made->id()));
        return made->id();
    };
    const auto oneDay = [this](const std::shared_ptr<HMTag>& tagged, const QDate& first, const QDate& last) {
        const auto custom = report(R::kDateCustom, {tagged});
        custom->setStartDate(platform::LocalDay::first(first));
        custom->setEndDate(platform::LocalDay::last(last));
        custom->save();
        return std::dynamic_pointer_cast<HMReportRecord>(
            Models::ReportsModel()->Table()->getRecord(custom->id()));
    };
    const auto found = [](const std::shared_ptr<HMReportRecord>& made) {
        double total = 0;
        const QList<int> ids = idsOf(HMReportQuery(*made).slices(&total));
        EXPECT_EQ(HMReportQuery(*made).select().ids, ids);
        return std::pair{ids, total};
    };
    for (const auto& [name, day] : {std::pair{"Atlantic/Azores", QDate(2025, 10, 26)},
                                    std::pair{"America/Havana", QDate(2025, 11, 2)}}) {
        SCOPED_TRACE(name);
        const testsupport::LocalZone zone(name);
        const auto tagged = tag(QString::fromLatin1(name));
        const QString date = day.toString(Qt::ISODate);
        const int early = stored(tagged, qPrintable(date + QStringLiteral(" 00:10:00")),
                                 qPrintable(date + QStringLiteral(" 00:30:00")), 1200);
        const int late = stored(tagged, qPrintable(date + QStringLiteral(" 09:00:00")),
                                qPrintable(date + QStringLiteral(" 10:00:00")), 3600);
        const std::pair expected{QList<int>{early, late}, 4800.0};
        for (const int primed : {1, 7}) {
            SCOPED_TRACE(primed == 1 ? "a winter's time read last" : "a summer's time read last");
            const auto prime = [primed] {
                (void)QDateTime(QDate(2025, primed, 15), QTime(12, 0)).toMSecsSinceEpoch();
            };
            setNow(QDateTime(day, QTime(12, 0)));
            prime();
            EXPECT_EQ(found(report(R::kDateToday, {tagged})), expected);
            setNow(QDateTime(day.addDays(1), QTime(12, 0)));
            prime();
            EXPECT_EQ(found(report(R::kDateYesterday, {tagged})), expected);
            prime();
            EXPECT_EQ(found(oneDay(tagged, day, day)), expected);
        }
    }

    const testsupport::LocalZone apia("Pacific/Apia");
    const auto tagged = tag(QStringLiteral("Apia"));
    const int before = stored(tagged, "2011-12-29 20:00:00", "2011-12-29 21:00:00", 3600);
    const int after = stored(tagged, "2011-12-31 09:00:00", "2011-12-31 10:00:00", 3600);
    setNow(at(2011, 12, 31, 12));
    EXPECT_EQ(found(report(R::kDateYesterday, {tagged})), (std::pair{QList<int>{}, 0.0}));
    EXPECT_EQ(found(report(R::kDateToday, {tagged})), (std::pair{QList<int>{after}, 3600.0}));
    EXPECT_EQ(found(oneDay(tagged, QDate(2011, 12, 30), QDate(2011, 12, 30))),
              (std::pair{QList<int>{}, 0.0}));
    EXPECT_EQ(found(oneDay(tagged, QDate(2011, 12, 29), QDate(2011, 12, 30))),
              (std::pair{QList<int>{before}, 3600.0}));
    EXPECT_EQ(found(oneDay(tagged, QDate(2011, 12, 30), QDate(2011, 12, 31))),
              (std::pair{QList<int>{after}, 3600.0}));
}

// A one-day custom range saved where that day began at 00:00 (another zone, older rules),
// opened where it begins at 01:00: the day stays the report's limit.
TEST_F(HMReportRecordTest, AStoredLimitInTheSkippedHourStillLimits)
{
    const testsupport::LocalZone santiago("America/Santiago");
    const auto design = tag(QStringLiteral("Design"));
    for (int day = 10; day < 20; ++day)
        slice(at(2024, 9, day, 10), at(2024, 9, day, 11), {design});
    const auto morning = slice(at(2025, 9, 7, 9), at(2025, 9, 7, 10), {design});
    const auto afternoon = slice(at(2025, 9, 7, 15), at(2025, 9, 7, 15, 30), {design});
    const auto saved = report(HMReportRecord::kDateCustom, {design});
    fileExecute(QStringLiteral("update reports set start_date = '2025-09-07 00:00:00', end_date = "
                               "'2025-09-07 23:59:59' where id = %1")
                    .arg(saved->id()));
    const auto read =
        std::dynamic_pointer_cast<HMReportRecord>(Models::ReportsModel()->Table()->getRecord(saved->id()));
    EXPECT_EQ(sqlText(read->startDate()), QStringLiteral("2025-09-07 01:00:00"));
    HMReportQuery readQuery(*read);
    EXPECT_EQ(idsOf(readQuery.slices()), (QList<int>{morning->id(), afternoon->id()}));
    EXPECT_EQ(readQuery.select().ids, (QList<int>{morning->id(), afternoon->id()}));
    double total = 0;
    readQuery.slices(&total);
    EXPECT_EQ(total, 5400);
    EXPECT_EQ(readQuery.select().total, 5400);

    // A stored limit that is no date at all stops the report rather than drop the limit.
    fileExecute(QStringLiteral("update reports set start_date = 'Sept 7' where id = %1").arg(saved->id()));
    const auto damaged =
        std::dynamic_pointer_cast<HMReportRecord>(Models::ReportsModel()->Table()->getRecord(saved->id()));
    EXPECT_THROW(HMReportQuery(*damaged).slices(), OVException);
    EXPECT_THROW(HMReportQuery(*damaged).select(), OVException);
}

// A query is a value made from the row as it stands: a preset's limits for the moment it is
// made, the row left as it is, and the same selection from a copy after the row has gone.
TEST_F(HMReportRecordTest, AQueryIsMadeFromTheRowsLimitsAndLeavesTheRowAsItIs)
{
    const auto a = tag(QStringLiteral("A"));
    slice(at(2026, 12, 13, 9), at(2026, 12, 13, 10), {a});
    const auto monday = slice(at(2026, 12, 14, 9), at(2026, 12, 14, 10), {a});
    const int id = report(HMReportRecord::kDateToday, {a})->id();
    setNow(at(2026, 12, 14, 12));
    auto stored = std::dynamic_pointer_cast<HMReportRecord>(Models::ReportsModel()->Table()->getRecord(id));
    ASSERT_TRUE(stored);

    std::optional<HMReportQuery> copy;
    {
        const HMReportQuery query(*stored);
        EXPECT_EQ(sqlText(query.startDate()), QStringLiteral("2026-12-14 00:00:00"));
        EXPECT_EQ(idsOf(query.slices()), QList<int>{monday->id()});
        EXPECT_EQ(query.select().ids, QList<int>{monday->id()});
        copy = query;
    }
    EXPECT_EQ(sqlText(stored->startDate()), QStringLiteral("2026-12-13 00:00:00"));
    EXPECT_EQ(fileColumn(QStringLiteral("select start_date from reports where id = %1").arg(id)),
              QStringList{QStringLiteral("2026-12-13 00:00:00")});
    stored.reset();
    EXPECT_EQ(copy->select().total, 3600);
}

TEST_F(HMReportRecordTest, TheRunningSliceCountsOnlyWithoutAnEndDate)
{
    const auto a = tag(QStringLiteral("A"));
    const auto done = slice(at(2026, 12, 13, 8), at(2026, 12, 13, 9), {a});
    const auto running = slice(at(2026, 12, 13, 9, 30), {}, {a});

    const auto today = report(HMReportRecord::kDateToday);
    double total = 0;
    const auto found = HMReportQuery(*today).slices(&total);
    EXPECT_EQ(idsOf(found), (QList<int>{done->id(), running->id()}));
    EXPECT_EQ(total, 3600); // the running slice adds nothing yet

    const auto custom = report(HMReportRecord::kDateCustom);
    custom->setStartDate(at(2026, 12, 13));
    custom->setEndDate(at(2026, 12, 13, 23, 59, 59));
    EXPECT_EQ(idsOf(HMReportQuery(*custom).slices()), QList<int>{done->id()});

    // A range that ends before it starts matches nothing.
    custom->setEndDate(at(2026, 12, 12));
    EXPECT_TRUE(HMReportQuery(*custom).slices().isEmpty());
    EXPECT_EQ(HMReportQuery(*custom).select().total, 0);
}

TEST_F(HMReportRecordTest, StoredDatesThatAreNoDatesReadAsNil)
{
    Models::ReportsModel();
    for (const char* stored : {"NULL", "", "2026-13-45 99:99:99", "2026-03-01 09:05:00"}) {
        SCOPED_TRACE(stored);
        fileExecute(QStringLiteral("delete from reports"));
        fileExecute(QStringLiteral("insert into reports (id, name, date_selection, start_date, end_date) "
                                   "values (7, 'x', '7', '%1', '%1')")
                        .arg(QString::fromLatin1(stored)));
        const auto read =
            std::dynamic_pointer_cast<HMReportRecord>(Models::ReportsModel()->Table()->getRecord(7));
        const QString expected = QString::fromLatin1(stored).startsWith(QLatin1String("2026-03"))
                                     ? QString::fromLatin1(stored)
                                     : QStringLiteral("nil");
        EXPECT_EQ(sqlText(read->startDate()), expected);
        EXPECT_EQ(sqlText(read->endDate()), expected);
    }

    // Text given by a caller is read as a date, and text that is none is refused.
    HMReportRecord report;
    report.setField(QStringLiteral("START_DATE"), QStringLiteral("2026-03-01 09:05:00"));
    EXPECT_EQ(report.field(QStringLiteral("start_date")).typeId(), QMetaType::QDateTime);
    EXPECT_THROW(report.setField(QStringLiteral("start_date"), QStringLiteral("soon")), std::exception);
    EXPECT_EQ(sqlText(report.startDate()), QStringLiteral("2026-03-01 09:05:00"));
}

TEST_F(HMReportRecordTest, AwkwardNamesRoundTrip)
{
    const QList<QString> names{QStringLiteral("Bob's \"big\" report"),
                               QStringLiteral("tab\there"),
                               QStringLiteral("two\nlines\r\n"),
                               QStringLiteral("a/b"),
                               QStringLiteral("Überstunden – 日本 🙂"),
                               QString(10240, QLatin1Char('x')),
                               QString()};
    for (const QString& name : names) {
        SCOPED_TRACE(name.left(40).toStdString());
        const auto saved = report(HMReportRecord::kDateAny, {}, name);
        const auto read = std::dynamic_pointer_cast<HMReportRecord>(
            Models::ReportsModel()->Table()->getRecord(saved->id()));
        EXPECT_EQ(read->name(), name);
        EXPECT_EQ(read->dateSelection(), HMReportRecord::kDateAny);
    }
}

TEST_F(HMReportRecordTest, DeletingAReportTakesItsRequiredTagsAlong)
{
    const auto a = tag(QStringLiteral("A"));
    const auto kept = report(HMReportRecord::kDateAny, {a});
    const auto gone = report(HMReportRecord::kDateAny, {a, a});
    const auto found = Models::ReportTagsModel()->Table()->Record_(gone->id(), a->id());
    ASSERT_TRUE(found);
    found->deleteRecord(); // one of the two links
    EXPECT_TRUE(Models::ReportTagsModel()->Table()->Record_(gone->id(), a->id()));
    EXPECT_FALSE(Models::ReportTagsModel()->Table()->Record_(-1, a->id()));

    std::make_shared<HMReportRecord>()->deleteRecord();
    EXPECT_EQ(fileColumn(QStringLiteral("select count(*) from report_tags")),
              QStringList{QStringLiteral("2")});

    gone->deleteRecord();
    EXPECT_EQ(fileColumn(QStringLiteral("select report_id from report_tags")),
              QStringList{QString::number(kept->id())});
    EXPECT_EQ(fileColumn(QStringLiteral("select id from reports")), QStringList{QString::number(kept->id())});
    EXPECT_EQ(fileColumn(QStringLiteral("select count(*) from tags where label = 'A'")),
              QStringList{QStringLiteral("1")});
}

} // namespace

// The tags a report requires, when the file cannot tell them, raise rather than read as none:
// the report would otherwise list every slice as if it required nothing.
TEST_F(HMReportRecordTest, RequiredTagsTheFileCannotTellRaiseRatherThanWidenTheReport)
{
    const auto a = tag(QStringLiteral("A"));
    slice(at(2026, 12, 1, 9), at(2026, 12, 1, 10), {tag(QStringLiteral("B"))});
    const auto onlyA = report(HMReportRecord::kDateAny, {a});
    ASSERT_TRUE(HMReportQuery(*onlyA).slices().isEmpty());
    fileExecute(QStringLiteral("alter table report_tags rename to report_tags_elsewhere"));

    EXPECT_THROW(HMReportQuery{*onlyA}, std::exception);
    EXPECT_THROW(onlyA->tag_ids(), std::exception);
}
