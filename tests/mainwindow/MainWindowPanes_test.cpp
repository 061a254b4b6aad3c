#include "MainWindowFixture.h"
#include "controls/ListDragger.h"
#include "editors/OVTimeField.h"
#include "mainwindow/ActiveSliceEditor.h"
#include "platform/Window.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/OVFramework.h"
#include "support/ExpectedUnhandledExceptions.h"
#include "support/FileSizeLimit.h"
#include "tagboard/HMTagDragData.h"
#include "tracking/HMTimeSliceRecord.h"

#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <tuple>

using namespace mainwindowtest;

namespace {

class MainWindowPanesTest : public MainWindowTest {
protected:
    QStringList storedIDs() const
    {
        QStringList ids;
        for (const auto& slice : slices())
            ids << QString::number(slice.id);
        return ids;
    }
    bool enabled(const char* name) const { return control(name).isEnabled(); }
    // The window open on an interruption that began 45 s into an "Email" slice and has run
    // for a minute; answers the suspended slice's id.
    int openOnAnInterruption()
    {
        openWindow();
        session->setTagStatus(tag(QStringLiteral("Email")), true);
        const int suspended = session->ActiveSlice()->id();
        advanceSeconds(45);
        session->StartInterruption();
        advanceSeconds(60);
        return suspended;
    }
};

} // namespace

// Removing rows of today's list with the "remove" button: only the running slice is kept
// back for the session's cancel; everything else goes with its row, an old slice being
// edited too, once its editing has ended.
TEST_F(MainWindowPanesTest, RemovingRowsOfTodaysList)
{
    const int finished = stoppedTaggedSlice(QStringLiteral("Email"));
    openWindow();

    // A finished slice while another runs: gone at once, the running one untouched.
    session->setTagStatus(tag(QStringLiteral("Planning")), true);
    const int running = session->ActiveSlice()->id();
    selectSlice(finished);
    push("ListButtonCanvas1");
    EXPECT_EQ(storedIDs(), QStringList{QString::number(running)});
    EXPECT_EQ(listIDs(), QStringList{QString::number(running)});
    EXPECT_EQ(session->ActiveSlice()->id(), running);

    // The running slice inside its editable window: cancelled, and with it its row.
    selectSlice(running);
    push("ListButtonCanvas1");
    EXPECT_EQ(session->ActiveSlice(), nullptr);
    EXPECT_TRUE(storedIDs().isEmpty());
    EXPECT_TRUE(listIDs().isEmpty());

    // The running slice after its editable window: stopped now with its tags, its row stays.
    session->setTagStatus(tag(QStringLiteral("Email")), true);
    const int late = session->ActiveSlice()->id();
    advanceSeconds(45);
    selectSlice(late);
    push("ListButtonCanvas1");
    EXPECT_EQ(session->ActiveSlice(), nullptr);
    EXPECT_EQ(storedIDs(), QStringList{QString::number(late)});
    EXPECT_EQ(row(late).stop, sessiontest::sqlTime(now()));
    EXPECT_EQ(row(late).tags, QStringList{QStringLiteral("Email")});
    EXPECT_EQ(listIDs(), QStringList{QString::number(late)});

    // An old slice being edited: its editing ends first, then slice and row go; the session
    // is left holding nothing.
    session->EditSlice(storedSlice(late));
    ASSERT_TRUE(session->ActiveSliceIsOld());
    clearEvents();
    selectSlice(late);
    push("ListButtonCanvas1");
    EXPECT_EQ(session->ActiveSlice(), nullptr);
    EXPECT_FALSE(session->ActiveSliceIsOld());
    EXPECT_TRUE(events->names.contains(HMSession::kActiveSliceChanged));
    EXPECT_TRUE(storedIDs().isEmpty());
    EXPECT_TRUE(listIDs().isEmpty());
    // The session goes on normally afterwards.
    session->setTagStatus(tag(QStringLiteral("Email")), true);
    EXPECT_EQ(listIDs().size(), 1);
}

