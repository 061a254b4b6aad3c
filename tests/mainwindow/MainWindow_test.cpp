#include "MainWindowFixture.h"
#include "TimeFieldClicks.h"
#include "core/CommonStrings.h"
#include "core/OVFolders.h"
#include "core/QuittingNow.h"
#include "editors/OVModelEditorGlobals.h"
#include "mainwindow/NoteEditor.h"
#include "platform/Screens.h"
#include "platform/Trash.h"
#include "records/OVDatabase.h"
#include "sheets/OVLogInterfaceGlobals.h"
#include "shell/App.h"
#include "shell/BasicUninstaller.h"
#include "shell/WindowGeometry.h"
#include "support/HeldDataFile.h"
#include "support/TestHome.h"
#include "tracking/HMTimeSliceRecord.h"

#include <QChildEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QWindow>
#include <cstdlib>
#include <optional>

using namespace mainwindowtest;

namespace {

enum class Running { Nothing, Untagged, Tagged, Old, Interrupted };

struct CloseCase {
    const char* name;
    Running running;
    bool quitting;
    // The button pushed on the question; empty when it must not be asked.
    QString answer;
    bool skipped = false;
};

} // namespace

// The question before closing or quitting, through the window base as the user's close
// and the application's quit reach it.
TEST_F(MainWindowTest, CancelCloseAsksOnlyForARunningTaggedSliceAndStopsWhatRuns)
{
    const QString close = CommonStrings::kClose();
    const QString cancel = CommonStrings::cancelbutton();
    const CloseCase cases[] = {
        {"no slice", Running::Nothing, false, {}},
        {"untagged slice", Running::Untagged, false, {}},
        {"old slice", Running::Old, true, {}},
        {"tagged, Cancel", Running::Tagged, false, cancel},
        {"tagged, Close", Running::Tagged, false, close},
        {"tagged quit, Cancel", Running::Tagged, true, cancel},
        {"tagged quit, Close", Running::Tagged, true, close},
        {"interruption, Close", Running::Interrupted, false, close},
        {"skipped question", Running::Tagged, false, {}, true},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        session->StopActiveSlice();
        int oldID = -1, suspendedID = -1;
        QDateTime interrupted;
        QString oldStop;
        switch (c.running) {
        case Running::Nothing:
            break;
        case Running::Untagged:
            session->StartNewSlice();
            break;
        case Running::Tagged:
            session->setTagStatus(tag(QStringLiteral("Email")), true);
            break;
        case Running::Old:
            oldID = stoppedTaggedSlice();
            oldStop = row(oldID).stop;
            session->EditSlice(storedSlice(oldID));
            break;
        case Running::Interrupted:
            session->setTagStatus(tag(QStringLiteral("Email")), true);
            suspendedID = session->ActiveSlice()->id();
            advanceSeconds(40);
            tag(QStringLiteral("Interruption")); // so the interruption runs tagged
            interrupted = now();
            session->StartInterruption();
            break;
        }
        const QString message =
            c.quitting ? MainWindow::kStopExistingSliceQuit() : MainWindow::kStopExistingSlice();
        OVLogInterfaceGlobals::setSkipped(message, c.skipped);
        const int runningID = session->ActiveSlice() ? session->ActiveSlice()->id() : -1;
        openWindow();
        askedMessages.clear();
        answerSheet(c.answer.isEmpty() ? cancel : c.answer);
        advanceSeconds(5);
        const QDateTime closedAt = now();

        const bool closed = c.quitting ? window->closeForQuit() : window->close();
        settle();

        const bool asked = !c.answer.isEmpty();
        ASSERT_EQ(askedMessages.size(), asked ? 1 : 0);
        if (asked) {
            EXPECT_TRUE(askedMessages.front().contains(message));
            const QString explanation = c.quitting ? MainWindow::kStopExistingSliceQuitExplanation()
                                                   : MainWindow::kStopExistingSliceExplanation();
            EXPECT_TRUE(askedMessages.front().contains(explanation));
        }
        if (c.answer == cancel) {
            EXPECT_FALSE(closed);
            EXPECT_TRUE(window->isOpen());
            ASSERT_NE(session->ActiveSlice(), nullptr) << "the slice keeps running";
            EXPECT_EQ(session->ActiveSlice()->id(), runningID);
            delete window.data();
            continue;
        }
        EXPECT_TRUE(closed);
        EXPECT_EQ(session->ActiveSlice(), nullptr);
        EXPECT_FALSE(session->isInterrupted());
        if (c.running == Running::Old) {
            EXPECT_EQ(row(oldID).stop, oldStop) << "an old slice keeps its own stop time";
        } else if (c.running == Running::Interrupted) {
            EXPECT_EQ(row(suspendedID).stop, sessiontest::sqlTime(interrupted))
                << "the interruption was finished first";
        } else if (c.running == Running::Untagged) {
            EXPECT_EQ(row(runningID).id, -1) << "an empty slice goes as at its window's close";
        } else if (runningID >= 0) {
            EXPECT_EQ(row(runningID).stop, sessiontest::sqlTime(closedAt));
        }
        guitest::settle();
    }
    OVLogInterfaceGlobals::setSkipped(MainWindow::kStopExistingSlice(), false);
}

