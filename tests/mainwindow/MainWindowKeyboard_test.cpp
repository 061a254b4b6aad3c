// Whatever comes in front of the main window and goes again (a sheet closed with Return, the
// error window, another window), the keyboard is back where the user left it: a digit typed
// then changes the time of no slice, and the letters of a label with Return switch that tag on
// the board, with the slice editor open, closed, or open on a past slice.
#include "MainWindowFixture.h"
#include "core/CommonStrings.h"
#include "core/OVLogEntry.h"
#include "mainwindow/TagsFloater.h"
#include "sheets/OVErrorWindow.h"
#include "sheets/SaveChangesSheet.h"

#include <QWindow>
#include <functional>

using namespace mainwindowtest;

namespace {

class MainWindowKeyboardTest : public MainWindowTest {
public:
    using MainWindowTest::advanceSeconds;
    using MainWindowTest::choose;
    using MainWindowTest::push;
    using MainWindowTest::session;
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
    // Keys as the window system hands them to the window: to the control that has the keyboard.
    void type(const QString& text)
    {
        for (const QChar key : text)
            QTest::keyClick(window->windowHandle(), key.toLatin1());
        settle();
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
        // A removal whose time a past slice, open in the editor, has taken since.
        KeyRoad{"RefusalOverThePastSliceEditor",
                [](MainWindowKeyboardTest& t) {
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
                },
                undo},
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
                [](MainWindowKeyboardTest&) {
                    OVErrorWindow& error = OVErrorWindow::instance();
                    error.addError(OVLogEntry(QStringLiteral("The disk is full."), 4));
                    error.bringToFront();
                    guitest::activate(error);
                    QTest::keyClick(&error, Qt::Key_Return); // its default button closes it
                }},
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

} // namespace
