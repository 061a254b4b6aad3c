// A new user's first session, through the program's own start-up, windows and keys: the
// data file, the menus and the windows are the real ones; only time runs on a virtual clock
// and nothing reaches the network.
#include "app/Launch.h"
#include "appwindows/HelpButton.h"
#include "appwindows/PreferencesWin.h"
#include "controls/ListButtonCanvas.h"
#include "controls/OVProgressDialCanvas.h"
#include "controls/OVRadioBar.h"
#include "core/OVFolders.h"
#include "editors/OVEditField.h"
#include "mainwindow/ActiveSliceEditor.h"
#include "mainwindow/ElapsedTimeDisplay.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/TagsFloater.h"
#include "platform/AlertWindows.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/GuiTestSupport.h"
#include "platform/MenuBar.h"
#include "platform/MenuItem.h"
#include "platform/MessageBox.h"
#include "platform/SQLiteDatabase.h"
#include "platform/Screens.h"
#include "platform/SpecialFolder.h"
#include "platform/StaticText.h"
#include "platform/VirtualClock.h"
#include "platform/Window.h"
#include "platform/WindowList.h"
#include "records/OVDatabase.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "reports/HMReportListbox.h"
#include "reports/HMTodaysList.h"
#include "reports/ReportTimeSheetView.h"
#include "reports/ReportsWindow.h"
#include "sheets/OVErrorWindow.h"
#include "shell/App.h"
#include "support/DataFileTables.h"
#include "support/ExpectedUnhandledExceptions.h"
#include "support/FileRows.h"
#include "support/FileSizeLimit.h"
#include "support/HeldDataFile.h"
#include "support/TestHome.h"
#include "tagboard/HMTagCanvas.h"
#include "tagboard/HMTagInfo.h"
#include "tagboard/HMTagListbox.h"
#include "tracking/HMSession.h"
#include "tracking/HMSessionHooks.h"
#include "tracking/HMTag.h"
#include "tracking/HMTagsModel.h"
#include "tracking/HMTagsTable.h"
#include "tracking/Models.h"
#include "tracking/TrackingFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>

namespace {

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override { platform::Clock::install(clock); }

    void TearDown() override
    {
        platform::Dialogs::setModalAnswerer(nullptr);
        quitAndRelease();
        platform::Clock::install(nullptr);
    }

    // What main does, without the loop: the test turns the loop itself.
    void launch()
    {
        launched = std::make_unique<Launch>();
        app = &launched->app();
        AppServices& services = app->services();
        services.networkConnected = [] { return false; };
        services.startVersionSchedule = nullptr;
        services.startIncompatibilitySchedule = nullptr;
        app->launch({});
        settle();
    }

    void quitAndRelease()
    {
        QList<QPointer<platform::Window>> windows;
        for (platform::Window* window : platform::WindowList::frontToBack())
            windows.append(window);
        for (const QPointer<platform::Window>& window : windows)
            delete window.data();
        app = nullptr;
        launched.reset();
    }

    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    MainWindow& window() const
    {
        MainWindow* main = MainWindow::existing();
        EXPECT_NE(main, nullptr);
        return *main;
    }
    HMTagCanvas& canvas() const { return *window().tagCanvas(); }
    template <typename T> T& control(const char* name) const
    {
        T* found = window().findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    // The key goes where a user's key goes: to the widget with the focus.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window();
        QTest::keyClick(target, key, modifiers);
        settle();
    }
    void type(const QString& text)
    {
        QTest::keyClicks(QApplication::focusWidget(), text);
        settle();
    }