// The mark says a slice is being tracked, which is stored as it goes: the title never reads
// as unsaved work, and closing asks nothing about saving.
TEST_F(MainWindowTest, ARunningSliceMarksTheWindowButNotItsTitle)
{
    MainWindow& shown = openWindow();
    session->setTagStatus(tag(QStringLiteral("Email")), true);
    settle();
    EXPECT_TRUE(shown.isModified());
    EXPECT_EQ(shown.windowHandle()->title(), QStringLiteral("Hourmark"));
    answerSheet(CommonStrings::kClose());
    EXPECT_TRUE(shown.close());
    EXPECT_EQ(askedMessages.size(), 1) << "only the question that stops the slice";
}

TEST_F(MainWindowTest, AForcedQuitStopsTheTaggedSliceWithoutAsking)
{
    session->setTagStatus(tag(QStringLiteral("Email")), true);
    const int id = session->ActiveSlice()->id();
    openWindow();
    answerSheet(CommonStrings::cancelbutton());
    advanceSeconds(5);
    app.forceQuit();
    guitest::settle();
    EXPECT_TRUE(askedMessages.isEmpty());
    EXPECT_TRUE(window.isNull() || window->isClosed());
    EXPECT_EQ(session->ActiveSlice(), nullptr);
    EXPECT_EQ(row(id).stop, sessiontest::sqlTime(now()));
}

// The pencil on a past row of today's list while an empty slice runs: the question stops the
// empty slice, whose row goes, and the past slice opens; nothing is told of a row that went.
TEST_F(MainWindowTest, ThePencilsQuestionThatTakesAnEmptySlicesRowOpensThePastSlice)
{
    openWindow();
    const int past = stoppedTaggedSlice();
    advanceSeconds(60);
    stoppedTaggedSlice(QStringLiteral("Meetings"));
    advanceSeconds(60);
    session->StartNewSlice();
    const int empty = session->ActiveSlice()->id();
    settle();
    ASSERT_EQ(listIDs().size(), 3);
    ASSERT_TRUE(listIDs().contains(QString::number(empty)));
    trackingtest::LogRecorder log;

    selectSlice(past);
    push("ListButtonCanvas3");
    settle();

    ASSERT_EQ(hooks.questions.size(), 1) << "answered OK";
    EXPECT_EQ(hooks.questions.front().message, HMTimeSliceRecord::kStopExistingSlice());
    EXPECT_EQ(row(empty).id, -1) << "an empty slice goes when it stops";
    EXPECT_EQ(listIDs().size(), 2);
    ASSERT_NE(session->ActiveSlice(), nullptr);
    EXPECT_EQ(session->ActiveSlice()->id(), past);
    EXPECT_TRUE(session->ActiveSliceIsOld());
    EXPECT_EQ(app.unhandled, QStringList{});
    EXPECT_EQ(log.messages, QStringList{});
}

