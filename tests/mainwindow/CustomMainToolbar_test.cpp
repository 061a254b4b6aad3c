/*
 * Tests the main window's custom toolbar against a live session and its database file. The fixture
 * adds the toolbar to the pane test's window, shows it, and records log messages for each test.
 * Helpers insert stopped slices directly with SQL, read the Recent menu's entries as drawn text,
 * and trigger entries by their label text. Most tests open the toolbar before acting, because only
 * an open toolbar follows session events. Table-driven tests reset between cases, with
 * closeAndStopTracking or by emptying the slice tables, so each case starts idle.
 */
#include "PaneTestSupport.h"
#include "mainwindow/CustomMainToolbar.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/RecentTagMenu.h"
#include "records/OVDatabase.h"
#include "shell/OVDesktopApp.h"
#include "tagboard/HMTagCanvas.h"
#include "tagboard/OVUserActionHistory.h"
#include "tracking/HMTimeSlicesTable.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <functional>

namespace {

// The text a menu draws for an item's text: "&&" is one "&", a single "&" marks a mnemonic
// and is not drawn.
QString drawn(const QString& text)
{
    // Worked example: "R&&D" skips the first '&' and appends the second, giving "R&D"; "&File"
    // gives "File". A lone '&' at the very end is kept, because i + 1 reaches the size and no skip
    // happens.
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown.append(text.at(i));
    }
    return shown;
}

// The separator the menu puts between the labels of one set, as in "Mail" + kDot + "Calls".
const QString kDot = QStringLiteral(" \u00B7 ");

// The toolbar opened on the session, as the main window hosts it.
class CustomMainToolbarTest : public panetest::PaneTest {
protected:
    void SetUp() override
    {
        panetest::PaneTest::SetUp();
        // The window is the toolbar's parent, and the toolbar is added to it before the window is
        // shown, so it is laid out with the window.
        toolbar = new CustomMainToolbar(window);
        window->addToolBar(toolbar);
        showWindow();
        log = std::make_unique<trackingtest::LogRecorder>();
    }
    void TearDown() override
    {
        log.reset();
        panetest::PaneTest::TearDown();
    }

    // A stopped slice of the labels (tags made as needed, linked in this order), starting
    // the given number of minutes before 08:00 today. Answers its id.
    int pastSlice(const QStringList& labels, int minutesBefore = 0)
    {
        // Each label becomes a tag id in list order, and that order is the order in which the
        // time_tags links are inserted below.
        QList<int> tagIDs;
        for (const QString& label : labels)
            tagIDs << tag(label)->id();
        return pastSliceOf(tagIDs, minutesBefore);
    }
    int pastSliceOf(const QList<int>& tagIDs, int minutesBefore)
    {
        // Every past slice is one minute long and lies on a fixed day. For example, minutesBefore
        // 10 runs from 07:50 to 07:51. A larger minutesBefore therefore means an older slice,
        // which is how the menu tests order their sets.
        const QDateTime start = QDateTime(QDate(2026, 3, 2), QTime(8, 0)).addSecs(-60LL * minutesBefore);
        const auto database = Models::Database();
        database->dbSQLExecute(
            QStringLiteral("insert into time_slices (start_time, stop_time, elapsed_time) "
                           "values ('%1', '%2', '60')")
                .arg(sessiontest::sqlTime(start), sessiontest::sqlTime(start.addSecs(60))));
        // The new row's id is read back as the highest id in time_slices, the row just inserted.
        const int id = fileColumn(QStringLiteral("select max(id) from time_slices")).value(0).toInt();
        // An empty tagIDs list leaves the slice untagged, which the menu tests use for slices that
        // must be skipped.
        for (const int tagID : tagIDs)
            database->dbSQLExecute(
                QStringLiteral("insert into time_tags (tag_id, time_slice_id) values (%1, %2)")
                    .arg(tagID)
                    .arg(id));
        return id;
    }

    // Between the cases of a table: the toolbar closed and nothing tracked.
    void closeAndStopTracking()
    {
        // Closing first keeps the toolbar from reacting to the cancel and stop that follow. The
        // interruption is cancelled before the stop, so the next case starts with no slice and no
        // interruption.
        toolbar->Close();
        if (session->isInterrupted())
            session->CancelInterruption();
        session->StopActiveSlice();
    }