    // The tour greets a new user at the first launch; this one declines it for now.
    void declineTheTour()
    {
        ASSERT_NE(MainWindow::existing(), nullptr) << "the launch shows the main window";
        window().bringToFront();
        settle();
        platform::Window* tour = nullptr;
        for (platform::Window* open : platform::WindowList::frontToBack()) {
            if (open != MainWindow::existing())
                tour = open;
        }
        ASSERT_NE(tour, nullptr) << "a first launch offers the tour";
        QPushButton* notNow = nullptr;
        for (QPushButton* button : tour->findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("Not Now"))
                notNow = button;
        }
        ASSERT_NE(notNow, nullptr);
        notNow->click();
        settle();
        ASSERT_EQ(platform::WindowList::frontToBack().size(), 1);
        window().bringToFront();
        settle();
    }

    // A tag made with New Tag and named by typing; it lands in the board's corner.
    void newTag(const QString& label)
    {
        canvas().setFocus();
        key(Qt::Key_N, Qt::ControlModifier);
        ASSERT_TRUE(canvas().EditingLabel()) << "New Tag opens the label for typing";
        key(Qt::Key_A, Qt::ControlModifier);
        type(label);
        key(Qt::Key_Return);
        ASSERT_NE(tag(label), nullptr) << label.toStdString();
    }

    std::shared_ptr<HMTag> tag(const QString& label) const
    {
        const auto table = std::dynamic_pointer_cast<HMTagsTable>(Models::TagsModel()->Table());
        return table->Record_(label);
    }
    QPoint pillPoint(const QString& label) const
    {
        const auto item = canvas().TagViewItem(tag(label));
        EXPECT_NE(item, nullptr) << label.toStdString();
        return item ? QPoint(item->x() + 5, item->y() + 5) : QPoint();
    }
    // The pills on the board by label, each at the point pillPoint gives.
    QMap<QString, QPoint> board() const
    {
        QMap<QString, QPoint> shown;
        for (const auto& shownTag : canvas().tags()) {
            const auto item = canvas().TagViewItem(shownTag);
            shown.insert(shownTag->label(), QPoint(item->x() + 5, item->y() + 5));
        }
        return shown;
    }
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButtons held)
    {
        QMouseEvent event(type, QPointF(at), QPointF(canvas().mapToGlobal(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(&canvas(), &event);
    }
    void clickTag(const QString& label)
    {
        const QPoint at = pillPoint(label);
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
        settle();
    }
    void dragTag(const QString& label, QPoint by)
    {
        const QPoint from = pillPoint(label);
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int step = 1; step <= 4; ++step)
            mouse(QEvent::MouseMove, from + by * step / 4, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, from + by, Qt::NoButton);
        settle();
    }

    // The first launch, with the tour that greets a new user declined for now.
    void launchAsANewUser()
    {
        launch();
        declineTheTour();
    }
    void undoAStopWithTheMainWindowClosed(const std::function<void()>& stop);
    // Tags, each made with New Tag and named by typing.
    void makeTags(const QStringList& labels)
    {
        int made = 0;
        for (const QString& label : labels) {
            newTag(label);
            ASSERT_FALSE(HasFatalFailure());
            // A new tag lands in the corner; the user drags it aside to make room for the next.
            dragTag(label, QPoint(0, 60 * ++made));
        }
    }
    // Typed into the notes of the running slice; the typing pause is the test's to let pass.
    void typeNotes(const QString& text)
    {
        QWidget* notes = control<QWidget>("NoteEditor1").findChild<QTextEdit*>();
        if (!notes)
            notes = control<QWidget>("NoteEditor1").findChild<QPlainTextEdit*>();
        ASSERT_NE(notes, nullptr);
        notes->setFocus();
        settle();
        type(text);
    }

    QList<QStringList> rows(const QString& select) const
    {
        return testsupport::fileRows(Models::dataFilePath(), select);
    }
    QStringList slices() const
    {
        QStringList result;
        for (const QStringList& row : rows(QStringLiteral(
                 "select s.id, group_concat(t.label, '+'), coalesce(s.stop_time, 'NULL') = 'NULL' from "
                 "time_slices s "
                 "left join time_tags l on l.time_slice_id = s.id left join tags t on t.id = l.tag_id "
                 "group by s.id order by s.id")))
            result << row.join(QLatin1Char(' '));
        return result;
    }

    // The tour greets a new user; this one declines it for now.
    // The next question is answered with the button of this caption, from inside its loop.
    void answerWith(const QString& caption)
    {
        platform::Dialogs::setModalAnswerer([caption, this](QWidget& sheet) {
            for (QLabel* label : sheet.findChildren<QLabel*>())
                asked << label->text();
            for (platform::StaticText* text : sheet.findChildren<platform::StaticText*>())
                asked << text->text();
            for (QPushButton* button : sheet.findChildren<QPushButton*>()) {
                if (button->text() == caption && button->isVisible()) {
                    button->click();
                    return;
                }
            }
            QStringList seen;
            for (QPushButton* button : sheet.findChildren<QPushButton*>())
                seen << button->text();
            for (QLabel* label : sheet.findChildren<QLabel*>())
                seen << label->text();
            ADD_FAILURE() << "no button " << caption.toStdString() << " in "
                          << seen.join(QLatin1Char('|')).toStdString();
        });
    }

    std::shared_ptr<platform::VirtualClock> clock =
        std::make_shared<platform::VirtualClock>(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    std::unique_ptr<Launch> launched;
    App* app = nullptr;
    QStringList asked;
};

TEST_F(EndToEndTest, ANewUsersFirstSessionIsKeptAcrossAQuit)
{
    launch();
    ASSERT_NE(MainWindow::existing(), nullptr) << "the launch shows the main window";
    declineTheTour();
    if (HasFatalFailure())
        return;
    auto& list = control<HMTodaysList>("TimeList");
    auto& editor = control<ActiveSliceEditor>("ActiveSliceEditor1");
    const int contentHeight = editor.parentWidget()->height();

    int made = 0;
    // Two tags, each made with New Tag and named by typing.
    for (const QString& label : {QStringLiteral("Writing"), QStringLiteral("Reading")}) {
        newTag(label);
        ASSERT_FALSE(HasFatalFailure());
        // A new tag lands in the corner; the user drags it aside to make room for the next.
        dragTag(label, QPoint(0, 60 * ++made));
    }
    EXPECT_TRUE(slices().isEmpty()) << "making tags tracks nothing";

    // Switching both on makes one slice with both tags, shown in today's list.
    clickTag(QStringLiteral("Writing"));
    clickTag(QStringLiteral("Reading"));
    EXPECT_EQ(slices(), (QStringList{"1 Writing+Reading 1"}));
    EXPECT_EQ(list.listCount(), 1);
    EXPECT_EQ(editor.y(), contentHeight - editor.height()) << "the editor shows while the slice is new";

    // The 30 seconds pass: the editor collapses to its strip and counts.
    clock->advance(31 * 1000);
    settle();
    EXPECT_EQ(editor.y(), contentHeight - 22);
    auto* display =
        dynamic_cast<ElapsedTimeDisplay*>(editor.findChild<QWidget*>(QStringLiteral("ElapsedTimeDisplay1")));
    ASSERT_NE(display, nullptr);
    EXPECT_TRUE(display->isRunning());
    clock->advance(60 * 1000);
    EXPECT_TRUE(display->feedbackText().contains(QStringLiteral("1:31")))
        << display->feedbackText().toStdString();

    // Switching one tag off now starts a second slice with the other.
    clock->advance(10 * 60 * 1000);
    clickTag(QStringLiteral("Reading"));
    EXPECT_EQ(slices(), (QStringList{"1 Writing+Reading 0", "2 Writing 1"}));
    EXPECT_EQ(list.listCount(), 2);
    clock->advance(31 * 1000);
    settle();

    // Edit Current Slice opens it again; its start moves back a minute with the arrow key.
    const QString startBefore =
        rows(QStringLiteral("select start_time from time_slices where id = 2")).value(0).value(0);
    key(Qt::Key_E, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(editor.y(), contentHeight - editor.height());
    auto* startField = editor.findChild<QWidget*>(QStringLiteral("startTime"));
    ASSERT_NE(startField, nullptr);
    startField->findChild<QLineEdit*>()->setFocus();
    settle();
    type(QStringLiteral("9"));
    key(Qt::Key_Tab);
    type(QStringLiteral("05"));
    clock->advance(1000);
    settle();
    const QString startAfter =
        rows(QStringLiteral("select start_time from time_slices where id = 2")).value(0).value(0);
    EXPECT_NE(startAfter, startBefore);
    EXPECT_EQ(startAfter, QStringLiteral("2026-12-14 09:05:00"));

    // Notes typed for the running slice land in its row once the typing pauses.
    typeNotes(QStringLiteral("first draft"));
    clock->advance(1000);
    settle();
    EXPECT_EQ(rows(QStringLiteral("select time_slice_id, notes from time_slice_notes")),
              (QList<QStringList>{{"2", "first draft"}}));

    // Undo takes back the last switch now, as a click on Reading would: the slice that runs,
    // its window still open for the note just typed, takes Reading back, and the first slice
    // keeps the time it ran; Redo takes it off again. The Edit menu names what each would do;
    // while the notes have the keyboard it is theirs, and promises nothing of the board.
    const auto caption = [this](const char* name) {
        app->updateMenus();
        const auto item = app->menuBar()->find(QString::fromLatin1(name));
        return item ? item->caption() : QString();
    };
    EXPECT_EQ(caption("EditUndo"), QStringLiteral("Undo"));
    canvas().setFocus();
    settle();
    const QString switchName = caption("EditUndo");
    EXPECT_TRUE(switchName.startsWith(QStringLiteral("Undo "))) << switchName.toStdString();
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Models::Session()->TagStatus(tag(QStringLiteral("Reading"))));
    EXPECT_EQ(slices(), (QStringList{"1 Writing+Reading 0", "2 Writing+Reading 1"}));
    EXPECT_EQ(caption("EditRedo"), QStringLiteral("Redo ") + switchName.mid(5));
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(Models::Session()->TagStatus(tag(QStringLiteral("Reading"))));
    EXPECT_EQ(slices(), (QStringList{"1 Writing+Reading 0", "2 Writing 1"}));
    EXPECT_EQ(rows(QStringLiteral("select time_slice_id, notes from time_slice_notes")),
              (QList<QStringList>{{"2", "first draft"}}));
    EXPECT_EQ(caption("EditRedo"), QStringLiteral("Can't Redo"));
    const QStringList beforeQuit = slices();

    const QString tracker = OVFolders::prefFolder(QStringLiteral("Hourmark"))
                                .child(QStringLiteral("Hourmark Crash Watcher.ovlock"))
                                .path();
    EXPECT_TRUE(QFile::exists(tracker));

    // Quit, and think better of it: nothing stops.
    answerWith(QStringLiteral("Cancel"));
    key(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(app->isQuitting());
    EXPECT_TRUE(asked.contains(QStringLiteral("Stop the active slice before quitting?")))
        << asked.join('|').toStdString();
    asked.clear();
    ASSERT_NE(MainWindow::existing(), nullptr);
    EXPECT_EQ(slices(), beforeQuit);
    EXPECT_TRUE(slices().last().endsWith(QStringLiteral(" 1"))) << "still running";

    // Quit for real: the running slice stops and the tracker goes.
    // The window manager gives the main window back its activation once the sheet is gone.
    window().bringToFront();
    settle();
    answerWith(QStringLiteral("Close"));
    key(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(app->isQuitting());
    EXPECT_FALSE(QFile::exists(tracker)) << "a clean quit leaves no crash tracker";
    const QStringList stored = slices();
    for (const QString& slice : stored)
        EXPECT_TRUE(slice.endsWith(QStringLiteral(" 0"))) << slice.toStdString();
    quitAndRelease();

    // The next start finds everything as it was left.
    launch();
    EXPECT_EQ(slices(), stored);
    EXPECT_EQ(rows(QStringLiteral("select notes from time_slice_notes")),
              (QList<QStringList>{{"first draft"}}));
    EXPECT_EQ(Models::Session()->ActiveSlice(), nullptr);
}

// A slice left with neither tags nor a note goes however the program ends, as it goes when its
// editable window closes: File > Quit, closing the main window and a termination signal each
// keep the slice that was tracked, stopped, and store no empty one that no list shows.
TEST_F(EndToEndTest, AnEmptySliceIsDroppedHoweverTheProgramEnds)
{
    const std::pair<const char*, std::function<void()>> roads[] = {
        {"File > Quit", [this] { key(Qt::Key_Q, Qt::ControlModifier); }},
        {"the main window closed", [this] { window().close(); }},
        {"a termination signal", [this] { app->onTerminationSignal(SIGTERM); }},
    };
    const auto empty = [this] {
        return rows(
            QStringLiteral("select id from time_slices s where not exists (select 1 from time_tags where "
                           "time_slice_id = s.id) and not exists (select 1 from time_slice_notes where "
                           "time_slice_id = s.id)"));
    };
    launchAsANewUser();
    makeTags({QStringLiteral("Email")});
    ASSERT_FALSE(HasFatalFailure());
    for (const auto& [road, end] : roads) {
        SCOPED_TRACE(road);
        auto& editor = control<ActiveSliceEditor>("ActiveSliceEditor1");
        clickTag(QStringLiteral("Email"));
        QPushButton* done = nullptr;
        for (QPushButton* button : editor.findChildren<QPushButton*>())
            done = button->text() == QStringLiteral("Done Editing") ? button : done;
        ASSERT_NE(done, nullptr) << slices().join(QLatin1Char('|')).toStdString();
        done->click();
        settle();
        clock->advance(10 * 1000);
        app->updateMenus();
        const auto allOff = app->menuBar()->find(QStringLiteral("TagsOff"));
        ASSERT_TRUE(allOff);
        allOff->choose();
        settle();
        const auto session = Models::Session();
        ASSERT_TRUE(session->ActiveSlice() && session->ActiveSliceIsEditable())
            << "Turn All Tags Off leaves an empty slice with its editor open";
        ASSERT_EQ(empty().size(), 1);
        const QStringList tracked = slices().mid(0, slices().size() - 1);
        ASSERT_TRUE(tracked.last().endsWith(QStringLiteral("Email 0")));
        clock->advance(10 * 1000);

        answerWith(QStringLiteral("Close"));
        end();
        settle();
        ASSERT_TRUE(app->isQuitting() || !MainWindow::existing());
        quitAndRelease();

        launch();
        window().bringToFront();
        settle();
        EXPECT_TRUE(empty().isEmpty());
        EXPECT_EQ(slices(), tracked) << "the tracked slices are kept, stopped";
    }
}

// A termination signal while another program holds the data file (a backup, a shell in a
// transaction): the quit waits for none of its writes, however long the busy timeout, and tells
// the refusal once, in the words of any change the file refuses. The slice stays running in the
// file, its alive mark with it, and the next launch, the file let go, ends it where this run
// was last known to run.
TEST_F(EndToEndTest, ATerminationSignalWhileAnotherProgramHoldsTheFileNeitherWaitsNorTellsTwice)
{
    using testsupport::HeldDataFile;
    launchAsANewUser();
    makeTags({QStringLiteral("Writing")});
    ASSERT_FALSE(HasFatalFailure());
    clickTag(QStringLiteral("Writing"));
    clock->advance(60 * 1000);
    settle();
    const QString path = Models::dataFilePath();
    trackingtest::LogRecorder log;
    {
        Models::Database()->connection()->setBusyTimeout(HeldDataFile::kBusyTimeoutMs);
        HeldDataFile holder(path);
        const qint64 taken = HeldDataFile::msTaken([this] {
            app->onTerminationSignal(SIGTERM);
            settle();
        });
        EXPECT_TRUE(app->isQuitting());
        EXPECT_LT(taken, HeldDataFile::kBusyTimeoutMs / 2);
        // The tags dragged on the board are not saved either, and are told so apart.
        QStringList told = log.messages.filter(QStringLiteral("could not be saved"));
        EXPECT_EQ(told.count(
                      QStringLiteral("The change could not be saved in the data file %1: database is locked.")
                          .arg(path)),
                  1)
            << log.messages.join(u'\n').toStdString();
        EXPECT_EQ(told.removeDuplicates(), 0) << log.messages.join(u'\n').toStdString();
        EXPECT_FALSE(log.anyContains(QStringLiteral("Unknown error")));
        quitAndRelease();
    }
    EXPECT_EQ(slices(), QStringList{"1 Writing 1"}) << "still running in the file";

    launch();
    EXPECT_EQ(rows(QStringLiteral("select stop_time, elapsed_time from time_slices")),
              (QList<QStringList>{{"2026-12-14 09:01:00", "60"}}));
}

// A note typed about two seconds before a termination signal while another program holds the
// data file: the quit waits for none of its writes, and keeps the note beside the crash tracker.
// The next launch, the file held still, keeps it owed; once the other program lets go, the next
// look stores it in its slice, which ends where that run was last known to run.
TEST_F(EndToEndTest, ANoteTheFileRefusedAsATerminationSignalQuitIsStoredByTheNextLaunch)
{
    using testsupport::HeldDataFile;
    launchAsANewUser();
    makeTags({QStringLiteral("Writing")});
    ASSERT_FALSE(HasFatalFailure());
    clickTag(QStringLiteral("Writing"));
    clock->advance(5 * 1000);
    settle();
    const QString path = Models::dataFilePath();
    const QString notes = QStringLiteral("select time_slice_id, notes from time_slice_notes");
    trackingtest::LogRecorder log;
    // The keyboard in the notes before the other program takes the file: the board's own writes as
    // it loses the keyboard are not what this shows.
    typeNotes(QString());
    {
        // The first save the user waits for would wait out the lock: here it is refused at once.
        Models::Database()->connection()->setBusyTimeout(0);
        HeldDataFile holder(path);
        type(QStringLiteral("first draft"));
        clock->advance(2 * 1000);
        settle();
        app->onTerminationSignal(SIGTERM);
        settle();
        EXPECT_TRUE(app->isQuitting());
        quitAndRelease();
        EXPECT_TRUE(rows(notes).isEmpty());

        launch();
        EXPECT_TRUE(rows(notes).isEmpty());
    }
    clock->advance(5 * 1000);
    settle();

    EXPECT_EQ(rows(notes), (QList<QStringList>{{"1", "first draft"}}));
    EXPECT_EQ(slices(), QStringList{"1 Writing 0"});
    EXPECT_FALSE(log.anyContains(QStringLiteral("What was typed"))) << log.messages.join(u'\n').toStdString();
}

// The Reports window opened from the menu, with a report added and shown in each mode, closes
// with its key as any window does; nothing escapes its views and nothing lands in the log.
TEST_F(EndToEndTest, TheReportsWindowClosesWithAReportShown)
{
    launch();
    declineTheTour();
    if (HasFatalFailure())
        return;
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode == 0 ? "Edit" : "View");
        window().bringToFront();
        settle();
        key(Qt::Key_R, Qt::ControlModifier);
        ReportsWindow* reports = ReportsWindow::existing();
        ASSERT_NE(reports, nullptr) << "Reports Window opens it";
        if (mode == 0) {
            QTest::mouseClick(&reports->addButton(), Qt::LeftButton);
            settle();
            ASSERT_NE(reports->optionsView(), nullptr);
        } else {
            OVRadioBar& bar = reports->ReportMode();
            QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(bar.width() - 10, bar.height() / 2));
            settle();
            ASSERT_NE(reports->displayView(), nullptr);
        }
        ASSERT_EQ(platform::WindowList::front(), reports);
        key(Qt::Key_W, Qt::ControlModifier);
        EXPECT_EQ(ReportsWindow::existing(), nullptr) << "Close Window closed it";
    }
    const QByteArray logged = testsupport::readFile(OVFolders::logFile().path());
    EXPECT_FALSE(logged.contains("bad_function_call")) << logged.toStdString();
    EXPECT_FALSE(logged.contains("Unknown error")) << logged.toStdString();
}

TEST_F(EndToEndTest, WhatTheBoardShowsAfterUndoAndRedoIsWhatTheNextLaunchShows)
{
    launch();
    declineTheTour();
    ASSERT_FALSE(HasFatalFailure());
    // Each new tag lands in the corner and is dragged aside.
    for (const auto& [label, by] : {std::pair{QStringLiteral("Meetings"), QPoint(40, 40)},
                                    std::pair{QStringLiteral("Email"), QPoint(200, 20)}}) {
        newTag(label);
        ASSERT_FALSE(HasFatalFailure());
        dragTag(label, by);
    }

    // The rubber band from the empty spot just above and left of Meetings picks it;
    // Backspace asks and Remove removes it; Ctrl+Z puts it back.
    const QStringList labels = board().keys();
    const QPoint meetings = pillPoint(QStringLiteral("Meetings"));
    mouse(QEvent::MouseButtonPress, meetings - QPoint(8, 8), Qt::LeftButton);
    mouse(QEvent::MouseMove, meetings, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, meetings, Qt::NoButton);
    settle();
    ASSERT_EQ(canvas().SelectedTags().size(), 1);
    answerWith(QStringLiteral("Remove"));
    key(Qt::Key_Backspace);
    ASSERT_FALSE(board().contains(QStringLiteral("Meetings")));
    // The window manager gives the main window back its activation once the sheet is gone.
    window().bringToFront();
    settle();
    canvas().setFocus();
    key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(board().keys(), labels);

    // Email's drag undone and done again, then nudged two to the right with the arrow key.
    const QPoint email = pillPoint(QStringLiteral("Email"));
    mouse(QEvent::MouseButtonPress, email, Qt::LeftButton);
    mouse(QEvent::MouseMove, email + QPoint(0, 30), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, email + QPoint(0, 30), Qt::NoButton);
    settle();
    const QPoint dragged = board().value(QStringLiteral("Email"));
    ASSERT_NE(dragged, email);
    key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(board().value(QStringLiteral("Email")), email);
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(board().value(QStringLiteral("Email")), dragged);
    key(Qt::Key_Right);
    key(Qt::Key_Right);

    const QMap<QString, QPoint> shown = board();
    EXPECT_EQ(shown.value(QStringLiteral("Email")), dragged + QPoint(2, 0));
    key(Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(app->isQuitting());
    quitAndRelease();

    launch();
    EXPECT_EQ(board(), shown);
    EXPECT_EQ(
        rows(QStringLiteral("select label from tags where label in ('Email', 'Meetings') order by label")),
        (QList<QStringList>{{"Email"}, {"Meetings"}}));
}

// The program keeps one undo history, which no window takes with it: a slice removed in the
// Reports window is taken back and done again from that window's own Edit menu, with the main
// window open and after it closed, and the main window made again offers the same.
TEST_F(EndToEndTest, TheReportsWindowUndoesItsRemovalsAlsoAfterTheMainWindowClosed)
{
    launchAsANewUser();
    makeTags({QStringLiteral("Writing")});
    ASSERT_FALSE(HasFatalFailure());
    clickTag(QStringLiteral("Writing"));
    typeNotes(QStringLiteral("outline"));
    clock->advance(10 * 60 * 1000);
    clickTag(QStringLiteral("Writing"));
    clock->advance(31 * 1000);
    settle();
    const QString everything =
        QStringLiteral("select 'slice', id, start_time, stop_time, elapsed_time from time_slices union all "
                       "select 'link', time_slice_id, tag_id, '', '' from time_tags union all "
                       "select 'notes', time_slice_id, notes, '', '' from time_slice_notes order by 1, 2");
    const QList<QStringList> tracked = rows(everything);
    ASSERT_EQ(slices(), QStringList{"1 Writing 0"});
    ASSERT_EQ(tracked.size(), 3) << "the slice, its link and its note";

    // Reports, a new report, View: its time sheet lists the slice.
    key(Qt::Key_R, Qt::ControlModifier);
    ReportsWindow* reports = ReportsWindow::existing();
    ASSERT_NE(reports, nullptr);
    QTest::mouseClick(&reports->addButton(), Qt::LeftButton);
    settle();
    OVRadioBar& mode = reports->ReportMode();
    QTest::mouseClick(&mode, Qt::LeftButton, {}, QPoint(mode.width() - 10, mode.height() / 2));
    settle();
    ASSERT_NE(reports->displayView(), nullptr);
    HMReportListbox& sheet = reports->displayView()->timeSheetList();
    ASSERT_EQ(sheet.listCount(), 1);

    const auto caption = [this](const char* name) {
        app->updateMenus();
        const auto item = app->menuBar()->find(QString::fromLatin1(name));
        return item ? item->caption() : QString();
    };
    const auto removeTheRow = [&] {
        reports->bringToFront();
        settle();
        sheet.setListIndex(0);
        sheet.setFocus();
        settle();
        key(Qt::Key_Backspace);
        EXPECT_TRUE(rows(everything).isEmpty()) << "the slice, its link and its note are gone";
    };
    // Undo, Redo and Undo from the Reports window's keys, each read back from the file.
    const auto undoRedoUndo = [&] {
        EXPECT_EQ(platform::WindowList::front(), reports);
        EXPECT_EQ(caption("EditUndo"), QStringLiteral("Undo Remove Time Slice"));
        key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(rows(everything), tracked);
        EXPECT_EQ(sheet.listCount(), 1);
        EXPECT_EQ(caption("EditRedo"), QStringLiteral("Redo Remove Time Slice"));
        key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(rows(everything).isEmpty());
        EXPECT_EQ(sheet.listCount(), 0);
        key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(rows(everything), tracked);
    };

    removeTheRow();
    undoRedoUndo();

    // Close Window on the main window; the Reports window keeps the program going.
    window().bringToFront();
    settle();
    key(Qt::Key_W, Qt::ControlModifier);
    ASSERT_EQ(MainWindow::existing(), nullptr);
    ASSERT_FALSE(app->isQuitting());
    removeTheRow();
    undoRedoUndo();

    // The main window, made again, offers what the Reports window did last.
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(rows(everything).isEmpty());
    key(Qt::Key_T, Qt::ControlModifier); // Window > Main Window
    ASSERT_NE(MainWindow::existing(), nullptr);
    window().bringToFront();
    canvas().setFocus();
    settle();
    EXPECT_EQ(caption("EditUndo"), QStringLiteral("Undo Remove Time Slice"));
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(rows(everything), tracked);
}

// An undo in the Reports window that starts tracking while the main window is closed opens
// the main window, which shows what runs and asks before the program quits with it: Writing
// runs for 31 s, and stop is an action the history records.
void EndToEndTest::undoAStopWithTheMainWindowClosed(const std::function<void()>& stop)
{
    launchAsANewUser();
    makeTags({QStringLiteral("Writing")});
    ASSERT_FALSE(HasFatalFailure());
    clickTag(QStringLiteral("Writing"));
    clock->advance(31 * 1000);
    settle();
    stop();
    ASSERT_EQ(slices().value(0), QStringLiteral("1 Writing 0"));

    key(Qt::Key_R, Qt::ControlModifier);
    ReportsWindow* reports = ReportsWindow::existing();
    ASSERT_NE(reports, nullptr);
    window().bringToFront();
    settle();
    key(Qt::Key_W, Qt::ControlModifier);
    ASSERT_EQ(MainWindow::existing(), nullptr);
    ASSERT_EQ(rows(QStringLiteral("select count(*) from time_slices where stop_time = 'NULL'")),
              QList<QStringList>{{"0"}});
    reports->bringToFront();
    settle();

    clock->advance(60 * 1000);
    key(Qt::Key_Z, Qt::ControlModifier); // the switch off undone: Writing goes on again, now
    ASSERT_EQ(rows(QStringLiteral("select count(*) from time_slices where stop_time = 'NULL'")),
              QList<QStringList>{{"1"}});
    ASSERT_NE(MainWindow::existing(), nullptr) << "what runs is shown";
    EXPECT_EQ(control<HMTodaysList>("TimeList").listCount(), 2);
}

TEST_F(EndToEndTest, AnUndoOfATagSwitchedOffWithTheMainWindowClosedOpensIt)
{
    undoAStopWithTheMainWindowClosed([this] { clickTag(QStringLiteral("Writing")); });
}

// The disk fills up under a running slice. A tag click and a typed note that the data file
// refuses each reach the user in the error window, naming the file and the cause, and today's
// list shows what the file holds after the rollback: no row for the slice that was not made.
TEST_F(EndToEndTest, ChangesTheDataFileRefusesReachTheUserAndTheListShowsTheFile)
{
    launchAsANewUser();
    makeTags({QStringLiteral("Writing"), QStringLiteral("Reading")});
    clickTag(QStringLiteral("Writing"));
    clock->advance(31 * 1000);
    clickTag(QStringLiteral("Reading")); // a second slice, Reading on and off again in its window
    clock->advance(1000);
    clickTag(QStringLiteral("Reading"));
    clock->advance(31 * 1000); // its window closes: the next click starts a new slice
    settle();
    ASSERT_EQ(slices(), (QStringList{"1 Writing 0", "2 Writing 1"}));
    auto& list = control<HMTodaysList>("TimeList");
    const auto shownErrors = [] {
        return OVErrorWindow::existing() ? OVErrorWindow::existing()->count() : 0;
    };
    const QString path = Models::dataFilePath();
    {
        const QFileInfo data(path);
        const QFileInfo wal(path + QStringLiteral("-wal"));
        const testsupport::FileSizeLimit full(rlim_t(std::max(data.size(), wal.size()) + 4096));
        ASSERT_TRUE(full.applied());
        testsupport::ExpectedUnhandledExceptions refused;
        clickTag(QStringLiteral("Reading"));
        EXPECT_EQ(refused.count(), 1);
    }
    EXPECT_EQ(slices(), (QStringList{"1 Writing 0", "2 Writing 1"})) << "the click was undone";
    ASSERT_EQ(shownErrors(), 1);
    OVErrorWindow::existing()->goToError(0);
    const QString shown = OVErrorWindow::existing()->MessageForClipboard();
    EXPECT_TRUE(shown.contains(path)) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("DB error"))) << shown.toStdString();
    QStringList listed;
    for (int row = 0; row < list.listCount(); ++row)
        listed << QString::number(list.IDofRow(row));
    EXPECT_EQ(listed, (QStringList{"1", "2"})) << "no row for the slice that was not made";
    ASSERT_EQ(list.listCount(), 2);
    EXPECT_FALSE(list.StopTime(0).isEmpty());
    EXPECT_TRUE(list.StopTime(1).isEmpty()) << "the running slice was not stopped";
    EXPECT_TRUE(Models::Session()->TagStatus(tag(QStringLiteral("Writing"))));
    EXPECT_FALSE(Models::Session()->TagStatus(tag(QStringLiteral("Reading"))));

    // A note typed for the running slice, opened again with Edit Current Slice, while the disk
    // is still full.
    // The user comes back from the error window.
    platform::AlertWindows::userActed();
    window().bringToFront();
    settle();
    canvas().setFocus();
    key(Qt::Key_E, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(Models::Session()->ActiveSliceIsEditable());
    typeNotes(QStringLiteral("lost?"));
    {
        const QFileInfo data(path);
        const QFileInfo wal(path + QStringLiteral("-wal"));
        const testsupport::FileSizeLimit full(rlim_t(std::max(data.size(), wal.size())));
        ASSERT_TRUE(full.applied());
        clock->advance(1000); // the typing pause
        settle();
    }
    // Told by the save itself, as any change the file refuses: nothing escapes the typing.
    EXPECT_EQ(shownErrors(), 2);
    // Only the first letter, stored the moment it was typed, before the disk was full.
    EXPECT_EQ(rows(QStringLiteral("select notes from time_slice_notes")), (QList<QStringList>{{"l"}}));
    // The note stayed in the field: with room again, the next change stores it whole.
    type(QStringLiteral(" no"));
    clock->advance(1000);
    settle();
    EXPECT_EQ(rows(QStringLiteral("select time_slice_id, notes from time_slice_notes")),
              (QList<QStringList>{{"2", "lost? no"}}));
}

// An uninstall whose Trash cannot take the settings puts back everything it moved and says
// where and why: the next launch finds the user's tags, slices and settings, and is no first run.
TEST_F(EndToEndTest, AnUninstallThatCannotReachTheTrashLeavesEverythingForTheNextLaunch)
{
    launchAsANewUser();
    makeTags({QStringLiteral("Writing")});
    clickTag(QStringLiteral("Writing"));
    clock->advance(60 * 1000);
    clickTag(QStringLiteral("Writing"));
    // The slice that all tags off started is dropped when its window closes, empty.
    clock->advance(31 * 1000);
    settle();
    OVModelGlobals::displayPrefsModel()->setOVValue(QStringLiteral("RidezuTourShown"), true);
    const QStringList stored = slices();
    ASSERT_EQ(stored, QStringList{"1 Writing 0"});
    // A plain file where the Trash belongs.
    const platform::FolderItem trash = platform::SpecialFolder::xdgDataHome().child(QStringLiteral("Trash"));
    QDir(trash.path()).removeRecursively();
    testsupport::writeFile(trash.path(), "not a folder");

    QStringList shown;
    platform::Dialogs::setModalAnswerer([&](QWidget& shownWindow) {
        auto* box = dynamic_cast<platform::MessageBox*>(&shownWindow);
        if (!box)
            return;
        shown << box->text();
        for (QPushButton* button : box->buttons()) {
            if (button->text() == QStringLiteral("OK"))
                button->click();
        }
    });
    {
        const testsupport::ExpectedUnhandledExceptions quitting;
        QMetaObject::invokeMethod(
            app, [this] { app->menuBar()->find(QStringLiteral("FileUninstallMenu"))->choose(); },
            Qt::QueuedConnection);
        QApplication::exec();
    }
    const QString holder =
        platform::SpecialFolder::preferences().child(QStringLiteral("Old Hourmark Settings")).path();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1],
              QStringLiteral("Hourmark could not be uninstalled completely. These steps failed: moving "
                             "the settings to the Trash (could not move %1 to the Trash: its folder %2 "
                             "could not be made: %3; what it had moved is back where it was). Hourmark "
                             "will now quit.")
                  .arg(holder, trash.path(), qt_error_string(EEXIST)));
    EXPECT_FALSE(QFileInfo::exists(holder));
    quitAndRelease();

    launch();
    EXPECT_EQ(platform::WindowList::frontToBack().size(), 1) << "no tour: this is no first run";
    EXPECT_EQ(slices(), stored);
    EXPECT_NE(tag(QStringLiteral("Writing")), nullptr);
}