// File > Uninstall with a slice running, each message answered OK, and the main window's
// question before closing answered as the case says.
class UninstallTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        session->setTagStatus(tag(QStringLiteral("Email")), true);
        running = session->ActiveSlice()->id();
        openWindow();
        platform::Dialogs::setMessageAnswerer([this](const platform::MessageRequest& request) {
            messages << request.message;
            return platform::MessageAnswer{CommonStrings::okbutton(), false};
        });
    }
    void TearDown() override
    {
        platform::Dialogs::setMessageAnswerer(nullptr);
        MainWindowTest::TearDown();
    }

    static QString trashed(const QString& relative)
    {
        return platform::Trash::filesFolder().path() + QStringLiteral("/Old Hourmark Settings/") + relative;
    }

    int running = -1;
    QStringList messages;
};

// Cancel keeps the main window open: the uninstall stops before anything moves and says so,
// and the slice runs on, in the file where it was.
TEST_F(UninstallTest, CancelToTheMainWindowsQuestionStopsItBeforeAnythingMoves)
{
    answerSheet(CommonStrings::cancelbutton());
    BasicUninstaller uninstaller;
    bool answer = true;
    EXPECT_NO_THROW(answer = uninstaller.uninstall());

    EXPECT_FALSE(answer);
    EXPECT_EQ(askedMessages.size(), 1) << "the question before closing";
    EXPECT_EQ(messages,
              (QStringList{QStringLiteral("Are you sure you want to uninstall Hourmark?"),
                           QStringLiteral("Hourmark was not uninstalled, because a window stayed open. "
                                          "Nothing was removed.")}));
    EXPECT_FALSE(QFileInfo::exists(trashed(QString())));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(OVFolders::prefFolder().exists());
    EXPECT_FALSE(app.isQuitting());
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isOpen());
    ASSERT_NE(session->ActiveSlice(), nullptr);
    EXPECT_EQ(session->ActiveSlice()->id(), running);

    advanceSeconds(60);
    switchTag(QStringLiteral("Meetings"), true);
    EXPECT_EQ(row(session->ActiveSlice()->id()).tags,
              (QStringList{QStringLiteral("Email"), QStringLiteral("Meetings")}))
        << "the click tracks into the file where it was";
}

// Close to the question: the slice stops, the files go to the Trash with the data file whole,
// and the program quits without a window that could refuse. Nothing written afterwards
// reaches the file in the Trash.
TEST_F(UninstallTest, ACompletedUninstallQuitsAndNothingWritesIntoTheMovedFile)
{
    answerSheet(CommonStrings::kClose());
    advanceSeconds(5);
    const QDateTime closedAt = now();
    BasicUninstaller uninstaller;
    EXPECT_THROW(uninstaller.uninstall(), QuittingNow);

    EXPECT_EQ(askedMessages.size(), 1) << "the question before closing";
    EXPECT_TRUE(app.isQuitting());
    EXPECT_TRUE(app.isForcedQuit()) << "no window may keep the program running";
    EXPECT_TRUE(window.isNull() || window->isClosed());
    const QString moved = trashed(QStringLiteral("In OV Folder in Library/Hourmark/Hourmark.xdb"));
    ASSERT_TRUE(QFileInfo::exists(moved));
    EXPECT_FALSE(QFileInfo::exists(moved + QStringLiteral("-wal"))) << "the file went whole";
    EXPECT_EQ(testsupport::fileRows(
                  moved, QStringLiteral("select stop_time from time_slices where id = %1").arg(running)),
              QList<QStringList>{{sessiontest::sqlTime(closedAt)}});
    const QByteArray held = testsupport::readFile(moved);

    EXPECT_ANY_THROW(session->setTagStatus(tag(QStringLiteral("Meetings")), true));
    EXPECT_EQ(testsupport::readFile(moved), held);
    EXPECT_FALSE(QFileInfo::exists(moved + QStringLiteral("-wal")));
    EXPECT_FALSE(QFileInfo::exists(path)) << "nor is a new file made where it was";
    EXPECT_EQ(
        testsupport::fileRows(moved, QStringLiteral("select count(*) from tags where label = 'Meetings'")),
        QList<QStringList>{{QStringLiteral("0")}});
}

