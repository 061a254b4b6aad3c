#include "controls/OVTimeFormats.h"
#include "core/OVEvent.h"
#include "core/OVEventGlobals.h"
#include "core/OVListenerInterface.h"
#include "editors/OVTimeField.h"
#include "platform/ControlLifecycle.h"
#include "platform/GuiTestSupport.h"
#include "platform/VirtualClock.h"
#include "platform/Window.h"
#include "records/OVModel.h"
#include "support/LocalZone.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <optional>

namespace {

class TimeCommits final : public OVListenerInterface {
public:
    void handleOVEvent(const OVEvent& event, OVBroadcasterInterface*) override
    {
        if (event.name == OVModel::kModelKeyChanged)
            values << event.getNamedParameter(QStringLiteral("value")).toDateTime();
    }
    QList<QDateTime> values;
};

// A time field on 2 March 2026, bound to "start_time", whose window accepts every time.
// The parameter is the locale: en_US has a 12-hour clock, de_DE a 24-hour one.
class OVTimeFieldTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QString::fromLatin1(GetParam())));
        platform::Clock::install(clock);
        window = new platform::Window();
        window->resize(300, 200);
        other = new QLineEdit(window->content());
        other->setGeometry(10, 100, 100, 22);
        field = new OVTimeField(window->content());
        field->move(10, 10);
        field->setKeyNameDefault(QStringLiteral("start_time"));
        field->canChange = [](const QDateTime&) { return true; };
        field->onOpen = [this] { field->setOVmodel(model); };
        field->onDoneTyping = [this] { log << QStringLiteral("DoneTyping"); };
        OVEventGlobals::ListenTo(&commits, model.get());
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        delete window.data();
        platform::Clock::install(nullptr);
        QLocale::setDefault(QLocale::system());
    }
    bool twelve() const { return !field->formats()->militaryTime; }
    void show(int h, int m) { field->setOVValue(QDateTime(QDate(2026, 3, 2), QTime(h, m))); }
    QTime shown() { return field->OVValue().toDateTime().time(); }
    void focusField()
    {
        window->activateWindow();
        field->timefield->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    void type(const QString& keys) { QTest::keyClicks(field->timefield, keys); }

    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    std::shared_ptr<OVModel> model = std::make_shared<OVModel>();
    TimeCommits commits;
    QStringList log;
    QPointer<platform::Window> window;
    QLineEdit* other = nullptr;
    OVTimeField* field = nullptr;
};

TEST_P(OVTimeFieldTest, ArrowsStepTheSelectedPart)
{
    struct Case {
        int part, h, m, step;
        QTime twelveHour, twentyFour;
    };
    // Off the day's ends a time does not go: it would be another day's.
    const Case cases[] = {
        {2, 11, 59, 1, QTime(12, 0), QTime(12, 0)}, {2, 0, 0, -1, QTime(0, 0), QTime(0, 0)},
        {2, 12, 59, 1, QTime(13, 0), QTime(13, 0)}, {1, 11, 0, 1, QTime(12, 0), QTime(12, 0)},
        {1, 12, 0, -1, QTime(11, 0), QTime(11, 0)}, {1, 12, 0, 1, QTime(13, 0), QTime(13, 0)},
        {1, 13, 0, -1, QTime(12, 0), QTime(12, 0)}, {2, 23, 59, 1, QTime(23, 59), QTime(23, 59)},
        {1, 23, 0, 1, QTime(23, 0), QTime(23, 0)},  {1, 0, 30, -1, QTime(0, 30), QTime(0, 30)},
        {0, 9, 5, 1, QTime(9, 6), QTime(9, 6)},
    };
    for (const Case& c : cases) {
        show(c.h, c.m);
        field->selectPart(c.part);
        field->arrow(c.step);
        EXPECT_EQ(shown(), twelve() ? c.twelveHour : c.twentyFour) << c.h << ":" << c.m << " part " << c.part;
        EXPECT_EQ(field->OVValue().toDateTime().date(), QDate(2026, 3, 2));
    }
    EXPECT_EQ(field->selectedPart, 2);
}