TEST_F(MainWindowPanesTest, TheAddButtonEndsWhatRunsAndStartsAnEmptySlice)
{
    openWindow();
    EXPECT_TRUE(enabled("ListButtonCanvas2"));
    EXPECT_FALSE(enabled("ListButtonCanvas1"));
    EXPECT_FALSE(enabled("ListButtonCanvas3"));

    // Nothing running: a new slice now, without tags.
    push("ListButtonCanvas2");
    ASSERT_NE(session->ActiveSlice(), nullptr);
    const int first = session->ActiveSlice()->id();
    EXPECT_TRUE(session->ActiveSliceIsEditable());
    EXPECT_EQ(listIDs(), QStringList{QString::number(first)});
    EXPECT_TRUE(enabled("ListButtonCanvas1")) << "the new row is selected";
    EXPECT_TRUE(enabled("ListButtonCanvas3"));

    // Twice in a row: the first slice, still empty, goes as at its window's close, and its
    // row with it.
    advanceSeconds(5);
    push("ListButtonCanvas2");
    const int second = session->ActiveSlice()->id();
    EXPECT_NE(second, first);
    EXPECT_EQ(row(first).id, -1);
    EXPECT_EQ(listIDs(), QStringList{QString::number(second)});

    // A tagged running slice ends now with its tags; the new one goes when its editable
    // window passes without a tag.
    session->setTagStatus(tag(QStringLiteral("Email")), true);
    advanceSeconds(5);
    push("ListButtonCanvas2");
    const int third = session->ActiveSlice()->id();
    EXPECT_EQ(row(second).tags, QStringList{QStringLiteral("Email")});
    EXPECT_EQ(row(second).stop, sessiontest::sqlTime(now()));
    advanceSeconds(31);
    EXPECT_EQ(session->ActiveSlice(), nullptr);
    EXPECT_EQ(row(third).id, -1);
    EXPECT_FALSE(listIDs().contains(QString::number(third)));

    // An old slice open for editing keeps its own stop time.
    const QString secondStop = row(second).stop;
    session->EditSlice(storedSlice(second));
    advanceSeconds(5);
    push("ListButtonCanvas2");
    EXPECT_FALSE(session->ActiveSliceIsOld());
    EXPECT_EQ(row(second).stop, secondStop);
    EXPECT_NE(session->ActiveSlice()->id(), second);
}

// "+" starts a slice without tags: the board shows no tag on, as the file holds none, also
// once the empty slice is dropped, and the next click on the pill switches its tag on.
TEST_F(MainWindowPanesTest, AfterTheAddButtonTheBoardShowsTheTagsOfTheNewSlice)
{
    const QColor off(0xBAE2F5);
    const QColor on(0x3F7CF0);
    OVFramework& framework = DesktopAppGlobals::framework();
    const auto kept = framework.settingsModel(false);
    const auto restore = qScopeGuard([&] { framework.setSettingsModel(kept); });
    const auto settings = std::make_shared<OVModel>();
    framework.setSettingsModel(settings);
    settings->setOVValue(QStringLiteral("TagColorOff"), quint32(off.rgb() & 0xFFFFFF));
    settings->setOVValue(QStringLiteral("TagColorOn"), quint32(on.rgb() & 0xFFFFFF));
    const auto email = boardTag(QStringLiteral("Email"), 40, 30);
    openWindow();
    HMTagCanvas& board = *window->tagCanvas();
    const auto pill = [&] {
        const auto item = board.TagViewItem(email);
        return QRect(QPoint(item->x(), item->y()), item->Pic()->size());
    };
    const auto colour = [&] {
        return QColor(board.grab().toImage().pixel(pill().center().x(), pill().top() + 3));
    };
    const auto click = [&] {
        QTest::mouseClick(&board, Qt::LeftButton, Qt::NoModifier, pill().topLeft() + QPoint(5, 5));
        settle();
    };
    ASSERT_EQ(colour(), off);

    click();
    const int first = session->ActiveSlice()->id();
    ASSERT_EQ(colour(), on);
    EXPECT_TRUE(choose("EditSlice")) << "Done Editing";
    ASSERT_FALSE(session->ActiveSliceIsEditable());
    advanceSeconds(5);

    push("ListButtonCanvas2");
    const int added = session->ActiveSlice()->id();
    EXPECT_EQ(row(first).stop, sessiontest::sqlTime(now()));
    EXPECT_EQ(row(first).tags, QStringList{QStringLiteral("Email")});
    EXPECT_TRUE(row(added).tags.isEmpty());
    EXPECT_EQ(colour(), off);

    advanceSeconds(31);
    ASSERT_EQ(session->ActiveSlice(), nullptr);
    EXPECT_EQ(row(added).id, -1);
    EXPECT_EQ(colour(), off);

    click();
    ASSERT_NE(session->ActiveSlice(), nullptr);
    EXPECT_EQ(row(session->ActiveSlice()->id()).tags, QStringList{QStringLiteral("Email")});
    EXPECT_EQ(colour(), on);
}