    // Entries are the actions of whichever menu the toolbar holds now, so they are read fresh
    // after each rebuild.
    QList<QAction*> entries() const { return toolbar->recentMenu()->actions(); }
    QStringList entryTexts() const
    {
        QStringList texts;
        for (QAction* entry : entries())
            texts << drawn(entry->text());
        return texts;
    }
    RecentTagMenu* entry(const QString& labels) const
    {
        // Only RecentTagMenu entries carry labels; the disabled placeholder fails the cast and is
        // passed over. A missing entry records a test failure and yields null, which choose()
        // tolerates.
        for (QAction* each : entries()) {
            auto* set = qobject_cast<RecentTagMenu*>(each);
            if (set && set->labels() == labels)
                return set;
        }
        ADD_FAILURE() << "no entry " << labels.toStdString();
        return nullptr;
    }
    void choose(const QString& labels)
    {
        if (RecentTagMenu* set = entry(labels))
            set->trigger();
    }
    // For a name the toolbar doesn't know, item() returns null, as the first test checks, so the
    // names given here must be real items.
    bool enabled(const char* name) const { return toolbar->item(QString::fromLatin1(name))->isEnabled(); }
    // -1 stands for no active slice.
    int activeID() const { return session->ActiveSlice() ? session->ActiveSlice()->id() : -1; }
    // Runs pending deleteLater deletions at once, so a test can see whether a menu scheduled for
    // deletion is gone.
    static void deleteLaterNow() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    CustomMainToolbar* toolbar = nullptr;
    std::unique_ptr<trackingtest::LogRecorder> log;
};

TEST_F(CustomMainToolbarTest, MakesTheElevenItemsInOrderWithTheirCaptionsHelpTagsAndPictures)
{
    struct Item {
        const char* name;
        const char* caption;
        const char* helpTag;
        bool enabled;
        bool isButton;
    };
    // Items in toolbar order. The four "Untitled" items are spacers without buttons, and only All
    // Off and Interruption start disabled.
    const Item expected[] = {
        {"ToolItem10", "Untitled", "", true, false},
        {"new_tag", "New Tag", "Add a new tag to the tagspace", true, true},
        {"ToolItem11", "Untitled", "", true, false},
        {"all_off", "All Off", "Turn off all tags", false, true},
        {"interruption", "Interruption",
         "Start an interruption and return to your original tag set when done", false, true},
        {"recent", "Recent", "Choose a set of recently used tags", true, true},
        {"ToolItem6", "Untitled", "", true, false},
        {"reports", "Reports", "Show the Reports window", true, true},
        {"preferences", "Preferences", "Change the way the program works", true, true},
        {"help", "Help", "Read The Fabulous Manual", true, true},
        {"ToolItem9", "Untitled", "", true, false},
    };
    const QList<QAction*> items = toolbar->actions();
    ASSERT_EQ(items.size(), 11);
    for (int i = 0; i < 11; ++i) {
        const Item& want = expected[i];
        SCOPED_TRACE(want.name);
        QAction* item = items[i];
        EXPECT_EQ(item->objectName(), QLatin1String(want.name));
        EXPECT_EQ(toolbar->item(QLatin1String(want.name)), item);
        EXPECT_EQ(item->text(), QLatin1String(want.caption));
        if (want.isButton) {
            EXPECT_EQ(item->toolTip(), QLatin1String(want.helpTag));
        }
        EXPECT_EQ(item->isEnabled(), want.enabled) << "as made, before any session event";
        EXPECT_EQ(toolbar->button(QLatin1String(want.name)) != nullptr, want.isButton);
        if (!want.isButton) {
            // Spacer widgets stretch horizontally, pushing the buttons apart.
            EXPECT_EQ(toolbar->widgetForAction(item)->sizePolicy().horizontalPolicy(),
                      QSizePolicy::Expanding);
        }
    }
    EXPECT_EQ(toolbar->item(QStringLiteral("nothing")), nullptr);
    EXPECT_EQ(toolbar->button(QStringLiteral("nothing")), nullptr);
    EXPECT_FALSE(toolbar->isMovable());
    EXPECT_FALSE(toolbar->isFloatable());
    EXPECT_EQ(toolbar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);

    toolbar->Open();
    for (const Item& want : expected) {
        SCOPED_TRACE(want.name);
        const QIcon icon = toolbar->item(QLatin1String(want.name))->icon();
        // The shipped pictures are 32 wide; the placeholder for a missing one is 16.
        EXPECT_EQ(icon.isNull() ? QSize() : icon.availableSizes().value(0),
                  want.isButton ? QSize(32, 32) : QSize());
    }
    // The Recent button drops its menu on any press, and that menu is the same object recentMenu()
    // returns.
    EXPECT_EQ(toolbar->button(QStringLiteral("recent"))->popupMode(), QToolButton::InstantPopup);
    EXPECT_EQ(toolbar->button(QStringLiteral("recent"))->menu(), toolbar->recentMenu());
}

