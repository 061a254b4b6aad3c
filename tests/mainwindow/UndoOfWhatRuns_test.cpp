// The undo of what runs acts now, as the clicks that take it back would act then: after a
// minute, hours, the midnight split, a sleep, an interruption, a past slice opened or a stop,
// it never deletes a second tracked meanwhile, never counts one twice and never lets a stopped
// slice run again. Each road is driven on the real main window and read back from the file
// after every step.
#include "MainWindowFixture.h"
#include "TrackedTime.h"
#include "support/LocalZone.h"
#include "tracking/HMSleepMonitor.h"

#include <QMouseEvent>
#include <functional>

using namespace mainwindowtest;

namespace {

class UndoOfWhatRunsTest : public MainWindowTest {
public:
    using MainWindowTest::advanceSeconds;
    using MainWindowTest::choose;
    using MainWindowTest::push;
    using MainWindowTest::session;
    using MainWindowTest::tag;
    using sessiontest::SessionTest::clock;
    using sessiontest::SessionTest::storedSlice;

    void SetUp() override
    {
        zone.emplace("UTC");
        MainWindowTest::SetUp();
        const QStringList labels{QStringLiteral("Meetings"), QStringLiteral("Email"),
                                 QStringLiteral("Interruption")};
        for (int i = 0; i < labels.size(); ++i)
            boardTag(labels[i], 10 + 140 * (i % 2), 10 + 50 * (i / 2));
        openWindow();
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        zone.reset();
    }

    void at(const char* wall)
    {
        const QDateTime when =
            QDateTime::fromString(QString::fromLatin1(wall), QStringLiteral("dd HH:mm:ss"));
        const QDateTime target(QDate(2026, 3, when.date().day()), when.time());
        clock->advance(now().msecsTo(target));
        settle();
    }
    void click(const char* label)
    {
        auto& board = *window->tagCanvas();
        const auto item = board.TagViewItem(tag(QString::fromLatin1(label)));
        const QPointF point(item->x() + 5, item->y() + 5);
        for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, point, board.mapToGlobal(point), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(&board, &event);
        }
        settle();
    }
    void removeRow(int id)
    {
        selectSlice(id);
        push("ListButtonCanvas1");
        settle();
    }
    void undo() { EXPECT_TRUE(choose("EditUndo")); }
    void expectUndo(const char* caption)
    {
        app.updateMenus();
        EXPECT_EQ(item("EditUndo")->caption(), QStringLiteral("Undo ") + QString::fromLatin1(caption));
    }
    void redo() { EXPECT_TRUE(choose("EditRedo")); }
    void typeNote(const QString& text)
    {
        auto& notes = window->noteEditor()->notesInterface();
        notes.setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(&notes, text);
        advanceSeconds(2);
        window->tagCanvas()->setFocus(Qt::OtherFocusReason);
        settle();
    }
    int activeID() const { return session->ActiveSlice() ? session->ActiveSlice()->id() : -1; }

    // Every slice as "day hh:mm:ss-day hh:mm:ss tags \"note\"", a running one ending in "runs".
    QStringList rows() const
    {
        QStringList shown;
        const auto time = [](qint64 seconds) { return trackedtime::textOf(seconds).mid(8); };
        for (const trackedtime::Slice& slice : trackedtime::readSlices(path)) {
            QString line = time(slice.start) + QLatin1Char('-') +
                           (slice.stop ? time(*slice.stop) : QStringLiteral("runs")) + QLatin1Char(' ') +
                           slice.tags.join(QLatin1Char(','));
            if (!slice.notes.isEmpty())
                line += QStringLiteral(" \"%1\"").arg(slice.notes);
            shown << line;
        }
        return shown;
    }
    QString broken() const
    {
        return trackedtime::brokenRule(path, *session,
                                       HMTimeSliceRecord::wholeSeconds(now()).toSecsSinceEpoch());
    }

    std::optional<testsupport::LocalZone> zone;
};

struct UndoRoad {
    const char* name;
    std::function<void(UndoOfWhatRunsTest&)> walk;
    QStringList rows;
    // What runs at the end: its id, or -1.
    int runs = -1;
};

std::ostream& operator<<(std::ostream& out, const UndoRoad& road)
{
    return out << road.name;
}

