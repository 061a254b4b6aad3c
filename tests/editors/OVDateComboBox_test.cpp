#include "controls/calCanvasClass.h"
#include "core/OVEvent.h"
#include "core/OVEventGlobals.h"
#include "core/OVListenerInterface.h"
#include "editors/OVDateComboBox.h"
#include "editors/OVDatePicker.h"
#include "editors/OVEditFieldTimer.h"
#include "platform/Attention.h"
#include "platform/DateText.h"
#include "platform/LocalDay.h"
#include "platform/VirtualClock.h"
#include "platform/Window.h"
#include "records/OVModel.h"
#include "support/LocalZone.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class Commits final : public OVListenerInterface {
public:
    void handleOVEvent(const OVEvent& event, OVBroadcasterInterface*) override
    {
        if (event.name == OVModel::kModelKeyChanged)
            values << event.getNamedParameter(QStringLiteral("value"));
    }
    QVariantList values;
};

// A date field bound to a model, in en_US, on the virtual clock.
class OVDateComboBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        platform::Clock::install(clock);
        window = new platform::Window();
        window->resize(400, 400);
        other = new QLineEdit(window->content());
        other->setGeometry(10, 10, 100, 22);
        box = new OVDateComboBox(window->content());
        box->setObjectName(QStringLiteral("start_date"));
        box->setGeometry(10, 50, 160, 24);
        box->onOpen = [this] { box->setOVmodel(model); };
        OVEventGlobals::ListenTo(&commits, model.get());
        platform::Attention::setBeepHandler([this] { ++beeps; });
        window->show();
        focus(*other);
    }
    void TearDown() override
    {
        delete window.data();
        platform::Attention::setBeepHandler(nullptr);
        platform::Clock::install(nullptr);
        QLocale::setDefault(QLocale::system());
    }
    void focus(QWidget& widget)
    {
        window->activateWindow();
        widget.setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
    static QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }
    // Types the text over the field's own and leaves the field, which commits it.
    void typeAndLeave(const QString& text)
    {
        focus(*box);
        box->lineEdit()->selectAll();
        QTest::keyClicks(box, text);
        commits.values.clear();
        beeps = 0;
        focus(*other);
    }

    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    std::shared_ptr<OVModel> model = std::make_shared<OVModel>();
    Commits commits;
    QPointer<platform::Window> window;
    QLineEdit* other = nullptr;
    OVDateComboBox* box = nullptr;
    int beeps = 0;
};

TEST_F(OVDateComboBoxTest, ValuesInAndOut)
{
    box->setOVValue(QStringLiteral("2008-03-15"));
    EXPECT_EQ(box->currentText(), platform::DateText::abbreviatedDate(day(2008, 3, 15)));
    EXPECT_EQ(box->OVValue().toDateTime(), day(2008, 3, 15));
    box->setOVValue(day(2008, 4, 1));
    EXPECT_EQ(box->currentText(), QStringLiteral("4/1/08"));
    EXPECT_EQ(box->OVValue().toDateTime(), day(2008, 4, 1));
    EXPECT_EQ(box->currentText(), QStringLiteral("4/1/08"));
    box->Midnight = true;
    EXPECT_EQ(box->OVValue().toDateTime(), QDateTime(QDate(2008, 4, 1), QTime(23, 59, 59)));
    box->setOVValue(QStringLiteral("nUlL"));
    EXPECT_EQ(box->currentText(), QString());
    EXPECT_FALSE(box->OVValue().isValid());
    // Unreadable text shows the last good date again.
    box->lineEdit()->setText(QStringLiteral("31/02/2009"));
    EXPECT_EQ(box->OVValue().toDateTime().date(), QDate(2008, 4, 1));
    EXPECT_EQ(box->currentText(), platform::DateText::abbreviatedDate(day(2008, 4, 1)));
    box->setOVValue(42);
    EXPECT_EQ(box->currentText(), platform::DateText::abbreviatedDate(day(2008, 4, 1)));
}