TEST_F(CustomMainToolbarTest, AllOffAndInterruptionFollowTheSessionState)
{
    struct Case {
        const char* state;
        std::function<void()> enter;
        bool allOff;
        bool interruption;
    };
    // Items follow the session's state. All Off is disabled only with no slice. Interruption is
    // disabled with no slice, during an interruption, and while an old slice is being edited.
    // Passing 31 seconds, when the slice is no longer editable, changes neither item.
    const Case cases[] = {
        {"no slice", [] {}, false, false},
        {"running", [this] { startTagged(); }, true, true},
        {"not editable any more",
         [this] {
             startTagged();
             advanceSeconds(31);
         },
         true, true},
        {"interruption",
         [this] {
             startTagged();
             session->StartInterruption();
         },
         true, false},
        {"old slice edited",
         [this] {
             const int id = startTagged()->id();
             session->StopActiveSlice();
             session->EditSlice(storedSlice(id));
         },
         true, false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.state);
        closeAndStopTracking();
        // Opening after the reset makes the toolbar read the idle state before the case's own
        // events arrive.
        toolbar->Open();
        each.enter();
        EXPECT_EQ(enabled("all_off"), each.allOff);
        EXPECT_EQ(enabled("interruption"), each.interruption);
        for (const char* other : {"new_tag", "recent", "reports", "preferences", "help"})
            EXPECT_TRUE(enabled(other)) << other;
    }
}

TEST_F(CustomMainToolbarTest, OnlyAChangeOfSliceRebuildsTheMenu)
{
    toolbar->Open();
    // The menu was rebuilt when the slice began, before its first tag went on.
    startTagged(QStringLiteral("Writing"));
    // A file whose only slice is untagged gives an empty list, not the "No recent tags"
    // placeholder.
    EXPECT_TRUE(entryTexts().isEmpty());
    const QMenu* before = toolbar->recentMenu();
    session->setTagStatus(tag(QStringLiteral("Mail")), true);
    EXPECT_EQ(toolbar->recentMenu(), before) << "a switch within the slice changes nothing";
    advanceSeconds(31);
    EXPECT_EQ(toolbar->recentMenu(), before);
    session->setTagStatus(tag(QStringLiteral("Mail")), false); // stops it: a new slice with Writing
    EXPECT_NE(toolbar->recentMenu(), before);
    // The rebuild at the new slice sees the stopped slice holding Writing and Mail, joined in the
    // order the tags went on.
    EXPECT_EQ(entryTexts(), QStringList{"Writing" + kDot + "Mail"});

    toolbar->Close();
    session->StopActiveSlice();
    EXPECT_TRUE(enabled("all_off")) << "closed, it hears nothing";
}

