// Whatever comes in front of the main window and goes again (a sheet closed with Return, the
// error window, another window), the keyboard is back where the user left it: a digit typed
// then changes the time of no slice, and the letters of a label with Return switch that tag on
// the board, with the slice editor open, closed, or open on a past slice.
#include "MainWindowFixture.h"
#include "TimeFieldClicks.h"
#include "core/CommonStrings.h"
#include "core/OVLog.h"
#include "core/OVLogEntry.h"
#include "editors/OVTimeField.h"
#include "mainwindow/TagsFloater.h"
#include "platform/WindowList.h"
#include "records/OVDatabase.h"
#include "records/OVDatabaseException.h"
#include "reports/ReportsWindow.h"
#include "sheets/OVErrorWindow.h"
#include "sheets/OVErrorWindowPopper.h"
#include "sheets/OVSheet.h"
#include "sheets/SaveChangesSheet.h"
#include "sheets/WindowHider.h"
#include "support/ExpectedUnhandledExceptions.h"
#include "support/HeldDataFile.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QWindow>
#include <functional>

using namespace mainwindowtest;

namespace {

class MainWindowKeyboardTest : public MainWindowTest {
public:
    using MainWindowTest::advanceSeconds;
    using MainWindowTest::choose;
    using MainWindowTest::programHistory;
    using MainWindowTest::push;
    using MainWindowTest::session;
    using MainWindowTest::settle;
    using MainWindowTest::storedSlice;
    using MainWindowTest::tag;
    using MainWindowTest::window;

    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Late in the evening: a digit typed into an hour changes it.
        advanceSeconds(13 * 3600 + 25 * 60 + 3);
        boardTag(QStringLiteral("Meetings"), 10, 10);
        boardTag(QStringLiteral("Email"), 150, 10);
        boardTag(QStringLiteral("Planning"), 10, 60);
        openWindow();
        // Every sheet is closed with Return, which pushes its default button.
        platform::Dialogs::setModalAnswerer([](QWidget& shown) { QTest::keyClick(&shown, Qt::Key_Return); });
    }

    void click(const char* label) { clickPill(QString::fromLatin1(label)); }
    // A click on the slice's row in today's list: the list has the keyboard.
    void clickRow(int id)
    {
        list().setFocus(Qt::MouseFocusReason);
        selectSlice(id);
    }
    int activeID() const { return session->ActiveSlice()->id(); }
    // Email, Done, its row, "+": the undo of the switch of Email then finds nothing to do.
    void emailDoneItsRowAdd()
    {
        click("Email");
        const int email = activeID();
        push("donebutton");
        clickRow(email);
        push("ListButtonCanvas2");
    }
    // The Email slice of a minute, stopped; answers its id.
    int emailStopped()
    {
        click("Email");
        const int email = activeID();
        advanceSeconds(60);
        session->StopActiveSlice();
        return email;
    }
    // A failure that escapes an event reaches the user as in the program: through the log, the
    // file's refusal in its own words.
    void unhandledToTheLog()
    {
        app.whenUnhandled = [](std::exception_ptr error) {
            OVLog::HandleUnhandledException(OVDatabaseException::shownToUser(error));
        };
    }
    // Keys as the window system hands them to the window: to the control that has the keyboard.
    void type(const QString& text)
    {
        for (const QChar key : text)
            QTest::keyClick(window->windowHandle(), key.toLatin1());
        settle();
    }
    // Keys as the window system hands them on, one by one: to the window that has the keyboard.
    void typeWhereTheKeyboardIs(const QString& text)
    {
        for (const QChar key : text) {
            QTest::keyClick(QGuiApplication::focusWindow(), key.toLatin1());
            settle();
        }
    }
    void typeReturn()
    {
        QTest::keyClick(window->windowHandle(), Qt::Key_Return);
        settle();
    }
    // Every slice's times as the file holds them.
    QStringList times() const
    {
        QStringList shown;
        for (const sessiontest::SliceRow& slice : slices())
            shown << QString::number(slice.id) + QLatin1Char(' ') + slice.start + QLatin1Char('-') +
                         slice.stop;
        return shown;
    }
};