// Keys no control took select tags by typing, from "!" (33) to the degree sign (176),
// never with Ctrl held.
TEST_F(MainWindowTest, KeysFrom33To176WithoutCtrlSelectTagsByTyping)
{
    const QString codes[] = {QString(QChar(32)), QString(QChar(33)), QString(QChar(176)),
                             QString(QChar(177))};
    int y = 10;
    for (const QString& key : codes) {
        boardTag(key + QStringLiteral("tag"), 10, y);
        y += 30;
    }
    openWindow();
    for (const bool ctrl : {false, true}) {
        for (const QString& key : codes) {
            SCOPED_TRACE(QStringLiteral("code %1%2")
                             .arg(key.at(0).unicode())
                             .arg(ctrl ? " with Ctrl" : "")
                             .toStdString());
            clock->advance(2000); // a fresh type-to-select prefix
            window->tagCanvas()->deselectAll();
            window->timeList()->setFocus();
            platform::Keyboard::setModifiersForTesting(ctrl ? Qt::ControlModifier : Qt::NoModifier);
            QKeyEvent press(QEvent::KeyPress, 0, ctrl ? Qt::ControlModifier : Qt::NoModifier, key);
            QApplication::sendEvent(window.data(), &press);
            const bool routed = !ctrl && key.at(0).unicode() >= 33 && key.at(0).unicode() <= 176;
            QStringList selected;
            for (const auto& each : window->tagCanvas()->SelectedTags())
                selected << each->label();
            EXPECT_EQ(selected, routed ? QStringList{key + QStringLiteral("tag")} : QStringList{});
            EXPECT_EQ(window->tagCanvas()->hasFocus(), routed);
        }
    }
}

TEST_F(MainWindowTest, TheSeparatorRunsAlongTheRowBelowTheBoard)
{
    openWindow();
    window->timeList()->hide();
    window->tagCanvas()->setGeometry(162, -1, 488, 157);
    const QImage shot = window->content()->grab().toImage();
    for (const int x : {162, 400, 649})
        EXPECT_EQ(QColor(shot.pixel(x, 156)), QColor(195, 195, 195)) << x;
    EXPECT_NE(QColor(shot.pixel(161, 156)), QColor(195, 195, 195));
}

TEST_F(MainWindowTest, StoredBoundsThatCannotBeRestoredLeaveTheDesignSize)
{
    // A screen that holds the widest window below.
    const guitest::ScreensForTest screens({{QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 800)}});
    for (const char* stored : {"abc", "0,0,700,400", "50000,50000,700,400", ""}) {
        SCOPED_TRACE(stored);
        prefs()->setOVValue(QStringLiteral("Hourmark"), QString::fromLatin1(stored));
        openWindow();
        EXPECT_EQ(window->content()->size(), QSize(window->minimumWidth(), MainWindow::kDesignSize.height()));
        delete window.data();
    }
    prefs()->setOVValue(QStringLiteral("Hourmark"), QStringLiteral("40,60,900,400"));
    openWindow();
    EXPECT_EQ(window->size(), QSize(900, 400));
    window->resize(920, 410);
    window->close();
    guitest::settle();
    EXPECT_EQ(WindowGeometry::field(prefs()->OVValue(QStringLiteral("Hourmark")).toString(), 3), 920);
}

// Without stored bounds the window opens in the middle of the screen at the size it shows
// with, which the panes and the toolbar decide only as it opens.
TEST_F(MainWindowTest, AtAFirstLaunchTheWindowIsCentredAtTheSizeItShowsWith)
{
    openWindow();
    const QRect area = platform::Screens::at(0).available;
    const QRect frame = window->frameGeometry();
    ASSERT_TRUE(frame.width() <= area.width() && frame.height() <= area.height())
        << "the screen is large enough to centre on";
    EXPECT_LE(std::abs(frame.center().x() - area.center().x()), 1) << frame.x() << " in " << area.width();
    EXPECT_LE(std::abs(frame.center().y() - area.center().y()), 1) << frame.y() << " in " << area.height();
}

// The panes keep their design area whether the toolbar shows above them or not.
TEST_F(MainWindowTest, TheDesignSizeIsTheAreaUnderTheToolbar)
{
    for (const bool toolbar : {true, false}) {
        SCOPED_TRACE(toolbar);
        prefs()->setOVValue(QStringLiteral("toolbar_Hourmark"), toolbar);
        openWindow();
        EXPECT_EQ(OVModelEditorGlobals::ToolbarVisible(*window), toolbar);
        EXPECT_EQ(window->content()->size(), QSize(window->minimumWidth(), MainWindow::kDesignSize.height()));
        delete window.data();
    }
}