// The list is 93 plus the grip's width: 193 to 393 wide, the right column beside it. The
// window widens rather than squeeze the right column below what the slice editor needs.
TEST_F(MainWindowPanesTest, TheGripHoldsTheListBetween193And393AndComesBackWhereItWasLeft)
{
    // A screen that holds the window at its widest below.
    const guitest::ScreensForTest screens({{QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 800)}});
    openWindow();
    ListDragger& grip = *window->listDragger();
    EXPECT_EQ(list().width(), 193) << "no stored width opens at the minimum";
    EXPECT_EQ(window->tagCanvas()->x(), 193);
    EXPECT_EQ(window->noteEditor()->x(), 193);
    const int boardWidth = window->tagCanvas()->width();
    const int editorNeeds = dynamic_cast<ActiveSliceEditor&>(control("ActiveSliceEditor1")).neededWidth();
    for (const auto& [wanted, listWidth] : {std::pair{50, 193}, {500, 393}, {150, 243}}) {
        grip.setWidth(wanted);
        EXPECT_EQ(list().width(), listWidth) << wanted;
        EXPECT_EQ(window->tagCanvas()->x(), listWidth);
        EXPECT_EQ(window->noteEditor()->x(), listWidth);
        EXPECT_EQ(window->tagCanvas()->geometry().right(), window->content()->width() - 1) << wanted;
        EXPECT_GE(window->tagCanvas()->width(), boardWidth) << "the right column keeps its room";
        EXPECT_EQ(window->minimumWidth(), std::max(MainWindow::kDesignSize.width(), listWidth + editorNeeds))
            << wanted;
    }
    const int widened = window->content()->width() - 1;

    // A drag stores the width on release; the next window opens there.
    const QPoint grab(grip.width() - 3, 10);
    QMouseEvent press(QEvent::MouseButtonPress, grab, grip.mapToGlobal(grab), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&grip, &press);
    const QPoint to(grab.x() + 40, 10);
    QMouseEvent move(QEvent::MouseMove, to, grip.mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&grip, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, grip.mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&grip, &release);
    EXPECT_EQ(list().width(), 283);
    EXPECT_EQ(prefs()->OVValue(QStringLiteral("ReportsListDragger1-width")).toInt(), 190);
    window->close();
    guitest::settle();
    openWindow();
    EXPECT_EQ(list().width(), 283);
    EXPECT_EQ(window->tagCanvas()->x(), 283);
    EXPECT_EQ(window->tagCanvas()->geometry().right(), widened)
        << "the window reopens as wide as it was left";
    EXPECT_EQ(window->minimumWidth(), 283 + editorNeeds) << "the editor placed before the window showed";
}

TEST_F(MainWindowPanesTest, WhileInactiveTheBoardTheListItsButtonsAndTheToolbarAreOff)
{
    openWindow();
    push("ListButtonCanvas2");
    platform::Window other;
    other.resize(200, 100);
    other.show();
    guitest::activate(other);
    EXPECT_FALSE(window->isActiveWindow());
    // "add" is bound to no list: a press on it activates the window first anyway.
    for (const char* name :
         {"HMTagCanvas1", "TimeList", "ListButtonCanvas1", "ListButtonCanvas3", "CustomMainToolbar1"})
        EXPECT_FALSE(enabled(name)) << name;
    guitest::activate(*window);
    for (const char* name :
         {"HMTagCanvas1", "TimeList", "ListButtonCanvas1", "ListButtonCanvas3", "CustomMainToolbar1"})
        EXPECT_TRUE(enabled(name)) << name;
}