struct KeyRoad {
    const char* name;
    // The state the window is in, the keyboard where the user put it.
    std::function<void(MainWindowKeyboardTest&)> before;
    // What comes in front of the window and goes again.
    std::function<void(MainWindowKeyboardTest&)> inFront;
};

std::ostream& operator<<(std::ostream& out, const KeyRoad& road)
{
    return out << road.name;
}

class KeyboardRoads : public MainWindowKeyboardTest, public ::testing::WithParamInterface<KeyRoad> {};

TEST_P(KeyboardRoads, TheKeyboardIsWhereTheUserLeftIt)
{
    GetParam().before(*this);
    GetParam().inFront(*this);
    guitest::settle();
    // The window system gives the window back its activation.
    guitest::activate(*window);
    settle();

    const QStringList before = times();
    type(QStringLiteral("9"));
    EXPECT_EQ(times(), before) << "a digit moved a time";
    // The typed "9" has found nothing; a pause ends it.
    advanceSeconds(2);
    type(QStringLiteral("mee"));
    typeReturn();
    EXPECT_TRUE(session->TagStatus(tag(QStringLiteral("Meetings")))) << "the keys did not reach the board";
}

const auto undo = [](MainWindowKeyboardTest& t) { EXPECT_TRUE(t.choose("EditUndo")); };

// A removal whose time a past slice, open in the editor, has taken since: its undo is refused.
const auto refusedRemoval = [](MainWindowKeyboardTest& t) {
    t.click("Email");
    const int email = t.activeID();
    t.advanceSeconds(600);
    t.click("Meetings");
    const int both = t.activeID();
    t.advanceSeconds(600);
    t.session->StopActiveSlice();
    t.clickRow(both);
    t.push("ListButtonCanvas1");
    t.clickRow(email);
    t.push("ListButtonCanvas3");
    ASSERT_TRUE(t.session->ActiveSliceIsOld());
    const auto edited = MainWindowKeyboardTest::storedSlice(email);
    edited->setStop_time(edited->stop_time().addSecs(300));
    edited->save();
    // Meetings goes off the past slice, for the keys to switch it on again.
    t.session->setTagStatus(t.tag(QStringLiteral("Meetings")), false);
};
// The message that tells of it, put away with Escape.
const auto undoPutAwayWithEscape = [](MainWindowKeyboardTest& t) {
    bool stillShown = true;
    platform::Dialogs::setModalAnswerer([&stillShown](QWidget& shown) {
        QTest::keyClick(&shown, Qt::Key_Escape);
        stillShown = shown.isVisible();
    });
    EXPECT_TRUE(t.choose("EditUndo"));
    EXPECT_FALSE(stillShown) << "Escape put the message away";
};

// Return pushes its default button, which closes it; Escape puts it away as that does.
const auto errorWindowPutAwayWith = [](Qt::Key key) {
    return [key](MainWindowKeyboardTest&) {
        OVErrorWindow& error = OVErrorWindow::instance();
        error.addError(OVLogEntry(QStringLiteral("The disk is full."), 4));
        error.bringToFront();
        guitest::activate(error);
        QTest::keyClick(error.windowHandle(), key);
        guitest::settle();
        EXPECT_EQ(OVErrorWindow::existing(), nullptr);
    };
};