// Where the clocks change, an arrow moves the time by a minute or an hour of real time, as a
// clock on the wall does: in Berlin the minute before 03:00 on the spring night is 01:59, and the
// one before 02:00 on the autumn night the 02:59 of the first pass; an hour back from 02:10 in the
// second pass is 02:10 in the first. In the repeated hour the field names its clock.
TEST_P(OVTimeFieldTest, ArrowsStepRealTimeAcrossAChangeOfTheClocks)
{
    const testsupport::LocalZone berlin("Europe/Berlin");
    const auto utc = [](int month, int day, int h, int m) {
        return QDateTime(QDate(2026, month, day), QTime(h, m), Qt::UTC).toSecsSinceEpoch();
    };
    const struct {
        const char* what;
        qint64 shown;
        int part;
        int step;
        qint64 expected;
        const char* clock;
    } cases[] = {
        {"spring, the minute before 03:00", utc(3, 29, 1, 0), 2, -1, utc(3, 29, 0, 59), ""},
        {"spring, the minute after 01:59", utc(3, 29, 0, 59), 2, 1, utc(3, 29, 1, 0), ""},
        {"spring, an hour back from 03:30", utc(3, 29, 1, 30), 1, -1, utc(3, 29, 0, 30), ""},
        {"autumn, the minute before 02:00 the second time", utc(10, 25, 1, 0), 2, -1, utc(10, 25, 0, 59),
         "CEST"},
        {"autumn, the minute after 02:59 the first time", utc(10, 25, 0, 59), 2, 1, utc(10, 25, 1, 0), "CET"},
        {"autumn, an hour back in the second pass", utc(10, 25, 1, 10), 1, -1, utc(10, 25, 0, 10), "CEST"},
        {"autumn, an hour on in the first pass", utc(10, 25, 0, 10), 1, 1, utc(10, 25, 1, 10), "CET"},
        {"autumn, after the repeated hour", utc(10, 25, 2, 0), 2, 1, utc(10, 25, 2, 1), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        field->setOVValue(QDateTime::fromSecsSinceEpoch(c.shown, Qt::UTC));
        field->selectPart(c.part);
        field->arrow(c.step);
        EXPECT_EQ(field->OVValue().toDateTime().toSecsSinceEpoch(), c.expected);
        EXPECT_EQ(field->clock()->text(), QString::fromLatin1(c.clock));
    }
}

// A time typed in the repeated hour is read on the clock of the time it replaces, unless the
// field's latest time is before that: then the latest reading not after it.
TEST_P(OVTimeFieldTest, ATimeTypedInTheRepeatedHourKeepsTheClockOfTheTimeItReplaces)
{
    const testsupport::LocalZone berlin("Europe/Berlin");
    const auto utc = [](int h, int m) {
        return QDateTime(QDate(2026, 10, 25), QTime(h, m), Qt::UTC).toSecsSinceEpoch();
    };
    const struct {
        const char* what;
        qint64 shown;
        std::optional<qint64> latest;
        qint64 expected;
    } cases[] = {
        {"shown in the second pass", utc(1, 40), std::nullopt, utc(1, 9)},
        {"shown in the first pass", utc(0, 40), std::nullopt, utc(0, 9)},
        {"shown in the second pass, which is later than the latest time", utc(1, 40), utc(1, 5), utc(0, 9)},
        {"shown in the second pass, before the latest time", utc(1, 40), utc(1, 20), utc(1, 9)},
    };
    focusField();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        field->latestTime = [&c] {
            return c.latest ? QDateTime::fromSecsSinceEpoch(*c.latest, Qt::UTC) : QDateTime();
        };
        field->setOVValue(QDateTime::fromSecsSinceEpoch(c.shown, Qt::UTC));
        field->selectPart(2);
        field->firstDigit = -1;
        type(QStringLiteral("09"));
        EXPECT_EQ(field->OVValue().toDateTime().toSecsSinceEpoch(), c.expected);
    }
}

// A click at the right end of the text chooses its last part: AM/PM on a 12-hour clock, and the
// minutes on a 24-hour one, where a format that shows seconds puts them there.
TEST_P(OVTimeFieldTest, AClickAtTheEndChoosesTheLastPart)
{
    show(9, 5);
    QLineEdit& text = *field->timefield;
    QTest::mouseClick(&text, Qt::LeftButton, Qt::NoModifier, QPoint(text.width() - 3, text.height() / 2));
    EXPECT_EQ(field->selectedPart, twelve() ? 3 : 2);
    field->setOVValue(QDateTime(QDate(2026, 3, 2), QTime(9, 5, 42)));
    field->arrow(1);
    EXPECT_EQ(shown(), twelve() ? QTime(21, 5) : QTime(9, 6));
}