// Whatever "NotesHeight" holds, the pane stays inside the window below the board, its pull
// tab reachable, and the board keeps a height.
TEST_F(MainWindowPanesTest, NoStoredNotesHeightBreaksTheLayout)
{
    struct Case {
        QVariant stored;
        int expected; // -1: held to the drag's maximum
    };
    const Case cases[] = {{QVariant(), 27}, {0, 27},      {-40, 27},
                          {60, 60},         {100000, -1}, {QStringLiteral("abc"), 27}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        session->StopActiveSlice();
        prefs()->setOVValue(QStringLiteral("NotesHeight"), c.stored);
        openWindow();
        session->setTagStatus(tag(QStringLiteral("Email")), true);
        settle();
        const NoteEditor& notes = *window->noteEditor();
        const int maximum = window->NoteEditor1_MaximumHeight();
        EXPECT_EQ(notes.height(), c.expected < 0 ? maximum : c.expected);
        EXPECT_LE(notes.height(), maximum);
        EXPECT_GT(notes.y(), window->tagCanvas()->y());
        EXPECT_EQ(window->tagCanvas()->height(), notes.EffectiveTop() - window->tagCanvas()->y() - 1);
        EXPECT_GT(window->tagCanvas()->height(), 100);
        delete window.data();
    }
}

TEST_F(MainWindowPanesTest, ATagDragOverTheWindowBringsItToTheFront)
{
    openWindow();
    platform::Window other;
    other.resize(200, 100);
    other.show();
    guitest::activate(other);
    ASSERT_EQ(app.frontWindow(), &other);
    QMimeData plain;
    plain.setText(QStringLiteral("12"));
    QDragEnterEvent ignored(QPoint(20, 200), Qt::CopyAction, &plain, Qt::LeftButton, {});
    QApplication::sendEvent(window.data(), &ignored);
    EXPECT_EQ(app.frontWindow(), &other);
    QMimeData tags;
    tags.setData(HMTagDragData::mimeType(), "12");
    QDragEnterEvent drag(QPoint(20, 200), Qt::CopyAction, &tags, Qt::LeftButton, {});
    QApplication::sendEvent(window.data(), &drag);
    QApplication::processEvents();
    EXPECT_EQ(app.frontWindow(), window.data());
    EXPECT_FALSE(drag.isAccepted()) << "the window takes no drop of its own";
}

// The worked examples: the editor on the bottom edge, the notes pane on the editor, the board
// one pixel above the pane's effective top.
TEST_F(MainWindowPanesTest, TheRightColumnStacksOnTheEditor)
{
    openWindow();
    setContentHeight(317);
    const QWidget& editor = control("ActiveSliceEditor1");
    const NoteEditor& notes = *window->noteEditor();
    const HMTagCanvas& board = *window->tagCanvas();
    EXPECT_EQ(board.y(), -1);
    EXPECT_EQ(editor.y(), 295) << "collapsed without a slice";

    session->setTagStatus(tag(QStringLiteral("Email")), true);
    settle();
    EXPECT_EQ(editor.y(), 262);
    EXPECT_EQ(notes.y(), 235);
    EXPECT_EQ(notes.EffectiveTop(), 245);
    EXPECT_EQ(board.height(), 245);

    advanceSeconds(31);
    settle();
    EXPECT_EQ(editor.y(), 295);
    EXPECT_EQ(notes.y(), 268);
    EXPECT_EQ(notes.EffectiveTop(), 295);
    EXPECT_EQ(board.height(), 295);

    // The list's foot and the board's right edge follow the content area too.
    EXPECT_EQ(control("ListButtonCanvas2").y(), 317 - 32) << "the list's buttons end on the lower edge";
    EXPECT_EQ(control("ReportsListDragger1").y(), 317 - 32);
    EXPECT_EQ(board.geometry().right(), window->content()->width() - 1);

    setContentHeight(354);
    EXPECT_TRUE(choose("EditSlice"));
    settle();
    EXPECT_EQ(editor.y(), 299);
    EXPECT_EQ(window->NoteEditor1_MaximumHeight(), 100);
    EXPECT_EQ(notes.y() + notes.height(), 299);
    EXPECT_EQ(board.height(), notes.EffectiveTop());
}