INSTANTIATE_TEST_SUITE_P(
    MainWindow, KeyboardRoads,
    ::testing::Values(
        // The new slice's editor is open under the sheet.
        KeyRoad{"NothingToDoOverTheNewSliceEditor", [](MainWindowKeyboardTest& t) { t.emailDoneItsRowAdd(); },
                undo},
        KeyRoad{"NothingToDoWithTheEditorClosed",
                [](MainWindowKeyboardTest& t) {
                    t.emailDoneItsRowAdd();
                    t.advanceSeconds(31);
                },
                undo},
        KeyRoad{"RefusalOverThePastSliceEditor", refusedRemoval, undo},
        KeyRoad{"RefusalPutAwayWithEscape", refusedRemoval, undoPutAwayWithEscape},
        KeyRoad{"NothingToDoPutAwayWithEscape", [](MainWindowKeyboardTest& t) { t.emailDoneItsRowAdd(); },
                undoPutAwayWithEscape},
        KeyRoad{"QuestionOverTheNewSliceEditor",
                [](MainWindowKeyboardTest& t) {
                    t.click("Email");
                    t.click("Planning"); // the board has the keyboard
                },
                [](MainWindowKeyboardTest& t) {
                    QTest::keyClick(t.window->windowHandle(), Qt::Key_Backspace); // asks to remove it
                }},
        KeyRoad{"SaveChangesOverThePastSliceEditor",
                [](MainWindowKeyboardTest& t) {
                    const int email = t.emailStopped();
                    t.clickRow(email);
                    t.push("ListButtonCanvas3");
                    ASSERT_TRUE(t.session->ActiveSliceIsOld());
                },
                [](MainWindowKeyboardTest& t) {
                    EXPECT_EQ((new SaveChangesSheet(t.window))->askToSave(*t.window, false), 1);
                }},
        KeyRoad{"ErrorWindowOverTheNewSliceEditor", [](MainWindowKeyboardTest& t) { t.click("Email"); },
                errorWindowPutAwayWith(Qt::Key_Return)},
        KeyRoad{"ErrorWindowPutAwayWithEscape", [](MainWindowKeyboardTest& t) { t.click("Email"); },
                errorWindowPutAwayWith(Qt::Key_Escape)},
        KeyRoad{"AnotherWindowOverTheNewSliceEditor",
                [](MainWindowKeyboardTest& t) {
                    t.click("Email");
                    const int email = t.activeID();
                    t.clickRow(email);
                },
                [](MainWindowKeyboardTest&) {
                    TagsFloater& tags = TagsFloater::instance();
                    guitest::activate(tags);
                    tags.close();
                }}),
    [](const ::testing::TestParamInfo<KeyRoad>& info) { return std::string(info.param.name); });

// An error the program raises by itself while the user types (here the note's first save, which
// another program holding the data file refuses) comes in front without the keyboard, as a
// notification does: the keys typed next, as the window system hands them to the window that
// has the keyboard, go on into the note, and none to the message's buttons (a space would tick
// "Don't show this message again"). A click gives the message the keyboard, and Escape puts it
// away.
TEST_F(MainWindowKeyboardTest, AnErrorThatComesWhileTheUserTypesLeavesThemTheKeyboard)
{
    click("Email");
    OVTextField& notes = window->noteEditor()->notesInterface();
    notes.setFocus(Qt::MouseFocusReason);
    settle();
    const OVErrorWindowPopper shows;
    Models::Database()->connection()->setBusyTimeout(0);
    testsupport::HeldDataFile holder(path);

    typeWhereTheKeyboardIs(QStringLiteral("a"));
    OVErrorWindow* error = OVErrorWindow::existing();
    ASSERT_NE(error, nullptr) << "the refusal is told";
    EXPECT_TRUE(error->isVisible());
    typeWhereTheKeyboardIs(QStringLiteral(" b"));
    EXPECT_EQ(notes.text(), QStringLiteral("a b"));
    EXPECT_FALSE(error->dontShow()->isChecked());
    EXPECT_EQ(QApplication::activeWindow(), window.data());

    guitest::activate(*error);
    QTest::keyClick(error->windowHandle(), Qt::Key_Escape);
    guitest::settle();
    EXPECT_EQ(OVErrorWindow::existing(), nullptr);
}

