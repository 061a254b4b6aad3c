// An old slice opened in the main window's editor and saved, or left, without a change keeps its
// row as the file held it, byte for byte: nothing is worked out again from stored wall times,
// which in a repeated hour read two ways, nor "mended" from times that cannot be counted.
#include "MainWindowFixture.h"
#include "support/LocalZone.h"
#include "tracking/HMSleepMonitor.h"
#include "tracking/HMTimeSlicesModel.h"
#include "tracking/HMTimeTagsModel.h"

#include <functional>

using namespace mainwindowtest;

namespace {

class ActiveSliceSaveTest : public MainWindowTest {
protected:
    // Every row of the file's slices, each column quoted as SQL quotes it: a number stored as
    // text differs from the same number stored as a number.
    QStringList storedBytes() const
    {
        return fileColumn(QStringLiteral("select id || quote(start_time) || quote(stop_time) || "
                                         "quote(elapsed_time) from time_slices order by id"));
    }

    // A row as another program, or an earlier run, left it, with a tag so that lists show it.
    int handWritten(const char* start, const char* stop, const char* elapsed)
    {
        Models::TimeTagsModel();
        Models::TimeSlicesModel();
        fileExecute(QStringLiteral("insert into time_slices (start_time, stop_time, elapsed_time) values "
                                   "(%1, %2, %3)")
                        .arg(QLatin1String(start), QLatin1String(stop), QLatin1String(elapsed)));
        const int id = fileColumn(QStringLiteral("select max(id) from time_slices")).value(0).toInt();
        fileExecute(QStringLiteral("insert into time_tags (tag_id, time_slice_id) values (%1, %2)")
                        .arg(tag(QStringLiteral("Email"))->id())
                        .arg(id));
        return id;
    }

    // Opened as the user opens it: the row of today's list and its pencil, or, for a slice of
    // another day, from the report's list, which hands the row to the session as the pencil does.
    void open(int id)
    {
        if (listIDs().contains(QString::number(id))) {
            selectSlice(id);
            push("ListButtonCanvas3");
        } else {
            storedSlice(id)->edit();
            QApplication::processEvents();
        }
    }
};

} // namespace

TEST_F(ActiveSliceSaveTest, AnOldSliceSavedOrLeftUnchangedKeepsItsRowByteForByte)
{
    struct Row {
        const char* what;
        const char* zone;
        QDateTime now; // of the zone
        const char* start;
        const char* stop;
        const char* elapsed; // as SQL
    };
    const QDateTime march(QDate(2026, 3, 2), QTime(12, 0));
    const QList<Row> rows{
        {"Berlin, from 02:30 in the first pass to 02:10 in the second", "Europe/Berlin",
         QDateTime(QDate(2026, 10, 25), QTime(12, 0)), "'2026-10-25 02:30:00'", "'2026-10-25 02:10:00'",
         "2400"},
        {"Santiago, ended by the midnight split in the evening's second pass, opened in December",
         "America/Santiago", QDateTime(QDate(2025, 12, 10), QTime(10, 0)), "'2025-04-05 22:00:00'",
         "'2025-04-05 23:59:59'", "10799"},
        {"a stop in the year 9999", "Europe/Berlin", march, "'2026-03-02 08:00:00'", "'9999-12-31 23:59:59'",
         "3600"},
        {"a start in the year 1", "Europe/Berlin", march, "'0001-01-01 00:00:00'", "'2026-03-02 09:00:00'",
         "3600"},
        {"a stop at 24:00:00", "Europe/Berlin", march, "'2026-03-02 08:00:00'", "'2026-03-02 24:00:00'",
         "3600"},
        {"an elapsed time that is no number", "Europe/Berlin", march, "'2026-03-02 08:00:00'",
         "'2026-03-02 09:00:00'", "'abc'"},
        {"an elapsed time stored as text", "Europe/Berlin", march, "'2026-03-02 08:00:00'",
         "'2026-03-02 09:00:00'", "'3600'"},
    };
    struct Leaving {
        const char* what;
        std::function<void(int other)> leave;
    };
    const QList<Leaving> leavings{
        {"Save", [this](int) { push("donebutton"); }},
        {"another slice opened", [this](int other) { open(other); }},
        {"the computer going to sleep", [this](int) { session->SleepMonitor().prepareForSleep(true); }},
        {"quit", [this](int) { session->StopTracking(); }},
    };
    for (const Row& r : rows) {
        // Every road out of the editor ends the slice in one place: each is walked with the
        // first row, Save and the next slice opened with every row.
        for (const Leaving& leaving : &r == &rows.first() ? leavings : leavings.mid(0, 2)) {
            SCOPED_TRACE(std::string(r.what) + ", then " + leaving.what);
            TearDown();
            SetUp();
            const testsupport::LocalZone zone(r.zone);
            clock->setWallClock(r.now);
            const int id = handWritten(r.start, r.stop, r.elapsed);
            const int other = handWritten("'2020-01-01 08:00:00'", "'2020-01-01 09:00:00'", "3600");
            const QStringList before = storedBytes();
            openWindow();

            open(id);
            ASSERT_TRUE(session->ActiveSliceIsOld());
            ASSERT_EQ(session->ActiveSlice()->id(), id);
            leaving.leave(other);
            session->StopTracking();

            EXPECT_EQ(storedBytes(), before);
        }
    }
}