// A newer version's data file: its time_slices has a column this version does not know, NOT
// NULL and without a default, so every new slice is refused by the file's own rules. A click
// on a pill reaches the user in the error window, naming the file and the engine's cause, and
// the board shows the tag off, as the file holds it.
TEST_F(EndToEndTest, AClickTheFilesOwnRulesRefuseReachesTheUser)
{
    launchAsANewUser();
    makeTags({QStringLiteral("Writing")});
    ASSERT_FALSE(HasFatalFailure());
    key(Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(app->isQuitting());
    quitAndRelease();
    const QString path = Models::dataFilePath();
    {
        platform::SQLiteDatabase newer;
        newer.setDatabaseFile(path);
        ASSERT_TRUE(newer.connect()) << newer.errorMessage().toStdString();
        newer.sqlExecute(QStringLiteral("drop table time_slices"));
        newer.sqlExecute(QStringLiteral(
            "create table time_slices (id integer primary key autoincrement, start_time datetime, "
            "stop_time datetime, elapsed_time integer, billed integer not null)"));
        ASSERT_FALSE(newer.error()) << newer.errorMessage().toStdString();
    }

    launch();
    window().bringToFront();
    settle();
    const auto shownErrors = [] {
        return OVErrorWindow::existing() ? OVErrorWindow::existing()->count() : 0;
    };
    {
        testsupport::ExpectedUnhandledExceptions refused;
        clickTag(QStringLiteral("Writing"));
    }
    EXPECT_TRUE(slices().isEmpty());
    ASSERT_EQ(shownErrors(), 1);
    OVErrorWindow::existing()->goToError(0);
    const QString shown = OVErrorWindow::existing()->MessageForClipboard();
    EXPECT_TRUE(shown.contains(path)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("NOT NULL constraint failed"))) << shown.toStdString();
    EXPECT_FALSE(Models::Session()->TagStatus(tag(QStringLiteral("Writing"))));
    const auto pill = canvas().TagViewItem(tag(QStringLiteral("Writing")));
    EXPECT_FALSE(pill->activated());
    EXPECT_FALSE(pill->followActivation()) << "the pill already showed the tag off";
    const QByteArray logged = testsupport::readFile(OVFolders::logFile().path());
    EXPECT_FALSE(logged.contains("untrapped")) << logged.toStdString();

    // The list's add button starts an empty slice: refused alike, and told alike.
    // The user comes back from the error window.
    platform::AlertWindows::userActed();
    window().bringToFront();
    settle();
    QTest::mouseClick(&control<QWidget>("ListButtonCanvas2"), Qt::LeftButton);
    settle();
    EXPECT_TRUE(slices().isEmpty());
    EXPECT_EQ(Models::Session()->ActiveSlice(), nullptr);
    ASSERT_EQ(shownErrors(), 2);
    OVErrorWindow::existing()->goToError(1);
    EXPECT_TRUE(OVErrorWindow::existing()->MessageForClipboard().contains(path));
}