// The history is the program's: the window made again after a close offers what the first
// one recorded.
TEST_F(MainWindowTest, AReopenedWindowUndoesWhatTheClosedOneRecorded)
{
    tag(QStringLiteral("Email"));
    MainWindow& first = MainWindow::instance(programHistory);
    window = &first;
    settle();
    first.tagCanvas()->PerformUserAction(nullptr);
    EXPECT_FALSE(first.history().canUndo()) << "a nil action changes nothing";
    switchTag(QStringLiteral("Email"), true);
    ASSERT_TRUE(first.history().canUndo());
    answerSheet(CommonStrings::kClose());
    first.close();
    guitest::settle();
    EXPECT_EQ(MainWindow::existing(), nullptr);
    MainWindow& second = MainWindow::instance(programHistory);
    window = &second;
    EXPECT_EQ(&second.history(), programHistory.get());
    app.updateMenus();
    EXPECT_TRUE(item("EditUndo")->isEnabled());
    EXPECT_EQ(item("EditUndo")->caption(), QStringLiteral("Undo Change Tag State"));
}

// The note over today's list: the first-run help until a slice ended before today, and shown
// exactly while the list is empty.
TEST_F(MainWindowTest, TheNoteShowsExactlyWhileTheListIsEmpty)
{
    openWindow();
    QLabel& note = *window->reportsNote();
    EXPECT_EQ(note.text(), MainWindow::FirstTimeHelp());
    EXPECT_TRUE(note.isVisible());
    session->setTagStatus(tag(QStringLiteral("Email")), true);
    settle();
    EXPECT_EQ(list().listCount(), 1);
    EXPECT_FALSE(note.isVisible());
    session->StopActiveSlice();
    selectSlice(list().IDofRow(0));
    push("ListButtonCanvas1");
    EXPECT_EQ(list().listCount(), 0);
    EXPECT_TRUE(note.isVisible());
    delete window.data();

    // A slice that ended yesterday turns the note into the pointer to the Reports window.
    stoppedTaggedSlice();
    clock->advance(qint64(24) * 3600 * 1000);
    openWindow();
    EXPECT_EQ(window->reportsNote()->text(), MainWindow::LookInReportsWindow());
    EXPECT_TRUE(window->reportsNote()->isVisible()) << "yesterday's slice is not today's";
    delete window.data();

    // A window opening on a day with slices hides it at once.
    session->setTagStatus(tag(QStringLiteral("Email")), true);
    openWindow();
    EXPECT_EQ(list().listCount(), 1);
    EXPECT_FALSE(window->reportsNote()->isVisible());
}

// Midnight takes the day's rows away; with nothing running the list is then empty, and the
// note shows again.
TEST_F(MainWindowTest, TheNoteShowsAgainWhenMidnightEmptiesTheList)
{
    stoppedTaggedSlice();
    openWindow();
    QLabel& note = *window->reportsNote();
    ASSERT_EQ(list().listCount(), 1);
    EXPECT_FALSE(note.isVisible());
    clock->setWallClock(QDateTime(QDate(2026, 3, 2), QTime(23, 59, 50)));
    advanceSeconds(15);
    settle();
    EXPECT_EQ(list().listCount(), 0);
    EXPECT_TRUE(note.isVisible());
}

