#include "TagCanvasFixture.h"
#include "core/OVEvent.h"
#include "core/OVEventGlobals.h"
#include "core/OVListenerInterface.h"
#include "editors/OVSlider.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/SQLiteDatabase.h"
#include "records/OVDatabase.h"
#include "support/ExpectedUnhandledExceptions.h"
#include "tagboard/HMTagListbox.h"
#include "tagboard/OldTagRemover.h"
#include "tracking/HMViewItemsModel.h"
#include "tracking/TrackingFixture.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

namespace {

// The main window's board on a fixed now, Monday 2026-03-02 09:00, with the remover
// installed as the program installs it.
class OldTagRemoverTest : public canvastest::TagCanvasTest {
protected:
    void SetUp() override
    {
        TagCanvasTest::SetUp();
        HMTagCanvas::setRemoverOpener([](HMTagCanvas& board) { OldTagRemover::openOn(board); });
    }
    void TearDown() override
    {
        HMTagCanvas::setRemoverOpener(nullptr);
        TagCanvasTest::TearDown();
    }

    // A finished slice of the tag that stopped then, or a running one for "NULL".
    void slice(const std::shared_ptr<HMTag>& tag, const QString& stop)
    {
        const auto database = Models::Database();
        database->dbSQLExecute(QStringLiteral("insert into time_slices (start_time, stop_time, elapsed_time) "
                                              "values ('2026-01-01 08:00:00', '%1', '600')")
                                   .arg(stop));
        database->dbSQLExecute(QStringLiteral("insert into time_tags (tag_id, time_slice_id) "
                                              "values (%1, (select max(id) from time_slices))")
                                   .arg(tag->id()));
    }

    // Opens the remover the way the View menu does, and lets its first search run.
    OldTagRemover& openRemover()
    {
        window->handleMenuCommand(QStringLiteral("RemoveOldTagsConfirm"));
        remover = window->findChild<OldTagRemover*>();
        EXPECT_NE(remover.data(), nullptr);
        settle();
        return *remover;
    }

    void settle()
    {
        QApplication::processEvents();
        clock->advance(0);
        QApplication::processEvents();
    }

    QStringList listed() const
    {
        QStringList labels;
        HMTagListbox& list = remover->tagsList();
        for (int row = 0; row < list.listCount(); ++row)
            labels << list.cell(row, 0);
        return labels;
    }

    QPointer<OldTagRemover> remover;
};

TEST_F(OldTagRemoverTest, RemovesTheBoardPlacesOfTagsUnusedForTheChosenWeeks)
{
    prefs->setOVValue(QStringLiteral("weeksUnused"), 2); // the cutoff day is Monday 2026-02-16
    const auto old = storedTag(QStringLiteral("Old"), 10, 10);
    const auto onCutoffDay = storedTag(QStringLiteral("OnCutoffDay"), 10, 40);
    const auto recent = storedTag(QStringLiteral("Recent"), 10, 70);
    storedTag(QStringLiteral("Never"), 10, 100);
    const auto running = storedTag(QStringLiteral("Running"), 10, 130);
    const auto older = storedTag(QStringLiteral("Older"), 10, 160);
    slice(old, QStringLiteral("2026-02-15 23:59:59"));
    slice(onCutoffDay, QStringLiteral("2026-02-16 09:00:00"));
    slice(recent, QStringLiteral("2026-03-01 18:00:00"));
    slice(running, QStringLiteral("NULL"));
    slice(older, QStringLiteral("2025-11-03 12:00:00"));
    openWindow();

    openRemover();
    EXPECT_EQ(remover->heading().text(), QStringLiteral("Find tags that haven\u2019t been used in 2 weeks"));
    EXPECT_EQ(listed(), (QStringList{"Old", "Older"}));

    // The list only shows: no selection, and Delete removes nothing.
    HMTagListbox& list = remover->tagsList();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualItemRect(list.topLevelItem(0)).center());
    list.selectAll();
    settle();
    EXPECT_EQ(list.selCount(), 0);
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Backspace);
    EXPECT_EQ(listed(), (QStringList{"Old", "Older"}));

    const int historyBefore = history().canUndo() ? 1 : 0;
    QTest::mouseClick(&remover->removeButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(remover.isNull()) << "the sheet closes and goes";
    EXPECT_EQ(labelsOnBoard(), (QStringList{"OnCutoffDay", "Recent", "Never", "Running"}));
    EXPECT_EQ(
        column(QStringLiteral("select tags.label from view_items join tags on tags.id = view_items.tag_id "
                              "order by tags.id")),
        (QStringList{"OnCutoffDay", "Recent", "Never", "Running"}));
    // The tags and their time stay; nothing entered the undo history.
    EXPECT_EQ(column(QStringLiteral("select count(*) from tags")), QStringList{"6"});
    EXPECT_EQ(column(QStringLiteral("select count(*) from time_tags")), QStringList{"5"});
    EXPECT_EQ(history().canUndo() ? 1 : 0, historyBefore);
}