// A window that has no place of its own yet opens over the main window, centred on it, and
// not at the screen's corner over the main window's toolbar.
TEST_F(EndToEndTest, AWindowOpenedForTheFirstTimeOpensOverTheMainWindow)
{
    platform::Screens::setForTesting({{QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 800)}});
    launchAsANewUser();
    if (HasFatalFailure())
        return;
    window().move(300, 120);
    settle();
    const QPoint middle = window().frameGeometry().center();
    const struct {
        const char* what;
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
    } openers[] = {
        {"Reports", Qt::ControlModifier, Qt::Key_R},
        {"Tags", Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_T},
    };
    for (const auto& opener : openers) {
        SCOPED_TRACE(opener.what);
        window().bringToFront();
        settle();
        key(opener.key, opener.modifiers);
        platform::Window* opened = platform::WindowList::front();
        ASSERT_NE(opened, &window());
        EXPECT_LE((opened->frameGeometry().center() - middle).manhattanLength(), 2)
            << opened->frameGeometry().x() << "," << opened->frameGeometry().y();
        opened->close();
        settle();
    }
    platform::Screens::setForTesting({});
}

// The Tags window is a tool window: no menu bar of its own, and the application's keys work
// while it is in front, even with the main window closed.
TEST_F(EndToEndTest, TheTagsWindowHasNoMenuBarAndTheKeysStillWork)
{
    launchAsANewUser();
    if (HasFatalFailure())
        return;
    key(Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    auto* tags = dynamic_cast<TagsFloater*>(platform::WindowList::front());
    ASSERT_NE(tags, nullptr) << "Tag Summary opens the Tags window";
    EXPECT_TRUE(window().menuWidget()->isVisible()) << "the main window keeps its bar";
    EXPECT_FALSE(tags->menuWidget() && tags->menuWidget()->isVisible());

    window().close();
    settle();
    ASSERT_EQ(MainWindow::existing(), nullptr);
    ASSERT_EQ(platform::WindowList::front(), tags);
    tags->activateWindow();
    settle();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus && focus->window() == tags);
    QTest::keyClick(focus, Qt::Key_T, Qt::ControlModifier); // Window > Main Window
    settle();
    ASSERT_NE(MainWindow::existing(), nullptr) << "the key brought the main window back";
    EXPECT_TRUE(window().isVisible());
}