TEST_P(OVTimeFieldTest, DigitsAndTab)
{
    struct Case {
        const char* keys;
        QTime twelveHour, twentyFour;
    };
    // Each starts at 9:05 (AM) with the hours selected.
    const Case cases[] = {
        {"12", QTime(0, 5), QTime(12, 5)},    {"23", QTime(3, 5), QTime(23, 5)},
        {"24", QTime(4, 5), QTime(4, 5)},     {"19", QTime(9, 5), QTime(19, 5)},
        {"152", QTime(0, 5), QTime(2, 5)},    {"0", QTime(0, 5), QTime(0, 5)},
        {"7", QTime(7, 5), QTime(7, 5)},      {"1\t45", QTime(1, 45), QTime(1, 45)},
        {"\t59", QTime(9, 59), QTime(9, 59)}, {"\t7", QTime(9, 7), QTime(9, 7)},
        {"\t61", QTime(9, 1), QTime(9, 1)},   {"x", QTime(9, 5), QTime(9, 5)},
    };
    focusField();
    for (const Case& c : cases) {
        show(9, 5);
        field->selectPart(1);
        field->firstDigit = -1;
        type(QString::fromLatin1(c.keys));
        EXPECT_EQ(shown(), twelve() ? c.twelveHour : c.twentyFour) << c.keys;
    }
    if (twelve()) {
        show(9, 5);
        field->selectPart(3);
        type(QStringLiteral("p"));
        EXPECT_EQ(shown(), QTime(21, 5));
        type(QStringLiteral("A"));
        EXPECT_EQ(shown(), QTime(9, 5));
    }
}

TEST_P(OVTimeFieldTest, TabLeavesTheFieldPastTheLastPart)
{
    show(9, 5);
    focusField();
    ASSERT_EQ(field->selectedPart, 1);
    QTest::keyClick(field->timefield, Qt::Key_Tab);
    EXPECT_EQ(field->selectedPart, 2);
    QTest::keyClick(field->timefield, Qt::Key_Tab);
    EXPECT_EQ(field->selectedPart, twelve() ? 3 : 0);
    focusField();
    field->selectPart(1);
    QTest::keyClick(field->timefield, Qt::Key_Backtab);
    EXPECT_EQ(field->selectedPart, 0);
}

// The part chosen stays for the keyboard's return with the window; where the keyboard did not
// come back (the field was off when the window did), it is no choice of the user's any more: Tab
// into the field chooses the hours, an arrow the minutes, as in a field never left.
TEST_P(OVTimeFieldTest, APartKeptForTheWindowsReturnGoesWhereTheKeyboardDidNotComeBack)
{
    const QPointer<platform::Window> front = new platform::Window();
    front->show();
    const auto awayWhileTheFieldIsOff = [&](int part) {
        focusField();
        field->selectPart(part);
        guitest::activate(*front);
        field->setEnabled(false);
        guitest::activate(*window);
        field->setEnabled(true);
        ASSERT_NE(QApplication::focusWidget(), field->timefield);
    };
    show(9, 5);
    awayWhileTheFieldIsOff(2);
    field->timefield->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(field->selectedPart, 1);
    awayWhileTheFieldIsOff(1);
    QTest::mouseClick(field->downArrow(), Qt::LeftButton);
    EXPECT_EQ(shown(), QTime(9, 4));
    delete front.data();
}

// The menu bar taken from the keyboard (Alt) holds the keyboard for a moment and hands it back:
// a digit then changes the part the user chose, not the hours.
TEST_P(OVTimeFieldTest, APartStaysChosenWhileTheMenuBarHoldsTheKeyboard)
{
    show(9, 5);
    focusField();
    field->selectPart(2);
    // Another control of the window stands in for the bar, which takes the keyboard so.
    other->setFocus(Qt::MenuBarFocusReason);
    field->timefield->setFocus(Qt::MenuBarFocusReason);
    type(QStringLiteral("3"));
    EXPECT_EQ(shown(), QTime(9, 3));
}

TEST_P(OVTimeFieldTest, AnAcceptedEditCommitsAtOnceAndAgainAfterThePause)
{
    show(9, 5);
    clock->advance(1000);
    commits.values.clear();
    log.clear();
    field->selectPart(2);
    field->arrow(1);
    ASSERT_EQ(commits.values.size(), 1);
    EXPECT_EQ(commits.values.first().time(), QTime(9, 6));
    clock->advance(750);
    EXPECT_EQ(log, QStringList({"DoneTyping"}));
    EXPECT_EQ(commits.values.size(), 2);
}

TEST_P(OVTimeFieldTest, RefusedOrValuelessEditsChangeNothing)
{
    const QString design = field->timefield->text();
    field->selectPart(2);
    field->arrow(1);
    EXPECT_EQ(field->timefield->text(), design);
    EXPECT_FALSE(field->OVValue().isValid());
    show(9, 5);
    const QString before = field->timefield->text();
    field->canChange = nullptr;
    field->arrow(1);
    EXPECT_EQ(field->timefield->text(), before);
    field->setOVValue(QVariant());
    EXPECT_EQ(field->timefield->text(), QString());
    EXPECT_FALSE(field->OVValue().isValid());
    field->setOVValue(QStringLiteral("2026-03-02 21:05:00"));
    EXPECT_EQ(shown(), QTime(21, 5));
}