// The interruption's own row removed: the interruption is cancelled, as by its Cancel button,
// and the slice it suspended runs on. Cancelling only the interruption's slice left the
// session interrupted with nothing running, and the next tag click began a slice that was
// taken for the interruption and never closed.
TEST_F(MainWindowPanesTest, RemovingTheInterruptionsRowLetsTheSuspendedSliceRunOn)
{
    const int suspended = openOnAnInterruption();
    const int interruption = session->ActiveSlice()->id();
    ASSERT_NE(interruption, suspended);
    selectSlice(interruption);
    push("ListButtonCanvas1");

    EXPECT_FALSE(session->isInterrupted());
    ASSERT_NE(session->ActiveSlice(), nullptr);
    EXPECT_EQ(session->ActiveSlice()->id(), suspended);
    EXPECT_EQ(storedIDs(), QStringList{QString::number(suspended)});
    EXPECT_EQ(row(suspended).stop, QStringLiteral("NULL"));
    EXPECT_EQ(listIDs(), QStringList{QString::number(suspended)});
    // The next switch is an ordinary one: its slice closes after its 30 seconds.
    session->setTagStatus(tag(QStringLiteral("Calls")), true);
    advanceSeconds(31);
    EXPECT_FALSE(session->ActiveSliceIsEditable());
    EXPECT_FALSE(session->isInterrupted());
}

// "add" during an interruption on a full disk: the stop of the interruption's slice and the
// new slice are one action, so the refusal takes back both, and the interruption runs on as
// before. (Done as two, it left the interruption with no slice running.) Closing the window
// (or quitting) still ends it and stops the suspended slice.
TEST_F(MainWindowPanesTest, AnAddTheFileRefusesDuringAnInterruptionLeavesItRunning)
{
    const int suspended = openOnAnInterruption();
    const int interruption = session->ActiveSlice()->id();
    {
        // Room for the stop's pages, none for the new slice's.
        const QFileInfo wal(path + QStringLiteral("-wal"));
        const testsupport::FileSizeLimit full(rlim_t(wal.size() + 2 * 4120));
        ASSERT_TRUE(full.applied());
        const testsupport::ExpectedUnhandledExceptions expected;
        push("ListButtonCanvas2");
    }
    ASSERT_NE(session->ActiveSlice(), nullptr);
    EXPECT_EQ(session->ActiveSlice()->id(), interruption);
    EXPECT_EQ(row(interruption).stop, QStringLiteral("NULL"));
    ASSERT_TRUE(session->isInterrupted());

    EXPECT_TRUE(window->close());
    EXPECT_FALSE(session->isInterrupted());
    EXPECT_EQ(row(suspended).stop, sessiontest::sqlTime(now().addSecs(-60)))
        << "the suspended slice ends where the interruption began";
}

namespace {

class EditorClicksTest : public MainWindowPanesTest {
public:
    using MainWindowPanesTest::advanceSeconds;
    using MainWindowPanesTest::openOnAnInterruption;
    using MainWindowPanesTest::row;
    using MainWindowPanesTest::session;
    using MainWindowPanesTest::tag;

    // A click where the control shows, as the window system hands it to the window: it goes
    // to whatever lies at that point.
    void clickOn(const QString& name)
    {
        QWidget& target = editorControl(name);
        ASSERT_TRUE(target.isVisible()) << name.toStdString();
        const QPoint at = target.mapTo(window.data(), target.rect().center());
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        settle();
    }
    // A button of the editor by its name, or a time field's arrow: "startTime+", "stopTime-".
    QWidget& editorControl(const QString& name) const
    {
        if (name.endsWith(QLatin1Char('+')) || name.endsWith(QLatin1Char('-'))) {
            auto& field = dynamic_cast<OVTimeField&>(control(qPrintable(name.chopped(1))));
            return name.endsWith(QLatin1Char('+')) ? *field.upArrow() : *field.downArrow();
        }
        return control(qPrintable(name));
    }
    QString startOf(int id) const { return row(id).start.mid(11); }
    QString stopOf(int id) const { return row(id).stop.mid(11); }