// Pacific/Apia skipped 30 December 2011 whole. The day typed stays that day, shown and
// committed, as the start or the end of a range, and again when the stored value comes back:
// its first and last moments, a range that holds nothing.
TEST_F(OVDateComboBoxTest, ADayTheClocksSkipWholeStaysTheDayTyped)
{
    const testsupport::LocalZone apia("Pacific/Apia");
    const QDate skipped(2011, 12, 30);
    for (const bool end : {false, true}) {
        SCOPED_TRACE(end ? "an end" : "a start");
        box->Midnight = end;
        box->setOVValue(QStringLiteral("NULL"));
        typeAndLeave(QStringLiteral("12/30/11"));
        ASSERT_EQ(commits.values.size(), 1);
        const QDateTime committed = commits.values.first().toDateTime();
        EXPECT_EQ(committed, end ? platform::LocalDay::last(skipped) : platform::LocalDay::first(skipped));
        const QString stored = platform::DateText::sqlDateTime(committed);
        EXPECT_EQ(stored,
                  end ? QStringLiteral("2011-12-30 23:59:59") : QStringLiteral("2011-12-30 00:00:00"));
        EXPECT_EQ(box->currentText(), QStringLiteral("12/30/11"));

        box->setOVValue(stored);
        EXPECT_EQ(box->currentText(), QStringLiteral("Fri, Dec 30, 2011"));
        EXPECT_EQ(box->OVValue().toDateTime(), committed);
    }
}

TEST_F(OVDateComboBoxTest, WhatTheFieldShowsIsWhatItCommits)
{
    const QString ides = platform::DateText::abbreviatedDate(day(2008, 3, 15));
    const QString aprilFools = platform::DateText::abbreviatedDate(day(2008, 4, 1));
    // The field keeps the last date it was given, so the rows of a field that never held a
    // date ("NULL" from storage) come first.
    const struct {
        const char* given;
        const char* typed;
        QDateTime committed;
        QString shown;
        int beeps;
    } cases[] = {
        {"NULL", "March 15, 2008", day(2008, 3, 15), ides, 0},
        {"NULL", "Mar 15, 2008", day(2008, 3, 15), ides, 0},
        {"NULL", "15 March 2008", day(2008, 3, 15), ides, 0},
        {"NULL", "2008-3-15", day(2008, 3, 15), ides, 0},
        {"NULL", "3/15/08", day(2008, 3, 15), QStringLiteral("3/15/08"), 0},
        {"NULL", "soon", QDateTime(), QString(), 1},
        {"2008-04-01 00:00:00", "soon", day(2008, 4, 1), aprilFools, 1},
        {"2008-04-01 00:00:00", "Friday, March 32, 2008", day(2008, 4, 1), aprilFools, 1},
        // The weekday gives way to the day, month and year: the 15th was a Saturday.
        {"2008-04-01 00:00:00", "Friday, March 15, 2008", day(2008, 3, 15), ides, 0},
        {"2008-04-01 00:00:00", "15 March 2008", day(2008, 3, 15), ides, 0},
    };
    for (const auto& c : cases) {
        box->setOVValue(QString::fromLatin1(c.given));
        typeAndLeave(QString::fromLatin1(c.typed));
        ASSERT_EQ(commits.values.size(), 1) << c.typed;
        EXPECT_EQ(commits.values.first().toDateTime(), c.committed) << c.typed;
        EXPECT_EQ(box->currentText(), c.shown) << c.typed;
        EXPECT_EQ(beeps, c.beeps) << c.typed;
    }
}

// A menu opened with the mouse and closed with Escape: the window system hands the keyboard to the
// menu bar, and the program hands it back to the field. What the user selected of the date stays
// selected, and the day typed next replaces the day alone: "16" over the 17th is the 16th, not a
// whole date of "16" nor "1716".
TEST_F(OVDateComboBoxTest, ASelectedDayStaysSelectedWhileTheMenuBarHoldsTheKeyboard)
{
    box->setOVValue(QStringLiteral("2026-12-17 00:00:00"));
    focus(*box);
    QLineEdit& text = *box->lineEdit();
    const qsizetype dayAt = text.text().indexOf(QStringLiteral("17"));
    ASSERT_GE(dayAt, 0) << text.text().toStdString();
    text.setSelection(int(dayAt), 2);
    // Another control of the window stands in for the bar.
    other->setFocus(Qt::MenuBarFocusReason);
    box->setFocus(Qt::PopupFocusReason);
    EXPECT_EQ(text.selectedText(), QStringLiteral("17"));
    QTest::keyClicks(box, QStringLiteral("16"));
    commits.values.clear();
    focus(*other);
    ASSERT_EQ(commits.values.size(), 1);
    EXPECT_EQ(commits.values.first().toDateTime(), day(2026, 12, 16));
    EXPECT_EQ(beeps, 0);
}