// Whatever made the data file, the starter database's tool or the program itself on a file
// without tables, it has every table and the same indexes, so no later launch finds it damaged.
TEST_F(EndToEndTest, EveryDataFileHasEveryTableWhicheverProgramMadeIt)
{
    const QString starter = OVFolders::resourcesFolder().child(QStringLiteral("Hourmark.xdb")).path();
    ASSERT_TRUE(QFile::exists(starter));
    EXPECT_EQ(testsupport::schemaNames(starter, QStringLiteral("table")), testsupport::kDataFileTables);
    const QStringList indexes = testsupport::schemaNames(starter, QStringLiteral("index"));
    const auto expectEveryTable = [&indexes](const QString& dataFile) {
        EXPECT_EQ(testsupport::schemaNames(dataFile, QStringLiteral("table")), testsupport::kDataFileTables);
        EXPECT_EQ(testsupport::schemaNames(dataFile, QStringLiteral("index")), indexes);
    };

    // A first launch copies the starter.
    launch();
    const QString dataFile = Models::dataFilePath();
    quitAndRelease();
    expectEveryTable(dataFile);

    // A database the engine made without tables is the user's file, which the program fills.
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(dataFile + QLatin1String(suffix));
    platform::SQLiteDatabase empty;
    empty.setDatabaseFile(dataFile);
    ASSERT_TRUE(empty.createDatabaseFile());
    empty.sqlExecute(QStringLiteral("PRAGMA user_version = 1"));
    empty.close();
    ASSERT_GT(QFileInfo(dataFile).size(), 0);
    launch();
    quitAndRelease();
    expectEveryTable(dataFile);
}