// A time another program stored in an ISO form shows on the local clock and takes edits, as the
// stored form does: an empty field there took neither arrows nor typing.
TEST_P(OVTimeFieldTest, ATimeStoredInAnotherFormShowsAndTakesEdits)
{
    const testsupport::LocalZone berlin("Europe/Berlin");
    const struct {
        const char* stored;
        QTime shown;
    } cases[] = {
        {"2026-03-02T09:00:00Z", QTime(10, 0)},
        {"2026-03-02t09:00:00z", QTime(10, 0)},
        {"2026-03-02T11:00", QTime(11, 0)},
        {"2026-03-02 12:00:00+01:00", QTime(12, 0)},
        {"2026-03-02T13:15:30.250-02:00", QTime(16, 15, 30, 250)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        field->setOVValue(QString::fromLatin1(c.stored));
        ASSERT_EQ(shown(), c.shown);
        EXPECT_EQ(field->OVValue().toDateTime().date(), QDate(2026, 3, 2));
        field->selectPart(2);
        field->arrow(1);
        EXPECT_EQ(shown(), QTime(c.shown.hour(), c.shown.minute() + 1));
    }
}

// A field without a value takes edits only from a time its window names (for a stored time that
// cannot be read): the day and the parts the edits change, while it shows nothing.
TEST_P(OVTimeFieldTest, AFieldWithoutValueTakesEditsFromTheTimeItsWindowNames)
{
    field->setOVValue(QVariant());
    field->selectPart(2);
    field->arrow(1);
    EXPECT_FALSE(field->OVValue().isValid());
    field->timeWithoutValue = [] { return QDateTime(QDate(2026, 3, 4), QTime(7, 30, 15)); };
    field->arrow(1);
    EXPECT_EQ(field->OVValue().toDateTime(), QDateTime(QDate(2026, 3, 4), QTime(7, 31)));
}

// The value is the time given, to the second, until the user changes it, and Undo gives that
// second back: a commit of what was received writes what was received.
TEST_P(OVTimeFieldTest, TheValueAndUndoKeepTheSecondsGiven)
{
    const QDateTime given(QDate(2026, 3, 2), QTime(9, 5, 42));
    field->setOVValue(given);
    EXPECT_EQ(field->OVValue().toDateTime(), given);
    field->selectPart(2);
    field->arrow(1);
    EXPECT_EQ(field->OVValue().toDateTime(), QDateTime(QDate(2026, 3, 2), QTime(9, 6)));
    ASSERT_TRUE(field->allowsTextCommand(QStringLiteral("EditUndo")));
    field->performTextCommand(QStringLiteral("EditUndo"));
    EXPECT_EQ(field->OVValue().toDateTime(), given);
    EXPECT_EQ(commits.values.last(), given);
}

TEST_P(OVTimeFieldTest, ClosingCommitsPendingAndTheTimerNeverFiresAfterwards)
{
    show(9, 5);
    field->selectPart(2);
    field->arrow(1);
    commits.values.clear();
    window->close();
    EXPECT_EQ(commits.values.size(), 1);
    clock->advance(5000);
    EXPECT_EQ(commits.values.size(), 1);
    EXPECT_TRUE(log.isEmpty());
}

TEST_P(OVTimeFieldTest, AModifierPressedAloneDoesNothing)
{
    // The window refuses every change, as the slice editor refuses with a beep.
    int offers = 0;
    field->canChange = [&offers](const QDateTime&) {
        ++offers;
        return false;
    };
    show(9, 5);
    focusField();
    const QString before = field->timefield->text();
    const int last = twelve() ? 3 : 2;
    const struct {
        Qt::Key key;
        Qt::KeyboardModifier modifier;
    } modifiers[] = {{Qt::Key_Shift, Qt::ShiftModifier},
                     {Qt::Key_Control, Qt::ControlModifier},
                     {Qt::Key_Alt, Qt::AltModifier},
                     {Qt::Key_Meta, Qt::MetaModifier}};
    for (int part = 0; part <= last; ++part) {
        field->selectPart(part);
        commits.values.clear();
        for (const auto& m : modifiers) {
            QTest::keyClick(field->timefield, m.key, m.modifier);
            EXPECT_EQ(offers, 0) << "part " << part << " key " << m.key;
            EXPECT_TRUE(commits.values.isEmpty()) << "part " << part << " key " << m.key;
            EXPECT_EQ(field->selectedPart, part);
        }
    }
    // Shift, then Shift-Tab, out of the last part goes back one part and commits nothing.
    QTest::keyClick(field->timefield, Qt::Key_Shift, Qt::ShiftModifier);
    QTest::keyClick(field->timefield, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(field->selectedPart, last - 1);
    EXPECT_EQ(offers, 0);
    EXPECT_TRUE(commits.values.isEmpty());
    EXPECT_EQ(field->timefield->text(), before);
}

INSTANTIATE_TEST_SUITE_P(Clocks, OVTimeFieldTest, ::testing::Values("en_US", "de_DE"));

} // namespace