// A split the file refuses at midnight, with the window open, is told once, by the file and the
// cause; the retries that follow say nothing more until one lands.
TEST_F(MainWindowTest, AMidnightSplitTheFileRefusesIsToldOnce)
{
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "another program holds the file" : "the file refuses the write");
        TearDown();
        SetUp();
        boardTag(QStringLiteral("Email"), 10, 10);
        openWindow();
        // A click on the pill: the tag runs, and its pill stays selected, raised.
        auto& board = *window->tagCanvas();
        for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(15, 15), board.mapToGlobal(QPointF(15, 15)), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(&board, &event);
        }
        ASSERT_TRUE(session->isTracking());
        clock->setWallClock(QDateTime(QDate(2026, 3, 2), QTime(23, 59, 50)));
        advanceSeconds(3);
        std::optional<testsupport::HeldDataFile> holder;
        if (locked) {
            // Neither the split nor its retries wait for the file, however long the busy timeout.
            Models::Database()->connection()->setBusyTimeout(testsupport::HeldDataFile::kBusyTimeoutMs);
            holder.emplace(path);
        } else {
            fileExecute(QStringLiteral("create trigger refuse before insert on time_slices begin select "
                                       "raise(abort, 'disk full'); end"));
        }
        trackingtest::LogRecorder log;

        const qint64 taken = testsupport::HeldDataFile::msTaken([this] {
            advanceSeconds(15);
            // The error window comes in front of the main window, which turns its board off.
            QWidget front;
            front.show();
            guitest::activate(front);
            settle();
            advanceSeconds(15);
            settle();
        });

        EXPECT_EQ(log.messages.filter(QStringLiteral("could not be saved")).size(), 1)
            << log.messages.join(u'\n').toStdString();
        if (locked) {
            EXPECT_LT(taken, testsupport::HeldDataFile::kBusyTimeoutMs / 2);
        }
    }
}

// Typing while another program holds the data file (a backup, a shell in a transaction): the
// first save the file refuses is told, in the words of any change it refuses; the saves after
// it (each digit of a time, each pause of a note) neither wait for the file, however long the
// busy timeout, nor tell again, and what was typed stays in its field. A time the file has not
// taken keeps its editor open at Done (or Save); once the other program lets go, Done, or the
// editor's window closing by itself, puts it in the file.
TEST_F(MainWindowTest, TypingWhileAnotherProgramHoldsTheFileIsToldOnceAndSavedOnceItLetsGo)
{
    using testsupport::HeldDataFile;
    const auto timeField = [this](const char* name) -> OVTimeField& {
        return dynamic_cast<OVTimeField&>(control(name));
    };
    const auto notes = [this]() -> OVTextField& { return window->noteEditor()->notesInterface(); };
    // Email from 12:00 to 12:30, open in the editor of old slices.
    const auto oldSlice = [this] {
        clickPill(QStringLiteral("Email"));
        const int id = session->ActiveSlice()->id();
        advanceSeconds(1800);
        session->StopActiveSlice();
        clock->setWallClock(QDateTime(QDate(2026, 3, 2), QTime(13, 25, 3)));
        selectSlice(id);
        push("ListButtonCanvas3");
        return id;
    };
    // Email clicked at 13:25:03.
    const auto newSlice = [this] {
        clock->setWallClock(QDateTime(QDate(2026, 3, 2), QTime(13, 25, 3)));
        clickPill(QStringLiteral("Email"));
        return session->ActiveSlice()->id();
    };
    struct Road {
        const char* name;
        // Opens the slice and puts the keyboard where the user types; answers the slice.
        std::function<int()> open;
        // The keys whose save the file refuses first, then those typed after it.
        const char* first;
        const char* more;
        // What the field shows of the typing, and the file holds once it lets go.
        std::function<QString()> shown;
        const char* typed;
        std::function<QString(int id)> stored;
        const char* saved;
        // Whether Done waits for the file to take what was typed.
        bool doneWaits;
        // How the editing ends once the file lets go; none is Done.
        std::function<void()> end;
    };
    QList<Road> roads{
        {"a note",
         [&] {
             const int id = newSlice();
             notes().setFocus(Qt::MouseFocusReason);
             return id;
         },
         "a",
         "bc",
         [&] { return notes().text(); },
         "abc",
         [this](int id) {
             return fileColumn(
                        QStringLiteral("select notes from time_slice_notes where time_slice_id = %1").arg(id))
                 .value(0);
         },
         "abc",
         false,
         {}},
        {"a start's minutes",
         [&] {
             const int id = newSlice();
             timefieldtest::clickMinutes(timeField("startTime"));
             return id;
         },
         "1",
         "8",
         [&] { return timeField("startTime").timefield->text(); },
         "13:18",
         [this](int id) { return row(id).start; },
         "2026-03-02 13:18:00",
         true,
         {}},
        {"an old slice's end minutes",
         [&] {
             const int id = oldSlice();
             timefieldtest::clickMinutes(timeField("stopTime"));
             return id;
         },
         "4",
         "5",
         [&] { return timeField("stopTime").timefield->text(); },
         "12:45",
         [this](int id) { return row(id).stop; },
         "2026-03-02 12:45:00",
         true,
         {}},
    };
    Road leftToClose = roads[1];
    leftToClose.name = "a start's minutes, the window left to close by itself";
    leftToClose.end = [this] { advanceSeconds(31); };
    roads.append(leftToClose);
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        TearDown();
        SetUp();
        clock->setWallClock(QDateTime(QDate(2026, 3, 2), QTime(12, 0)));
        boardTag(QStringLiteral("Email"), 10, 10);
        openWindow();
        const int id = road.open();
        const auto type = [this](const char* keys) {
            for (const char* key = keys; *key; ++key)
                QTest::keyClick(window->windowHandle(), *key);
            settle();
        };
        trackingtest::LogRecorder log;
        const auto told = [&log] { return log.messages.filter(QStringLiteral("could not be saved")).size(); };
        // The first save waits as long as the lock allows, here not at all.
        Models::Database()->connection()->setBusyTimeout(0);
        HeldDataFile holder(path);
        type(road.first);
        ASSERT_EQ(told(), 1) << log.messages.join(u'\n').toStdString();

        Models::Database()->connection()->setBusyTimeout(HeldDataFile::kBusyTimeoutMs);
        const qint64 taken = HeldDataFile::msTaken([&] {
            type(road.more);
            advanceSeconds(1); // the typing pause
            settle();
        });
        EXPECT_LT(taken, HeldDataFile::kBusyTimeoutMs / 2);
        EXPECT_EQ(told(), 1) << log.messages.join(u'\n').toStdString();
        EXPECT_TRUE(app.unhandled.isEmpty()) << app.unhandled.join(u'\n').toStdString();
        EXPECT_TRUE(road.shown().startsWith(QLatin1String(road.typed))) << road.shown().toStdString();

        if (road.doneWaits) {
            push("donebutton");
            EXPECT_TRUE(session->ActiveSliceIsEditable());
            EXPECT_TRUE(road.shown().startsWith(QLatin1String(road.typed))) << road.shown().toStdString();
        }

        holder.letGo();
        if (road.end)
            road.end();
        else
            push("donebutton");
        EXPECT_FALSE(session->ActiveSliceIsEditable());
        EXPECT_EQ(road.stored(id), QLatin1String(road.saved));
        EXPECT_EQ(told(), 1);
    }
}