// Waking from a sleep that stopped the slice, or the screen saver's end after an interruption,
// brings the program forward through the session's hook, which the program fills.
TEST_F(EndToEndTest, TheSessionBringsTheProgramForward)
{
    launchAsANewUser();
    if (HasFatalFailure())
        return;
    window().minimize();
    settle();
    ASSERT_TRUE(window().isMinimized());
    HMSessionHooks::bringToFront();
    settle();
    EXPECT_FALSE(window().isMinimized());
}

// Without a window manager nothing places a question attached to a window nor gives the
// window the keyboard back: each question opens over its window, and after the remove-tag
// question the board has the keyboard again, so Ctrl+Z undoes the removal.
TEST_F(EndToEndTest, QuestionsOpenOverTheirWindowAndGiveTheKeyboardBack)
{
    const guitest::ScreensForTest screens({{QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 800)}});
    launch();
    ASSERT_NE(MainWindow::existing(), nullptr);
    QRect askedAt;
    const auto answerAndNote = [&askedAt](const QString& caption) {
        platform::Dialogs::setModalAnswerer([caption, &askedAt](QWidget& sheet) {
            // The user reads the question before answering it.
            settle();
            askedAt = sheet.frameGeometry();
            for (QPushButton* button : sheet.findChildren<QPushButton*>()) {
                if (button->text() == caption && button->isVisible())
                    button->click();
            }
        });
    };

    // The tour's question when it is closed, over the tour.
    platform::Window* tour = platform::WindowList::front();
    ASSERT_NE(tour, &window());
    tour->move(500, 300);
    settle();
    const QPoint tourMiddle = tour->frameGeometry().center();
    answerAndNote(QStringLiteral("No Thanks"));
    tour->close();
    settle();
    ASSERT_TRUE(askedAt.isValid()) << "closing the tour asks";
    EXPECT_LE((askedAt.center() - tourMiddle).manhattanLength(), 2) << askedAt.x() << "," << askedAt.y();

    // The remove-tag question, over the main window.
    window().move(300, 120);
    window().bringToFront();
    settle();
    makeTags({QStringLiteral("Alpha")});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(canvas().SelectedTags().size(), 1) << "the dragged tag is selected";
    askedAt = QRect();
    answerAndNote(QStringLiteral("Remove"));
    key(Qt::Key_Backspace);
    EXPECT_FALSE(board().contains(QStringLiteral("Alpha"))) << "the question was answered Remove";
    EXPECT_LE((askedAt.center() - window().frameGeometry().center()).manhattanLength(), 2)
        << askedAt.x() << "," << askedAt.y();
    EXPECT_EQ(QApplication::activeWindow(), &window());
    QWidget* focus = QApplication::focusWidget();
    ASSERT_EQ(focus, &canvas()) << "the keyboard is back where it was";
    QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
    settle();
    EXPECT_TRUE(board().contains(QStringLiteral("Alpha"))) << "Ctrl+Z undid the removal";
}