// How the error window came up, as far as the offscreen platform shows it (it stacks nothing):
// whether the window system was asked to give it the keyboard as it first mapped it (a window
// manager would activate it, over the window the user types in), and whether it was raised once
// shown.
class HowTheMessageShows final : public QObject {
public:
    HowTheMessageShows() { qApp->installEventFilter(this); }
    bool shown = false;
    bool askedForTheKeyboard = false;
    bool raised = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!dynamic_cast<OVErrorWindow*>(watched))
            return false;
        const auto& message = static_cast<QWidget&>(*watched);
        if (event->type() == QEvent::Show && !std::exchange(shown, true))
            askedForTheKeyboard = !message.testAttribute(Qt::WA_ShowWithoutActivating);
        else if (event->type() == QEvent::ZOrderChange && shown)
            raised = true;
        return false;
    }
};

// Another program holds the data file as the user clicks into a field and types, a pill of the
// board still selected (its raise not yet stored): what the file refuses (the board's
// deselection at the click, then what is typed) comes in front without the keyboard, as while
// the user types: the keys typed next, a space among them, go on into the field, and none to
// the message's buttons. The window system never hears that the message would have the
// keyboard (a window manager would activate it, or, given the keyboard back, raise the main
// window over it); the message is raised once shown. For a new slice's start, a running
// slice's start and the note.
struct TypedRoad {
    const char* name;
    // Opens the field's editor with a pill of the board pressed last; answers the field.
    std::function<QWidget&(MainWindowKeyboardTest&)> open;
    // A click into the field, as the user chooses where to type.
    std::function<void(QWidget&)> clickInto;
    const char* keys;
    // What the field shows of the keys.
    std::function<QString(QWidget&)> shown;
    const char* typed;
};

std::ostream& operator<<(std::ostream& out, const TypedRoad& road)
{
    return out << road.name;
}

class TypedRoads : public MainWindowKeyboardTest, public ::testing::WithParamInterface<TypedRoad> {};

// No error window left from an earlier test, nor the memory of its alert.
void noErrorWindow()
{
    if (OVErrorWindow* open = OVErrorWindow::existing())
        open->close();
    guitest::settle();
    WindowHider::forgetLastAlert();
}

TEST_P(TypedRoads, AMessageOfAFileHeldAsTheUserTypesLeavesThemTheKeyboard)
{
    const TypedRoad& road = GetParam();
    noErrorWindow();
    QWidget& field = road.open(*this);
    settle();
    const OVErrorWindowPopper shows;
    trackingtest::LogRecorder log;
    const testsupport::ExpectedUnhandledExceptions unhandled;
    unhandledToTheLog();
    Models::Database()->connection()->setBusyTimeout(0);
    testsupport::HeldDataFile holder(path);

    const HowTheMessageShows shown;
    road.clickInto(field);
    settle();
    OVErrorWindow* error = OVErrorWindow::existing();
    ASSERT_NE(error, nullptr) << "the refusal is told";
    typeWhereTheKeyboardIs(QString::fromLatin1(road.keys));

    EXPECT_EQ(road.shown(field), QLatin1String(road.typed));
    EXPECT_EQ(QApplication::activeWindow(), window.data());
    EXPECT_TRUE(error->isVisible());
    EXPECT_FALSE(error->dontShow()->isChecked());
    EXPECT_FALSE(shown.askedForTheKeyboard);
    EXPECT_TRUE(shown.raised);
    EXPECT_EQ(log.messages.filter(QStringLiteral("could not be saved")).size(), 1)
        << log.messages.join(u'\n').toStdString();
    error->close();
}

// The start's field of the slice editor, opened by the steps.
const auto startFieldAfter = [](std::function<void(MainWindowKeyboardTest&)> steps) {
    return [steps](MainWindowKeyboardTest& t) -> QWidget& {
        steps(t);
        return *t.window->findChild<OVTimeField*>(QStringLiteral("startTime"));
    };
};
const auto clickMinutes = [](QWidget& field) {
    auto& time = static_cast<OVTimeField&>(field);
    timefieldtest::clickThroughTheWindow(*time.timefield, timefieldtest::minutesIn(time));
};
const auto startMinutes = [](QWidget& field) {
    return static_cast<OVTimeField&>(field).timefield->text().mid(3, 2);
};