TEST_F(OVDateComboBoxTest, AClosedFieldStartsNoTypingTimer)
{
    focus(*box);
    QTest::keyClicks(box, QStringLiteral("Saturday, March 15, 2008"));
    clock->advance(1000);
    QPointer<OVDateComboBox> watched(box);
    window->close();
    ASSERT_EQ(commits.values.size(), 1);
    EXPECT_EQ(commits.values.first().toDateTime(), day(2008, 3, 15));
    ASSERT_TRUE(watched);
    EXPECT_EQ(box->currentText(), platform::DateText::abbreviatedDate(day(2008, 3, 15)));
    EXPECT_FALSE(box->myTimer) << "the commit's rewrite of the text made a timer";
    clock->advance(5000);
    EXPECT_EQ(commits.values.size(), 1);
}

TEST_F(OVDateComboBoxTest, TypedDatesCommitAfter2500MsOrOnLeaving)
{
    focus(*box);
    QTest::keyClicks(box, QStringLiteral("Saturday, March 15, 2008"));
    clock->advance(2000);
    EXPECT_TRUE(commits.values.isEmpty());
    EXPECT_EQ(box->myTimer->Period(), 2500);
    clock->advance(500);
    ASSERT_FALSE(commits.values.isEmpty());
    EXPECT_EQ(commits.values.first().toDateTime(), day(2008, 3, 15));
    EXPECT_EQ(box->currentText(), platform::DateText::abbreviatedDate(day(2008, 3, 15)));
    commits.values.clear();
    focus(*box);
    box->lineEdit()->selectAll();
    QTest::keyClicks(box, QStringLiteral("4/1/08"));
    focus(*other);
    ASSERT_EQ(commits.values.size(), 1);
    EXPECT_EQ(commits.values.first().toDateTime(), day(2008, 4, 1));
}

TEST_F(OVDateComboBoxTest, TheCalendarOpensFromTheArrowKeyAndTheRightEdgeAndPicksADay)
{
    box->setOVValue(day(2008, 3, 15));
    focus(*box);
    QTest::keyClick(box, Qt::Key_Down);
    auto* picker = window->findChild<OVDatePicker*>();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->calendar()->theDate.date(), QDate(2008, 3, 15));
    EXPECT_EQ(picker->pos(), box->mapTo(window, QPoint(0, box->height() + 2)));
    EXPECT_EQ(box->currentText(), QStringLiteral("3/15/08"));
    QPointer<OVDatePicker> watched(picker);
    picker->calendar()->handlers.cellClick(20, day(2008, 3, 20));
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(box->currentText(), QStringLiteral("3/20/08"));
    EXPECT_TRUE(box->hasFocus());
    EXPECT_FALSE(watched);

    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 17, 5));
    EXPECT_FALSE(window->findChild<OVDatePicker*>());
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 16, 5));
    EXPECT_TRUE(window->findChild<OVDatePicker*>());
}

// A day clicked in the calendar is that day, at whatever time of day the field held: Havana puts
// its clocks forward at midnight, so that 8 March 2026 begins at 01:00, and Pacific/Apia
// skipped 30 December 2011 whole.
TEST_F(OVDateComboBoxTest, TheCalendarPicksADayWhoseMidnightTheClocksSkip)
{
    const struct {
        const char* zone;
        QDate held;
        int dayClicked;
        const char* shown;
    } cases[] = {
        {"America/Havana", QDate(2026, 3, 1), 8, "3/8/26"},
        {"Pacific/Apia", QDate(2011, 12, 1), 30, "12/30/11"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        const testsupport::LocalZone zone(c.zone);
        box->setOVValue(platform::LocalDay::first(c.held));
        focus(*box);
        QTest::keyClick(box, Qt::Key_Down);
        auto* picker = window->findChild<OVDatePicker*>();
        ASSERT_TRUE(picker);
        calCanvasClass& calendar = *picker->calendar();
        calendar.repaint(); // lays the month out
        const int half = calendar.cellSize() / 2;
        const QPoint day =
            calendar.cellOrigin(calendar.firstDayCell() + c.dayClicked - 1) + QPoint(half, half);
        QTest::mouseClick(&calendar, Qt::LeftButton, {}, day);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(box->currentText(), QString::fromLatin1(c.shown));
        commits.values.clear();
        focus(*other);
        EXPECT_EQ(commits.values.size(), 1);
        const QDate clicked(c.held.year(), c.held.month(), c.dayClicked);
        EXPECT_EQ(commits.values.value(0).toDateTime(), platform::LocalDay::first(clicked));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(OVDateComboBoxTest, ADisabledFieldNeverOpensTheCalendar)
{
    box->setEnabled(false);
    box->Popup();
    EXPECT_FALSE(window->findChild<OVDatePicker*>());
}

} // namespace