    // An Email slice in its editable window, begun 5 s ago at 09:00; answers its id.
    int openOnARunningSlice()
    {
        openWindow();
        session->setTagStatus(tag(QStringLiteral("Email")), true);
        advanceSeconds(5);
        return session->ActiveSlice()->id();
    }
    // An Email slice from 09:00 to 10:00 opened in the editor; answers its id.
    int openOnAPastSlice()
    {
        openWindow();
        session->setTagStatus(tag(QStringLiteral("Email")), true);
        const int id = session->ActiveSlice()->id();
        advanceSeconds(3600);
        session->StopActiveSlice();
        advanceSeconds(300);
        session->EditSlice(storedSlice(id));
        settle();
        return id;
    }
};

// One state of the editor, the controls clicked in it and what the file or the session shows
// then.
struct EditorClicks {
    const char* name;
    std::function<int(EditorClicksTest&)> open;
    QStringList clicks;
    std::function<void(EditorClicksTest&, int slice)> check;
};

std::ostream& operator<<(std::ostream& out, const EditorClicks& c)
{
    return out << c.name;
}

// Two steps down and one up: a minute earlier, whichever arrow would take no click.
const QStringList kStartDownDownUp{"startTime-", "startTime-", "startTime+"};

const EditorClicks kEditorClicks[] = {
    {"RunningStartArrows", [](EditorClicksTest& t) { return t.openOnARunningSlice(); }, kStartDownDownUp,
     [](EditorClicksTest& t, int slice) { EXPECT_EQ(t.startOf(slice), QStringLiteral("08:59:00")); }},
    {"RunningDone",
     [](EditorClicksTest& t) { return t.openOnARunningSlice(); },
     {"donebutton"},
     [](EditorClicksTest& t, int slice) {
         EXPECT_EQ(t.session->ActiveSlice()->id(), slice);
         EXPECT_FALSE(t.session->ActiveSliceIsEditable());
     }},
    {"RunningCancel",
     [](EditorClicksTest& t) { return t.openOnARunningSlice(); },
     {"cancelButton"},
     [](EditorClicksTest& t, int slice) {
         EXPECT_EQ(t.session->ActiveSlice(), nullptr);
         EXPECT_EQ(t.row(slice).id, -1);
     }},
    {"InterruptionStartArrows",
     [](EditorClicksTest& t) {
         t.openOnAnInterruption();
         return t.session->ActiveSlice()->id();
     },
     // From 09:00:45: a minute on, none past now (09:01:45), then back to where Email began.
     {"startTime+", "startTime+", "startTime-"},
     [](EditorClicksTest& t, int slice) { EXPECT_EQ(t.startOf(slice), QStringLiteral("09:00:00")); }},
    {"InterruptionFinish",
     [](EditorClicksTest& t) {
         t.openOnAnInterruption();
         return t.session->ActiveSlice()->id();
     },
     {"donebutton"},
     [](EditorClicksTest& t, int slice) {
         EXPECT_FALSE(t.session->isInterrupted());
         EXPECT_NE(t.row(slice).stop, QStringLiteral("NULL"));
     }},
    {"InterruptionCancel",
     [](EditorClicksTest& t) { return t.openOnAnInterruption(); },
     {"cancelButton"},
     [](EditorClicksTest& t, int suspended) {
         EXPECT_FALSE(t.session->isInterrupted());
         EXPECT_EQ(t.session->ActiveSlice()->id(), suspended);
     }},
    {"PastSliceArrows", [](EditorClicksTest& t) { return t.openOnAPastSlice(); },
     kStartDownDownUp + QStringList{"stopTime+", "stopTime+", "stopTime-"},
     [](EditorClicksTest& t, int slice) {
         EXPECT_EQ(t.startOf(slice), QStringLiteral("08:59:00"));
         EXPECT_EQ(t.stopOf(slice), QStringLiteral("10:01:00"));
     }},
    {"PastSliceSave",
     [](EditorClicksTest& t) { return t.openOnAPastSlice(); },
     {"donebutton"},
     [](EditorClicksTest& t, int slice) {
         EXPECT_FALSE(t.session->ActiveSliceIsOld());
         EXPECT_EQ(t.stopOf(slice), QStringLiteral("10:00:00"));
     }},
};

class EditorClickCases : public EditorClicksTest,
                         public ::testing::WithParamInterface<std::tuple<EditorClicks, bool>> {};

// The button strip is wider than its buttons: where the window gives the editor less than its
// designed width, it lay over the end time's arrows, which took no click. Every arrow and
// button takes its click at the window's default size and at its smallest.
TEST_P(EditorClickCases, EveryArrowAndButtonOfTheSliceEditorTakesItsClick)
{
    const auto& [c, smallest] = GetParam();
    const int slice = c.open(*this);
    if (smallest) {
        window->resize(window->minimumSize());
        settle();
    }
    for (const QString& name : c.clicks)
        clickOn(name);
    c.check(*this, slice);
}

INSTANTIATE_TEST_SUITE_P(MainWindowPanes, EditorClickCases,
                         ::testing::Combine(::testing::ValuesIn(kEditorClicks), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<EditorClicks, bool>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "AtTheSmallestSize" : "AtTheDefaultSize");
                         });

} // namespace