// A pill selected on the board stores its raise as the keyboard leaves the board, which the user
// did not ask for: a click into a field while another program holds the data file stands still
// for no lock, however long the busy timeout, and the refusal of the raise and of what is typed
// next is told once. The raise stays owed and is stored as the board closes once the file lets
// go. For the note and a new slice's start.
TEST_F(MainWindowTest, AClickIntoAFieldWithAPillSelectedNeitherWaitsForAnotherProgramsLockNorTellsTwice)
{
    using testsupport::HeldDataFile;
    struct Road {
        const char* name;
        std::function<void()> clickIntoTheField;
        const char* keys;
    };
    const Road roads[] = {
        {"the note",
         [this] {
             timefieldtest::clickThroughTheWindow(*window->noteEditor()->notesInterface().viewport(), {5, 5});
         },
         "ab"},
        {"a start's minutes",
         [this] {
             auto& start = dynamic_cast<OVTimeField&>(control("startTime"));
             timefieldtest::clickThroughTheWindow(*start.timefield, timefieldtest::minutesIn(start));
         },
         "18"},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        TearDown();
        SetUp();
        clock->setWallClock(QDateTime(QDate(2026, 3, 2), QTime(13, 25, 3)));
        boardTag(QStringLiteral("Email"), 10, 10);
        boardTag(QStringLiteral("Meetings"), 10, 60);
        openWindow();
        const auto emailLayer = [this] {
            return fileColumn(QStringLiteral("select v.z from view_items v join tags t on t.id = v.tag_id "
                                             "where t.label = 'Email'"));
        };
        const QStringList stored = emailLayer();
        clickPill(QStringLiteral("Email")); // raised over Meetings, and selected
        trackingtest::LogRecorder log;
        const auto told = [&log] { return log.messages.filter(QStringLiteral("could not be saved")).size(); };
        Models::Database()->connection()->setBusyTimeout(HeldDataFile::kBusyTimeoutMs);
        HeldDataFile holder(path);

        const qint64 taken = HeldDataFile::msTaken([&] {
            road.clickIntoTheField();
            settle();
            for (const char* key = road.keys; *key; ++key)
                QTest::keyClick(QGuiApplication::focusWindow(), *key);
            settle();
            advanceSeconds(1); // the typing pause
            settle();
        });

        EXPECT_LT(taken, HeldDataFile::kBusyTimeoutMs / 2);
        EXPECT_EQ(told(), 1) << log.messages.join(u'\n').toStdString();
        EXPECT_EQ(emailLayer(), stored) << "refused";
        holder.letGo();
        delete window.data();
        settle();
        EXPECT_NE(emailLayer(), stored) << "stored as the board closes";
        EXPECT_EQ(told(), 1);
    }
}