QList<UndoRoad> undoRoads()
{
    using T = UndoOfWhatRunsTest;
    return {
        {"EmailOnThenUndoneAfterItsWindow",
         [](T& t) {
             t.click("Email");
             t.at("02 09:00:45");
             t.undo();
             t.at("02 09:01:30");
         },
         {"02 09:00:00-02 09:00:45 Email"}},
        {"TheEveningSurvivesTheSplitAndTwoUndos",
         [](T& t) {
             t.at("02 20:00:00");
             t.click("Email");
             t.at("02 20:01:00");
             t.push("ListButtonCanvas2");
             t.click("Meetings");
             t.at("03 00:10:00");
             t.undo();
             t.undo();
         },
         {"02 20:00:00-02 20:01:00 Email", "02 20:01:00-02 23:59:59 Meetings",
          "03 00:00:00-03 00:10:00 Meetings", "03 00:10:00-runs Email"},
         4},
        {"ASwitchAfterTheWindowUndoneAfterTheSplit",
         [](T& t) {
             t.at("02 20:00:00");
             t.click("Email");
             t.at("02 20:01:00");
             t.click("Meetings");
             t.at("03 00:10:00");
             t.undo();
         },
         {"02 20:00:00-02 20:01:00 Email", "02 20:01:00-02 23:59:59 Email,Meetings",
          "03 00:00:00-03 00:10:00 Email,Meetings", "03 00:10:00-runs Email"},
         4},
        {"ANewSliceUndoneAfterAnInterruptionAndItsFinish",
         [](T& t) {
             t.click("Email");
             t.at("02 09:01:00");
             t.push("ListButtonCanvas2");
             t.click("Meetings");
             t.at("02 11:00:00");
             t.session->StartInterruption();
             t.at("02 11:10:00");
             t.session->FinishInterruption();
             t.at("02 11:20:00");
             t.undo();
             t.undo();
         },
         {"02 09:00:00-02 09:01:00 Email", "02 09:01:00-02 11:00:00 Meetings",
          "02 11:00:00-02 11:10:00 Interruption", "02 11:10:00-02 11:20:00 Meetings",
          "02 11:20:00-runs Email"},
         5},
        {"ASwitchUndoneWhileAPastSliceIsOpen",
         [](T& t) {
             t.click("Email");
             t.at("02 09:01:00");
             t.session->StopActiveSlice();
             t.at("02 09:02:00");
             t.click("Meetings");
             t.at("02 11:00:00");
             t.session->EditSlice(T::storedSlice(1)); // asks, and stops the running slice
             t.undo();
             EXPECT_TRUE(t.choose("FileSave"));
             t.undo();
         },
         {"02 09:00:00-02 09:01:00 Email", "02 09:02:00-02 11:00:00 Meetings"}},
        {"AStopUndoneThenRedoneTwoHoursLater",
         [](T& t) {
             t.click("Email");
             t.at("02 09:01:00");
             t.removeRow(1);
             t.undo();
             t.at("02 11:01:00");
             t.redo();
         },
         {"02 09:00:00-02 09:01:00 Email", "02 09:01:00-02 11:01:00 Email"}},
        {"AStopAndANewSliceWithANoteUndone",
         [](T& t) {
             t.click("Email");
             t.at("02 09:00:31");
             t.removeRow(1);
             t.push("ListButtonCanvas2");
             t.typeNote(QStringLiteral("draft"));
             t.at("02 09:01:33");
             t.undo();
             t.undo();
             t.at("02 09:02:00");
             t.session->StopTracking();
         },
         {"02 09:00:00-02 09:00:31 Email", "02 09:00:31-02 09:01:33  \"draft\"",
          "02 09:01:33-02 09:02:00 Email"}},
        {"ASwitchUndoneAfterASleepStoppedTheSlice",
         [](T& t) {
             t.click("Email");
             t.at("02 09:01:00");
             t.click("Meetings");
             t.at("02 10:00:00");
             t.session->SleepMonitor().prepareForSleep(true);
             t.at("02 11:00:00");
             t.session->SleepMonitor().prepareForSleep(false);
             t.undo();
         },
         {"02 09:00:00-02 09:01:00 Email", "02 09:01:00-02 10:00:00 Email,Meetings"}},
        {"AStopUndoneTheNextMorning",
         [](T& t) {
             t.click("Email");
             t.at("02 17:00:00");
             t.removeRow(1);
             t.at("03 08:00:00");
             t.undo();
         },
         {"02 09:00:00-02 17:00:00 Email", "03 08:00:00-runs Email"},
         2},
        {"ARemovalRedoneWhileTheSliceIsOpenInTheEditor",
         [](T& t) {
             t.click("Email");
             t.at("02 09:01:00");
             t.session->StopActiveSlice();
             t.removeRow(1);
             t.undo();
             t.session->EditSlice(T::storedSlice(1));
             t.redo();
             EXPECT_FALSE(t.session->ActiveSliceIsOld());
             t.click("Meetings");
             t.at("02 09:05:00");
             t.choose("FileSave");
             t.session->StopTracking();
         },
         {"02 09:01:00-02 09:05:00 Meetings"}},
        {"TheRunningSliceRemovedInItsWindowAndUndone",
         [](T& t) {
             t.click("Email");
             t.at("02 09:00:10");
             t.removeRow(1);
             t.expectUndo("Remove Time Slice");
             t.at("02 09:00:20");
             t.undo();
         },
         {"02 09:00:20-runs Email"},
         2},
        {"ChangesOfARunningSliceCancelledThenUndone",
         [](T& t) {
             t.click("Email");
             t.at("02 09:01:00");
             EXPECT_TRUE(t.choose("EditSlice"));
             t.click("Meetings");
             t.removeRow(1);
             t.expectUndo("Cancel Time Slice Changes");
             t.at("02 09:02:00");
             t.undo();
         },
         {"02 09:00:00-02 09:02:00 Email", "02 09:02:00-runs Email,Meetings"},
         2},
        {"ANewSliceWithANoteRemovedInItsWindowThenUndone",
         [](T& t) {
             t.click("Email");
             t.typeNote(QStringLiteral("draft"));
             t.at("02 09:00:10");
             t.removeRow(1);
             // Its tags went, its note stays: what was removed is the changes, not the slice.
             t.expectUndo("Cancel Time Slice Changes");
             t.undo();
         },
         {"02 09:00:00-02 09:00:10  \"draft\"", "02 09:00:10-runs Email"},
         2},
        {"ANewSliceUndoneWhileAPastSliceIsOpenWaitsForItsSave",
         [](T& t) {
             t.click("Email");
             t.at("02 09:01:00");
             t.push("ListButtonCanvas2");
             t.at("02 09:02:00");
             t.session->EditSlice(T::storedSlice(1));
             EXPECT_THROW(t.choose("EditUndo"), OVNotNow);
             t.expectUndo("New Time Slice");
             EXPECT_TRUE(t.choose("FileSave"));
             t.undo();
         },
         {"02 09:00:00-02 09:01:00 Email", "02 09:02:00-runs Email"},
         3},
        {"AnInterruptionWithANoteCancelled",
         [](T& t) {
             t.click("Email");
             t.push("donebutton");
             t.at("02 09:00:06");
             t.session->StartInterruption();
             t.typeNote(QStringLiteral("phone call from the bank"));
             t.at("02 09:00:48");
             t.push("cancelButton");
             t.at("02 09:00:58");
             t.choose("TagsOff");
             t.at("02 09:01:30");
         },
         {"02 09:00:00-02 09:00:58 Email", "02 09:00:06-02 09:00:06  \"phone call from the bank\""}},
    };
}

class UndoOfWhatRunsRoadTest : public UndoOfWhatRunsTest, public ::testing::WithParamInterface<UndoRoad> {};

} // namespace

TEST_P(UndoOfWhatRunsRoadTest, NoTrackedSecondIsLostOrCountedTwice)
{
    const UndoRoad& road = GetParam();
    road.walk(*this);
    settle();
    EXPECT_EQ(broken(), QString());
    EXPECT_EQ(rows(), road.rows);
    EXPECT_EQ(session->ActiveSliceIsOld() ? -1 : activeID(), road.runs);
}

INSTANTIATE_TEST_SUITE_P(MainWindow, UndoOfWhatRunsRoadTest, ::testing::ValuesIn(undoRoads()),
                         [](const ::testing::TestParamInfo<UndoRoad>& info) {
                             return std::string(info.param.name);
                         });