INSTANTIATE_TEST_SUITE_P(
    MainWindow, TypedRoads,
    ::testing::Values(TypedRoad{"ANewSlicesStart",
                                startFieldAfter([](MainWindowKeyboardTest& t) { t.click("Email"); }),
                                clickMinutes, "05 ", startMinutes, "05"},
                      // Edit Current Slice, then Planning switched on into the slice.
                      TypedRoad{"ARunningSlicesStart", startFieldAfter([](MainWindowKeyboardTest& t) {
                                    t.click("Email");
                                    t.push("donebutton");
                                    EXPECT_TRUE(t.choose("EditSlice"));
                                    t.click("Planning");
                                }),
                                clickMinutes, "05 ", startMinutes, "05"},
                      TypedRoad{"TheNote",
                                [](MainWindowKeyboardTest& t) -> QWidget& {
                                    t.click("Email");
                                    return t.window->noteEditor()->notesInterface();
                                },
                                [](QWidget& field) {
                                    auto& notes = static_cast<OVTextField&>(field);
                                    timefieldtest::clickThroughTheWindow(*notes.viewport(), QPoint(5, 5));
                                },
                                "a b", [](QWidget& field) { return static_cast<OVTextField&>(field).text(); },
                                "a b"}),
    [](const ::testing::TestParamInfo<TypedRoad>& info) { return std::string(info.param.name); });