namespace {

// The program's own application object, whose help service the window calls.
class MainWindowHelpTest : public sessiontest::SessionTest {
protected:
    void TearDown() override
    {
        delete window.data();
        guitest::settle();
        sessiontest::SessionTest::TearDown();
    }
    App app;
    QPointer<MainWindow> window;
};

} // namespace

TEST_F(MainWindowHelpTest, HelpWithThisWindowOpensTheMainWindowsPage)
{
    QStringList pages;
    app.services().openHelpPage = [&pages](const QString& title) { pages << title; };
    window = new MainWindow(std::make_shared<OVUserActionHistory>());
    window->show();
    QApplication::processEvents();
    EXPECT_TRUE(window->handleMenuCommand(QStringLiteral("HelpWithWindowMenu")));
    EXPECT_EQ(pages, QStringList{QStringLiteral("Getting Started - Main Window")});
}

// The main window is asked last: another window that keeps the quit from happening leaves
// the slice running and the question unasked.
TEST_F(MainWindowTest, AQuitRefusedByAnotherWindowLeavesTheSliceRunning)
{
    session->setTagStatus(tag(QStringLiteral("Email")), true);
    const int id = session->ActiveSlice()->id();
    QStringList log;
    guitest::ProbeWindow other(log, QStringLiteral("Other"));
    other.refuseClose = true;
    other.show();
    openWindow();
    ASSERT_EQ(app.frontWindow(), window.data());
    answerSheet(CommonStrings::kClose());
    EXPECT_FALSE(app.quit());
    EXPECT_TRUE(askedMessages.isEmpty());
    EXPECT_TRUE(window->isOpen());
    ASSERT_NE(session->ActiveSlice(), nullptr);
    EXPECT_EQ(session->ActiveSlice()->id(), id);

    other.refuseClose = false;
    EXPECT_TRUE(app.quit());
    EXPECT_EQ(askedMessages.size(), 1);
    EXPECT_EQ(session->ActiveSlice(), nullptr);
    EXPECT_EQ(row(id).stop, sessiontest::sqlTime(now()));
}

namespace {

// Counts the widgets made inside the watched widget.
class WidgetsMade final : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent*>(event)->child()->isWidgetType())
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// A window deleted while it shows, never closed, takes the focus from its notes field while Qt
// takes it down: the field put its cue text back then, a widget made inside the window's own
// destructor, which could crash. Its controls let that focus change pass.
TEST_F(MainWindowTest, DeletedWhileItShowsItMakesNoWidgetOnTheWayOut)
{
    session->setTagStatus(tag(QStringLiteral("Email")), true);
    openWindow();
    OVTextField& notes = window->noteEditor()->notesInterface();
    notes.setFocus(Qt::OtherFocusReason);
    settle();
    ASSERT_EQ(QApplication::focusWidget(), &notes);
    ASSERT_TRUE(notes.document()->isEmpty());

    WidgetsMade made;
    notes.viewport()->installEventFilter(&made);
    delete window.data();
    EXPECT_EQ(made.count, 0);
}