TEST_F(CustomMainToolbarTest, TheRecentMenuListsTheDistinctNewestSets)
{
    struct Case {
        const char* name;
        std::function<void()> fill;
        QStringList texts;
    };
    // Each case runs on an emptied file. Untagged slices are skipped, and a set appears once, at
    // the place of its newest slice, newest first. Labels differing only in letter case count as
    // one set, shown as its newest slice spells it. At most ten entries are listed, and only the
    // 80 newest slices are read.
    const Case cases[] = {
        {"empty file", [] {}, {"No recent tags"}},
        {"only an untagged slice", [this] { session->StartNewSlice(); }, {}},
        {"untagged slices are skipped",
         [this] {
             pastSlice({"Mail"}, 10);
             pastSlice({}, 5);
             session->StartNewSlice();
         },
         {"Mail"}},
        {"same set many times",
         [this] {
             // Five Mail and Calls slices, 5 down to 1 minute old, give one entry. It comes ahead
             // of the 10-minute-old Writing slice.
             for (int i = 5; i > 0; --i)
                 pastSlice({"Mail", "Calls"}, i);
             pastSlice({"Writing"}, 10);
         },
         {"Mail" + kDot + "Calls", "Writing"}},
        {"letter case",
         [this] {
             pastSlice({"Mail"}, 10);
             // A second tag differing only in case, as an older file may hold.
             Models::Database()->dbSQLExecute(QStringLiteral("insert into tags (label) values ('mail')"));
             // The lower-case "mail" tag's slice is newer, so the merged entry shows its label.
             pastSliceOf({fileColumn(QStringLiteral("select max(id) from tags")).value(0).toInt()}, 5);
         },
         {"mail"}},
        {"ten newest of twelve",
         [this] {
             for (int i = 12; i > 0; --i)
                 pastSlice({QStringLiteral("Set %1").arg(i)}, i);
         },
         {"Set 1", "Set 2", "Set 3", "Set 4", "Set 5", "Set 6", "Set 7", "Set 8", "Set 9", "Set 10"}},
        {"only the 80 newest slices",
         [this] {
             pastSlice({"Ancient"}, 1000);
             // Ancient, 1000 minutes old, is the 81st newest slice, so it falls outside the slices
             // read and never appears.
             for (int i = 80; i > 0; --i)
                 pastSlice({"Recent"}, i);
         },
         {"Recent"}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        session->StopActiveSlice();
        // Links are removed before slices, leaving no tracked time between cases.
        Models::Database()->dbSQLExecute(QStringLiteral("delete from time_tags"));
        Models::Database()->dbSQLExecute(QStringLiteral("delete from time_slices"));
        each.fill();
        toolbar->Open();
        EXPECT_EQ(entryTexts(), each.texts);
        toolbar->Close();
    }
    // The disabled entry stands alone, and only for an empty file.
    session->StopActiveSlice();
    Models::Database()->dbSQLExecute(QStringLiteral("delete from time_slices"));
    toolbar->Open();
    // The placeholder fails the RecentTagMenu cast, which is why entry() passes it over.
    ASSERT_EQ(entries().size(), 1);
    EXPECT_FALSE(entries()[0]->isEnabled());
    EXPECT_EQ(qobject_cast<RecentTagMenu*>(entries()[0]), nullptr);
}

TEST_F(CustomMainToolbarTest, TheSameSetIsCarriedByItsNewestSlice)
{
    const int older = pastSlice({"Mail"}, 20);
    const int newer = pastSlice({"Mail"}, 10);
    toolbar->Open();
    ASSERT_NE(entry(QStringLiteral("Mail")), nullptr);
    // The two Mail slices make one entry, and it refers to the 10-minute-old slice, the newer one.
    EXPECT_EQ(entry(QStringLiteral("Mail"))->TimeSliceRecord()->id(), newer);
    EXPECT_NE(older, newer);
}

TEST_F(CustomMainToolbarTest, LabelsShowAsTyped)
{
    const QStringList labels = {QStringLiteral("R&D"), QStringLiteral("<b>bold</b>"),
                                QString(200, QLatin1Char('x')),
                                QStringLiteral("\u05E2\u05D1\u05D5\u05D3\u05D4")};
    // Label i is 10 - i minutes old, so later labels are newer and come first. The one-minute-old
    // two-label set comes ahead of them all, which is the order expected is built in.
    for (int i = 0; i < labels.size(); ++i)
        pastSlice({labels[i]}, 10 - i);
    pastSlice({QStringLiteral("A&B"), QStringLiteral("&&")}, 1);
    toolbar->Open();
    QStringList expected{"A&B" + kDot + "&&"};
    for (auto it = labels.rbegin(); it != labels.rend(); ++it)
        expected << *it;
    // drawn() undoes the menu's escaping of '&', so labels such as "R&D", "A&B" and "&&" must come
    // back exactly as typed.
    EXPECT_EQ(entryTexts(), expected);
    // No entry may turn a label's '&' into a keyboard mnemonic.
    for (QAction* each : entries())
        EXPECT_TRUE(QKeySequence::mnemonic(each->text()).isEmpty()) << each->text().toStdString();
}

TEST_F(CustomMainToolbarTest, ChoosingASetSwitchesItOnInTheRightSlice)
{
    struct Case {
        const char* name;
        std::function<void()> enter;
        bool newSlice;          // a new slice starts for the set
        QStringList activeTags; // of the active slice afterwards
        bool interrupted;
    };
    // With no slice, or with a slice past its 31-second editable period, the set goes to a new
    // slice and the old one stops now. With an editable slice, the set's tags are added to it.
    // Choosing keeps an interruption running, and an interruption slice made not editable also
    // gets a new slice.
    const Case cases[] = {
        {"no slice", [] {}, true, {"Calls", "Mail"}, false},
        {"editable",
         [this] { startTagged(QStringLiteral("Writing")); },
         false,
         {"Calls", "Mail", "Writing"},
         false},
        {"not editable",
         [this] {
             startTagged(QStringLiteral("Writing"));
             advanceSeconds(31);
         },
         true,
         {"Calls", "Mail"},
         false},
        {"interruption editable",
         [this] {
             startTagged(QStringLiteral("Writing"));
             advanceSeconds(31);
             session->StartInterruption();
         },
         false,
         {"Calls", "Mail"},
         true},
        {"interruption not editable",
         [this] {
             startTagged(QStringLiteral("Writing"));
             advanceSeconds(31);
             session->StartInterruption();
             session->setTagStatus(tag(QStringLiteral("Phone")), true);
             session->setActiveSliceIsEditable(false);
         },
         true,
         {"Calls", "Mail"},
         true},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        closeAndStopTracking();
        pastSlice({"Mail", "Calls"}, 30);
        each.enter();
        toolbar->Open();
        const int before = activeID();
        // The old slice's stop is kept, to show it is untouched when no new slice starts.
        const QString beforeStop = before < 0 ? QString() : row(before).stop;
        const int slicesBefore = static_cast<int>(slices().size());
        // Five seconds pass so that a new slice's start and the old slice's stop differ from any
        // earlier time.
        advanceSeconds(5);
        choose("Mail" + kDot + "Calls");

        ASSERT_NE(session->ActiveSlice(), nullptr);
        const sessiontest::SliceRow active = row(activeID());
        EXPECT_EQ(active.tags, each.activeTags);
        EXPECT_EQ(activeID() != before, each.newSlice);
        EXPECT_EQ(static_cast<int>(slices().size()), slicesBefore + (each.newSlice ? 1 : 0));
        if (each.newSlice) {
            EXPECT_EQ(active.start, sessiontest::sqlTime(now()));
            if (before >= 0) {
                EXPECT_EQ(row(before).stop, sessiontest::sqlTime(now())) << "the old slice stopped now";
            }
        } else {
            EXPECT_EQ(row(before).stop, beforeStop);
        }
        EXPECT_EQ(session->isInterrupted(), each.interrupted) << "neither finished nor cancelled";
        if (each.interrupted) {
            EXPECT_FALSE(enabled("interruption"));
        }
    }
}

TEST_F(CustomMainToolbarTest, AChoiceTellsTheViewsOnceWithoutATag)
{
    pastSlice({"Mail"}, 30);
    startTagged(QStringLiteral("Writing"));
    toolbar->Open();
    clearEvents();
    // Exactly one tags-changed event follows. It names neither a tag switched on nor one switched
    // off, and it points at the active slice.
    choose(QStringLiteral("Mail"));
    ASSERT_EQ(events->names, QStringList{HMSession::kActiveSliceTagsChanged});
    EXPECT_FALSE(valueAt(0, "on").isValid());
    EXPECT_FALSE(valueAt(0, "off").isValid());
    EXPECT_EQ(recordIdAt(0, "TimeSlice"), activeID());
}

// The session's events only put the menu out of date: it is read again when it opens, and
// then shows the sets as the file holds them, a renamed tag with its new label.
TEST_F(CustomMainToolbarTest, TheMenuIsMadeWhenItOpens)
{
    pastSlice({"Mail", "Calls"}, 30);
    toolbar->Open();
    QToolButton* dropDown = toolbar->button(QStringLiteral("recent"));
    const QPointer<QMenu> shown = dropDown->menu();
    ASSERT_FALSE(shown.isNull());
    startTagged(QStringLiteral("Writing"));
    advanceSeconds(31);
    session->setTagStatus(tag(QStringLiteral("Phone")), true); // a new slice with Writing, Phone
    advanceSeconds(31);
    session->setTagStatus(tag(QStringLiteral("Phone")), false); // and another, with Writing
    EXPECT_EQ(dropDown->menu(), shown.data()) << "no event made a menu";
    EXPECT_EQ(shown->actions().size(), 1) << "as made at the opening";

    // The label is changed straight in the file, and aboutToShow stands for the user opening the
    // menu. The menu must read the file again and show the new label.
    fileExecute(QStringLiteral("update tags set label = 'Post' where label = 'Mail'"));
    emit shown->aboutToShow();
    QStringList texts;
    for (QAction* entry : shown->actions())
        texts << drawn(entry->text());
    // Newest first: the Writing and Phone slice, then the stopped Writing slice, then the
    // 30-minute-old set under its new label.
    EXPECT_EQ(texts, (QStringList{"Writing" + kDot + "Phone", "Writing", "Post" + kDot + "Calls"}));
    EXPECT_EQ(toolbar->recentMenu(), shown.data()) << "up to date: the same menu";

    // Chosen from the menu it shows, a set switches on.
    for (QAction* entry : shown->actions()) {
        if (drawn(entry->text()) == "Post" + kDot + "Calls")
            entry->trigger();
    }
    // The Writing slice has just begun and is still editable, so the chosen set joins it under the
    // renamed tag.
    EXPECT_EQ(row(activeID()).tags, (QStringList{"Calls", "Post", "Writing"}));
}

// The menu that delivers a choice is rebuilt by the session's events during it: it stays
// until the delivery is over, and goes afterwards.
TEST_F(CustomMainToolbarTest, TheMenuDeliveringAChoiceOutlivesItsRebuild)
{
    pastSlice({"Mail"}, 30);
    toolbar->Open();
    QPointer<QMenu> delivering = toolbar->recentMenu();
    choose(QStringLiteral("Mail")); // no slice runs: a new one starts, which rebuilds the menu
    EXPECT_NE(toolbar->recentMenu(), delivering.data());
    EXPECT_FALSE(delivering.isNull());
    // Until posted deletions run, the delivering menu still exists; running them deletes it.
    deleteLaterNow();
    EXPECT_TRUE(delivering.isNull());
    EXPECT_EQ(row(activeID()).tags, QStringList{"Mail"});
}

// A menu entry is a copy made when the menu was built: its slice may have gone since.
TEST_F(CustomMainToolbarTest, ASetWhoseSliceIsGoneSwitchesNothingOn)
{
    struct Case {
        const char* name;
        bool running;
        const char* removal;
        int rowsGone;
    };
    // rowsGone counts slice rows removed by the SQL. Deleting the slice removes one row; unlinking
    // only its tags removes none, but leaves the entry with no set to switch on.
    const Case cases[] = {
        {"deleted, idle", false, "delete from time_slices where id = %1", 1},
        {"deleted, not editable", true, "delete from time_slices where id = %1", 1},
        {"its tags unlinked, idle", false, "delete from time_tags where time_slice_id = %1", 0},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        toolbar->Close();
        session->StopActiveSlice();
        const int chosen = pastSlice({"Mail"}, 30);
        if (each.running) {
            startTagged(QStringLiteral("Writing"));
            advanceSeconds(31);
        }
        toolbar->Open();
        const int before = activeID();
        const auto rowsBefore = slices();
        fileExecute(QString::fromLatin1(each.removal).arg(chosen));
        log->messages.clear();
        choose(QStringLiteral("Mail"));
        // Nothing switches on: the active slice, if any, stays the same and keeps running with a
        // NULL stop, and a log message names the label.
        EXPECT_EQ(activeID(), before);
        EXPECT_EQ(slices().size(), rowsBefore.size() - each.rowsGone) << "no new slice";
        if (before >= 0) {
            EXPECT_EQ(row(before).stop, QStringLiteral("NULL"));
        }
        EXPECT_TRUE(log->anyContains(QStringLiteral("Mail"))) << log->messages.join('\n').toStdString();
    }
}

// Another copy of the program removed the running slice's row: the set goes to a slice of
// its own, and no link points at the missing row.
TEST_F(CustomMainToolbarTest, ASetChosenAfterTheRunningSliceWasDeletedElsewhereStartsASlice)
{
    pastSlice({"Mail"}, 30);
    const int gone = startTagged(QStringLiteral("Writing"))->id();
    toolbar->Close();
    toolbar->Open();
    // As the other copy deletes a slice: its links with it.
    fileExecute(QStringLiteral("delete from time_tags where time_slice_id = %1").arg(gone));
    fileExecute(QStringLiteral("delete from time_slices where id = %1").arg(gone));
    // The running slice's row is gone, so the set cannot join it. A fresh slice carries Mail
    // alone, and no time_tags row refers to the deleted id.
    choose(QStringLiteral("Mail"));
    ASSERT_GE(activeID(), 0);
    EXPECT_NE(activeID(), gone);
    EXPECT_EQ(session->ActiveSlice()->TagNames(), QStringList{QStringLiteral("Mail")});
    EXPECT_TRUE(fileRows(QStringLiteral("select tag_id from time_tags where time_slice_id = %1").arg(gone))
                    .isEmpty());
}

TEST_F(CustomMainToolbarTest, CommandsReachTheSessionAndTheShellServices)
{
    OVDesktopApp app;
    QStringList called;
    // The shell services are replaced by recorders, so each click shows which service ran; the
    // help service receives an empty page name.
    app.services().showReportsWindow = [&] { called << "reports"; };
    app.services().showPreferencesWindow = [&] { called << "preferences"; };
    app.services().openHelpFile = [&](const QString& page) { called << "help:" + page; };
    toolbar->Open();
    for (const char* name : {"reports", "preferences", "help"}) {
        QToolButton* pressed = toolbar->button(QLatin1String(name));
        ASSERT_TRUE(pressed->isVisible()) << name;
        QTest::mouseClick(pressed, Qt::LeftButton);
    }
    // Triggering Recent or a spacer calls no service, as the recorded list shows.
    for (const char* name : {"recent", "ToolItem10"})
        toolbar->item(QLatin1String(name))->trigger();
    EXPECT_EQ(called, (QStringList{"reports", "preferences", "help:"}));

    startTagged(QStringLiteral("Writing"));
    // Interruption starts an interruption and disables its own item; All Off then leaves the
    // active slice with no tags.
    toolbar->item(QStringLiteral("interruption"))->trigger();
    EXPECT_TRUE(session->isInterrupted());
    EXPECT_FALSE(enabled("interruption"));
    session->setTagStatus(tag(QStringLiteral("Mail")), true);
    toolbar->item(QStringLiteral("all_off"))->trigger();
    EXPECT_TRUE(row(activeID()).tags.isEmpty());
}

TEST_F(CustomMainToolbarTest, NewTagOpensANewTagOnTheMainWindowsBoard)
{
    OVDesktopApp app;
    // Showing the main window goes to a real MainWindow, so New Tag can create an Untitled tag and
    // start editing its label on that window's canvas.
    app.services().showMainWindow = [] {
        MainWindow::instance(std::make_shared<OVUserActionHistory>()).bringToFront();
    };
    toolbar->Open();
    toolbar->item(QStringLiteral("new_tag"))->trigger();
    MainWindow* main = MainWindow::existing();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->tagCanvas()->EditingLabel());
    EXPECT_EQ(fileColumn(QStringLiteral("select label from tags")), QStringList{"Untitled"});
    // The showMainWindow service created this window, so the test deletes it.
    delete main;
}

} // namespace