// The user's own command that the file refuses while another program holds it (here the undo
// of a removed slice by Ctrl+Z) is answered as a dialog answers: the message takes the
// keyboard, in front of the main window, and Escape or Return puts it away; Ctrl+Z once the
// file lets go puts the slice back.
TEST_F(MainWindowKeyboardTest, AMessageThatAnswersACommandTakesTheKeyboard)
{
    for (const Qt::Key closing : {Qt::Key_Escape, Qt::Key_Return}) {
        SCOPED_TRACE(closing == Qt::Key_Escape ? "Escape" : "Return");
        TearDown();
        SetUp();
        noErrorWindow();
        const int email = emailStopped();
        clickRow(email);
        push("ListButtonCanvas1");
        ASSERT_EQ(row(email).id, -1) << "removed";
        list().setFocus(Qt::MouseFocusReason);
        settle();
        const OVErrorWindowPopper shows;
        const testsupport::ExpectedUnhandledExceptions refused;
        unhandledToTheLog();
        Models::Database()->connection()->setBusyTimeout(0);
        testsupport::HeldDataFile holder(path);

        QTest::keyClick(window->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
        settle();
        OVErrorWindow* error = OVErrorWindow::existing();
        ASSERT_NE(error, nullptr) << "the refusal is told";
        EXPECT_EQ(QApplication::activeWindow(), error);
        EXPECT_EQ(platform::WindowList::front(), error);

        QTest::keyClick(QGuiApplication::focusWindow(), closing);
        settle();
        EXPECT_EQ(OVErrorWindow::existing(), nullptr);
        EXPECT_EQ(QApplication::activeWindow(), window.data());
        holder.letGo();
        QTest::keyClick(window->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
        settle();
        EXPECT_EQ(row(email).id, email) << "put back";
    }
}

// A time field's part the user chose, with its selection, stays chosen while another window or
// a sheet is in front: back in the main window, a digit typed changes that part alone, in the
// new slice's editor, the old slice's and the interruption's.
struct PartRoad {
    const char* name;
    const char* field;
    // Answers the slice whose time the field shows.
    std::function<int(MainWindowKeyboardTest&)> before;
    std::function<void(MainWindowKeyboardTest&)> inFront;
    // The old slice's editor keeps its changes on Save.
    bool save = false;
};

std::ostream& operator<<(std::ostream& out, const PartRoad& road)
{
    return out << road.name;
}

class ChosenPartRoads : public MainWindowKeyboardTest, public ::testing::WithParamInterface<PartRoad> {
protected:
    QString storedTime(int id, bool stop) const
    {
        const sessiontest::SliceRow slice = row(id);
        return stop ? slice.stop : slice.start;
    }
};

TEST_P(ChosenPartRoads, ADigitChangesThePartChosenBeforeAnotherWindowCameInFront)
{
    const PartRoad& road = GetParam();
    const int id = road.before(*this);
    auto& field = dynamic_cast<OVTimeField&>(control(road.field));
    const bool stop = QByteArray(road.field) == "stopTime";
    const QString was = storedTime(id, stop);
    ASSERT_EQ(was.size(), 19) << was.toStdString();
    timefieldtest::clickMinutes(field);
    ASSERT_EQ(field.timefield->selectedText(), was.mid(14, 2)) << "the minutes are chosen";

    road.inFront(*this);
    guitest::settle();
    guitest::activate(*window);
    settle();
    EXPECT_EQ(field.timefield->selectedText(), was.mid(14, 2)) << "the minutes are still chosen";
    type(QStringLiteral("5"));
    if (road.save)
        push("donebutton");
    EXPECT_EQ(storedTime(id, stop), was.left(14) + QStringLiteral("05:00"));
}

// Email, stopped after an hour and its seconds, then open in the editor of old slices.
const auto oldEmail = [](MainWindowKeyboardTest& t) {
    t.click("Email");
    const int email = t.activeID();
    t.advanceSeconds(3698);
    t.session->StopActiveSlice();
    t.clickRow(email);
    t.push("ListButtonCanvas3");
    EXPECT_TRUE(t.session->ActiveSliceIsOld());
    return email;
};
const auto newEmail = [](MainWindowKeyboardTest& t) {
    t.click("Email");
    return t.activeID();
};
// Email has run for fifty minutes when the interruption starts.
const auto emailInterrupted = [](MainWindowKeyboardTest& t) {
    t.click("Email");
    t.advanceSeconds(3000);
    t.tag(QStringLiteral("Interruption"));
    t.session->StartInterruption();
    t.settle();
    return t.activeID();
};
const auto reportsClosedByCtrlW = [](MainWindowKeyboardTest& t) {
    ReportsWindow& reports = ReportsWindow::instance(t.programHistory);
    reports.bringToFront();
    guitest::activate(reports);
    QTest::keyClick(reports.windowHandle(), Qt::Key_W, Qt::ControlModifier);
    guitest::settle();
    EXPECT_EQ(ReportsWindow::existing(), nullptr);
};
const auto tagsClosedByCtrlW = [](MainWindowKeyboardTest&) {
    TagsFloater& tags = TagsFloater::instance();
    tags.bringToFront();
    guitest::activate(tags);
    QTest::keyClick(tags.windowHandle(), Qt::Key_W, Qt::ControlModifier);
};
// A sheet that only tells something, put away with Escape or Return.
const auto messageClosedBy = [](Qt::Key key) {
    return [key](MainWindowKeyboardTest& t) {
        platform::Dialogs::setModalAnswerer([key](QWidget& shown) { QTest::keyClick(&shown, key); });
        auto* sheet = new OVSheet(t.window);
        sheet->setButtons(QStringLiteral("D:OK"));
        sheet->setMessage(QStringLiteral("Undo Switch Tag found nothing left to do."));
        EXPECT_EQ(sheet->ShowSheet(t.window), QStringLiteral("OK"));
    };
};

INSTANTIATE_TEST_SUITE_P(
    MainWindow, ChosenPartRoads,
    ::testing::Values(PartRoad{"NewSliceStartOverReports", "startTime", newEmail, reportsClosedByCtrlW},
                      PartRoad{"NewSliceStartOverTheTagsWindow", "startTime", newEmail, tagsClosedByCtrlW},
                      PartRoad{"OldSliceEndOverReports", "stopTime", oldEmail, reportsClosedByCtrlW, true},
                      PartRoad{"OldSliceEndUnderAMessage", "stopTime", oldEmail,
                               messageClosedBy(Qt::Key_Return), true},
                      PartRoad{"InterruptionStartUnderAMessage", "startTime", emailInterrupted,
                               messageClosedBy(Qt::Key_Escape)}),
    [](const ::testing::TestParamInfo<PartRoad>& info) { return std::string(info.param.name); });

} // namespace