TEST_F(OldTagRemoverTest, OpensWithTheStoredWeeksAndSearchesAgainAfterEachChange)
{
    const auto old = storedTag(QStringLiteral("Old"), 10, 10);
    slice(old, QStringLiteral("2026-01-20 10:00:00")); // 41 days before now
    openWindow();

    // 8 is also the slider's own start: the heading is filled and the search runs all the same.
    for (const int weeks : {8, 52, 2}) {
        SCOPED_TRACE(weeks);
        prefs->setOVValue(QStringLiteral("weeksUnused"), weeks);
        openRemover();
        EXPECT_EQ(remover->weeksUnused().value(), weeks);
        EXPECT_EQ(remover->heading().text(),
                  QStringLiteral("Find tags that haven\u2019t been used in %1 weeks").arg(weeks));
        EXPECT_EQ(listed(), weeks == 2 ? QStringList{"Old"} : QStringList{});
        QTest::mouseClick(&remover->cancelButton(), Qt::LeftButton);
        settle();
        EXPECT_TRUE(remover.isNull());
    }

    openRemover();
    // The list grows with the sheet; the buttons keep to its bottom.
    EXPECT_EQ(remover->removeButton().geometry(), QRect(253, 396, 150, 20));
    remover->resize(546, 536);
    QApplication::processEvents();
    EXPECT_EQ(remover->removeButton().geometry(), QRect(253, 496, 150, 20));
    EXPECT_EQ(remover->tagsList().geometry(), QRect(20, 86, 506, 355));

    remover->weeksUnused().setValue(6); // cutoff 2026-01-19: Old stopped after it
    EXPECT_EQ(remover->heading().text(), QStringLiteral("Find tags that haven\u2019t been used in 6 weeks"));
    EXPECT_EQ(listed(), QStringList{"Old"}) << "the search waits for the next turn";
    settle();
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(prefs->OVValue(QStringLiteral("weeksUnused")).toInt(), 6);

    // Cancel removes nothing.
    QTest::mouseClick(&remover->cancelButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(labelsOnBoard(), QStringList{"Old"});
    EXPECT_EQ(column(QStringLiteral("select count(*) from view_items")), QStringList{"1"});
}

TEST_F(OldTagRemoverTest, ASearchThatFindsNothingOrNoLongerRunsRemovesNothingAndCloses)
{
    const auto old = storedTag(QStringLiteral("Old"), 10, 10);
    slice(old, QStringLiteral("2025-06-01 10:00:00"));
    openWindow();
    prefs->setOVValue(QStringLiteral("weeksUnused"), 52);
    openRemover();
    EXPECT_TRUE(listed().isEmpty());
    QTest::mouseClick(&remover->removeButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(remover.isNull());
    EXPECT_EQ(labelsOnBoard(), QStringList{"Old"});

    // A statement the file no longer answers gives no result at all.
    prefs->setOVValue(QStringLiteral("weeksUnused"), 2);
    openRemover();
    EXPECT_EQ(listed(), QStringList{"Old"});
    Models::Database()->dbSQLExecute(QStringLiteral("alter table time_slices rename to time_slices_gone"));
    QTest::mouseClick(&remover->removeButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(remover.isNull());
    EXPECT_EQ(labelsOnBoard(), QStringList{"Old"});
    EXPECT_EQ(column(QStringLiteral("select count(*) from view_items")), QStringList{"1"});
}

// A drag of the slider asks for one week after another: the list's statement runs once, and
// every week lists what a search of its own lists, until the file changes; a warning about
// slices that count nothing is given once while the same ones stay listed, not at every move.
TEST_F(OldTagRemoverTest, TheSliderRunsTheSearchOnceUntilTheFileChanges)
{
    prefs->setOVValue(QStringLiteral("weeksUnused"), 2);
    const auto now = [] { return platform::Clock::current().now(); };
    const QStringList labels{"W3", "W10", "W30", "W51", "Never"};
    QMap<QString, std::shared_ptr<HMTag>> tags;
    for (int i = 0; i < labels.size(); ++i) {
        tags[labels[i]] = storedTag(labels[i], 10, 10 + 30 * i);
        const int weeks = labels[i].mid(1).toInt();
        if (weeks > 0) // last used a day more than that many weeks ago
            slice(tags[labels[i]], platform::DateText::sqlDateTime(now().addDays(-7 * weeks - 1)));
    }
    Models::Database()->dbSQLExecute(
        QStringLiteral("update time_slices set elapsed_time = 'abc' where id = (select time_slice_id from "
                       "time_tags join tags on tags.id = tag_id where label = 'W51')"));
    openWindow();
    // What a search of its own lists for each week.
    const QList<int> weeks{3, 4, 10, 11, 31, 2, 9, 52};
    QMap<int, QStringList> searched;
    {
        HMTagListbox fresh;
        fresh.show();
        for (const int week : weeks) {
            fresh.FindTagsUsedBefore(now().addSecs(-qint64(week) * 604800).date());
            for (int row = 0; row < fresh.listCount(); ++row)
                searched[week] << fresh.cell(row, 0);
        }
    }
    ASSERT_EQ(searched[10], (QStringList{"W10", "W30", "W51"}));

    int searches = 0;
    Models::Database()->connection()->setStatementObserver([&searches](const QString& sql) {
        if (sql.startsWith(QLatin1String("select tags.id as id")))
            ++searches;
    });
    trackingtest::LogRecorder log;
    openRemover();
    EXPECT_EQ(searches, 1);
    const auto move = [&](int week) {
        remover->weeksUnused().setValue(week);
        settle();
        EXPECT_TRUE(remover->tagsList().LastSQL().endsWith(
            QStringLiteral("'%1'").arg(now().addSecs(-qint64(week) * 604800).date().toString(Qt::ISODate))));
    };
    for (const int week : weeks) {
        move(week);
        EXPECT_EQ(listed(), searched[week]) << week;
    }
    EXPECT_EQ(searches, 1) << "no move ran the statement again";
    const QString told = QStringLiteral("Time slices of the tags listed that show no time");
    EXPECT_EQ(log.messages.filter(told).size(), 1) << log.messages.join(QLatin1Char('\n')).toStdString();

    // Used again today: the next move searches again and no longer finds it.
    slice(tags[QStringLiteral("W10")], platform::DateText::sqlDateTime(now().addSecs(-60)));
    move(8);
    EXPECT_EQ(searches, 2);
    EXPECT_EQ(listed(), (QStringList{"W30", "W51"}));
    Models::Database()->connection()->setStatementObserver(nullptr);
}

// Ends the data file's transaction behind the database's back as soon as a view item is
// deleted, as the engine itself does after a full disk or an I/O error.
class RollbackOnDelete final : public OVListenerInterface {
public:
    RollbackOnDelete() { OVEventGlobals::ListenTo(this, Models::ViewItemsModel().get()); }
    ~RollbackOnDelete() override { OVEventGlobals::stopListening(this); }
    void handleOVEvent(const OVEvent& event, OVBroadcasterInterface* /*source*/) override
    {
        if (event.name == OVRecordIO::kRecordDeleted)
            Models::Database()->dbSQLExecute(QStringLiteral("ROLLBACK"));
    }
};

TEST_F(OldTagRemoverTest, ARemovalTheFileRolledBackLeavesNoTransactionOpenAndTheBoardAsTheFileHoldsIt)
{
    prefs->setOVValue(QStringLiteral("weeksUnused"), 2);
    const auto old = storedTag(QStringLiteral("Old"), 10, 10);
    slice(old, QStringLiteral("2025-06-01 10:00:00"));
    openWindow();
    openRemover();
    ASSERT_EQ(listed(), QStringList{"Old"});
    QStringList failures;
    {
        testsupport::ExpectedUnhandledExceptions unhandled;
        RollbackOnDelete rollback;
        QTest::mouseClick(&remover->removeButton(), Qt::LeftButton);
        settle();
        failures = unhandled.messages();
    }
    EXPECT_EQ(failures.size(), 1) << "the failed removal reaches the user";
    EXPECT_TRUE(remover.isNull());
    EXPECT_EQ(Models::Database()->transactionDepth(), 0);
    EXPECT_EQ(column(QStringLiteral("select count(*) from view_items")), QStringList{"1"});
    EXPECT_EQ(labelsOnBoard(), QStringList{"Old"});
}

} // namespace