// The question of a window other than the main one gives the keyboard back to that window, not
// to the main window: after the Tag Summary's remove question, Ctrl+W closes the Tag Summary.
TEST_F(EndToEndTest, TheTagSummarysQuestionGivesTheKeyboardBackToIt)
{
    launch();
    ASSERT_NE(MainWindow::existing(), nullptr);
    // The tour, closed with the question that asks whether to show it again.
    platform::Dialogs::setModalAnswerer([](QWidget& sheet) {
        for (QPushButton* button : sheet.findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("No Thanks") && button->isVisible())
                button->click();
        }
    });
    platform::WindowList::front()->close();
    settle();
    window().bringToFront();
    settle();
    makeTags({QStringLiteral("Alpha"), QStringLiteral("Beta")});
    ASSERT_FALSE(HasFatalFailure());
    // Switched on, the tag is carried by the running slice.
    clickTag(QStringLiteral("Alpha"));
    key(Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    const QPointer<TagsFloater> tags = TagsFloater::existing();
    ASSERT_NE(tags, nullptr);
    tags->bringToFront();
    settle();
    HMTagListbox& list = tags->tagslist();
    list.setFocus();
    list.setListIndex(-1);
    for (int row = 0; row < list.listCount(); ++row)
        list.setRowSelected(row, list.cell(row, 0) == QStringLiteral("Alpha"));
    settle();
    ASSERT_EQ(QApplication::focusWidget(), &list);

    bool asked = false;
    platform::Dialogs::setModalAnswerer([&asked](QWidget& sheet) {
        settle();
        for (QPushButton* button : sheet.findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("Remove") && button->isVisible()) {
                asked = true;
                button->click();
            }
        }
    });
    key(Qt::Key_Backspace);
    settle();
    platform::Dialogs::setModalAnswerer(nullptr);
    ASSERT_TRUE(asked) << "a tag that a slice carries is removed only after the question";
    EXPECT_EQ(tag(QStringLiteral("Alpha")), nullptr);
    EXPECT_EQ(QApplication::activeWindow(), tags.data());
    EXPECT_EQ(QApplication::focusWidget(), &list) << "the keyboard is back in the list";
    key(Qt::Key_W, Qt::ControlModifier);
    settle();
    EXPECT_TRUE(tags.isNull() || !tags->isVisible()) << "Ctrl+W closed the Tag Summary";
    ASSERT_NE(MainWindow::existing(), nullptr) << "the main window stays open";
    EXPECT_TRUE(window().isVisible());
}

// Menus live in windows: the Preferences window carries the menu bar, laid out below it, and
// the bar's Edit menu acts on the field that has the keyboard there.
TEST_F(EndToEndTest, PreferencesCarriesTheMenuBarAndItsEditItemsActOnItsFields)
{
    launchAsANewUser();
    if (HasFatalFailure())
        return;
    PreferencesWin& prefs = PreferencesWin::instance();
    prefs.bringToFront();
    settle();
    auto* bar = qobject_cast<QMenuBar*>(prefs.menuWidget());
    ASSERT_TRUE(bar && bar->isVisible()) << "the window shows the menu bar";
    EXPECT_EQ(prefs.content()->height(), 230) << "the layout keeps its height below the bar";
    EXPECT_TRUE(prefs.content()->rect().contains(prefs.BevelButton9().geometry()));

    OVEditField& size = prefs.TagTextSize();
    size.setFocus();
    size.deselect();
    settle();
    ASSERT_FALSE(size.text().isEmpty());
    QMenu* edit = nullptr;
    for (QAction* menu : bar->actions()) {
        if (menu->menu() && menu->text().remove(QLatin1Char('&')) == QStringLiteral("Edit"))
            edit = menu->menu();
    }
    ASSERT_NE(edit, nullptr);
    emit edit->aboutToShow();
    QAction* selectAll = nullptr;
    for (QAction* item : edit->actions()) {
        if (item->text().remove(QLatin1Char('&')) == QStringLiteral("Select All"))
            selectAll = item;
    }
    ASSERT_NE(selectAll, nullptr);
    EXPECT_TRUE(selectAll->isEnabled());
    selectAll->trigger();
    settle();
    EXPECT_EQ(size.selectedText(), size.text()) << "Select All selected the field's text";
    EXPECT_EQ(QApplication::activeWindow(), &prefs);
}

// Every window shows the program's icon, the one the build draws, in place of the window
// system's generic one.
TEST_F(EndToEndTest, EveryWindowShowsTheProgramsIcon)
{
    launchAsANewUser();
    if (HasFatalFailure())
        return;
    const QIcon icon = QApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    const QImage drawn(OVFolders::resourcesFolder().child(QStringLiteral("Hourmark.png")).path());
    ASSERT_FALSE(drawn.isNull());
    EXPECT_EQ(icon.pixmap(drawn.size()).toImage().convertToFormat(QImage::Format_ARGB32),
              drawn.convertToFormat(QImage::Format_ARGB32));
    key(Qt::Key_R, Qt::ControlModifier);
    ASSERT_EQ(platform::WindowList::frontToBack().size(), 2) << "the Reports window opened";
    for (platform::Window* open : platform::WindowList::frontToBack())
        EXPECT_EQ(open->windowIcon().cacheKey(), icon.cacheKey()) << open->title().toStdString();
}

} // namespace
