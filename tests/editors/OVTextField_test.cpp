#include "controls/OVCueText.h"
#include "editors/OVTextField.h"
#include "platform/ControlLifecycle.h"
#include "platform/VirtualClock.h"
#include "platform/Window.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace {

// A notes area with a cue beside a plain field, in a window on the virtual clock.
class OVTextFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::Clock::install(clock);
        window = new platform::Window();
        window->resize(400, 300);
        other = new QLineEdit(window->content());
        other->setGeometry(10, 10, 100, 22);
        area = new OVTextField(window->content());
        area->setGeometry(10, 50, 300, 150);
        area->CueText = QStringLiteral("Type a note for this slice here...");
        area->onTextChange = [this](bool typing) {
            log << (typing ? "TextChange(true)" : "TextChange(false)");
        };
        area->onLostFocus = [this] { log << QStringLiteral("LostFocus"); };
        window->show();
        focus(*other);
    }
    void TearDown() override
    {
        delete window.data();
        platform::Clock::install(nullptr);
    }
    void focus(QWidget& widget)
    {
        window->activateWindow();
        widget.setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }

    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    QPointer<platform::Window> window;
    QLineEdit* other = nullptr;
    OVTextField* area = nullptr;
    QStringList log;
};

TEST_F(OVTextFieldTest, TheCueShowsWhileEmptyAndUnfocusedAndIsNeverText)
{
    ASSERT_TRUE(area->cueOverlay());
    EXPECT_EQ(area->text(), QString());
    focus(*area);
    EXPECT_FALSE(area->cueOverlay());
    focus(*other);
    EXPECT_TRUE(area->cueOverlay());
    // Leaving with nothing typed reports no change.
    EXPECT_EQ(log, QStringList({"LostFocus"}));
}

TEST_F(OVTextFieldTest, TheCueFollowsTheAreasWidthOnly)
{
    ASSERT_TRUE(area->cueOverlay());
    const int height = area->cueOverlay()->height();
    area->resize(area->width() + 40, area->height() + 40);
    EXPECT_EQ(area->cueOverlay()->width(), area->viewport()->width());
    EXPECT_EQ(area->cueOverlay()->height(), height);
}

TEST_F(OVTextFieldTest, ABurstOfTypingIsReportedOnceAfterThePause)
{
    focus(*area);
    QTest::keyClicks(area, QStringLiteral("abc"));
    clock->advance(749);
    EXPECT_TRUE(log.isEmpty());
    clock->advance(1);
    EXPECT_EQ(log, QStringList({"TextChange(true)"}));
    clock->advance(5000);
    EXPECT_EQ(log.size(), 1);
}

TEST_F(OVTextFieldTest, LeavingEarlyReportsBeforeLostFocusAndOnlyOnce)
{
    focus(*area);
    QTest::keyClicks(area, QStringLiteral("abc"));
    clock->advance(300);
    focus(*other);
    EXPECT_EQ(log, QStringList({"TextChange(true)", "LostFocus"}));
    clock->advance(1000);
    EXPECT_EQ(log.size(), 2);
    EXPECT_FALSE(area->cueOverlay());
}

TEST_F(OVTextFieldTest, ChangesByCodeWhileUnfocusedAreReportedAtOnce)
{
    area->setText(QStringLiteral("note"));
    EXPECT_FALSE(area->cueOverlay());
    area->setText(QStringLiteral("note"));
    area->setText(QStringLiteral("   "));
    EXPECT_FALSE(area->cueOverlay());
    area->setText(QString());
    EXPECT_TRUE(area->cueOverlay());
    EXPECT_EQ(log, QStringList({"TextChange(false)", "TextChange(false)", "TextChange(false)"}));
}

TEST_F(OVTextFieldTest, ClosingReportsPendingTypingAndTheTimerNeverFiresAfterwards)
{
    focus(*area);
    QTest::keyClicks(area, QStringLiteral("abc"));
    area->lifecycle().close();
    EXPECT_EQ(log, QStringList({"TextChange(true)"}));
    clock->advance(5000);
    EXPECT_EQ(log.size(), 1);
}

TEST(OVTextFieldAloneTest, AnEmptyCueNeverMakesAnOverlay)
{
    OVTextField area;
    area.show();
    QApplication::processEvents();
    EXPECT_FALSE(area.cueOverlay());
}

// A paragraph of a hundred kilobytes is held in pieces. Return typed inside a piece is a
// line break, and what is copied across pieces or pasted into them reads as the text itself.
TEST_F(OVTextFieldTest, ALongParagraphTakesLineBreaksCopiesAndPastes)
{
    const QString note(100'000, QLatin1Char('m'));
    area->setText(note);
    EXPECT_GT(area->document()->blockCount(), 20);
    EXPECT_TRUE(area->text() == note);
    focus(*area);
    auto select = [this](int from, int to) {
        QTextCursor cursor = area->textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        area->setTextCursor(cursor);
    };

    // Document positions count the break before each piece: 5000 is letter 4999.
    select(5000, 5000);
    QTest::keyClick(area, Qt::Key_Return);
    QString expected = note.left(4999) + QStringLiteral("\n") + note.mid(4999);
    EXPECT_TRUE(area->text() == expected);

    select(4090, 4100);
    area->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), note.mid(4090, 9));

    const QString pasted = QString(20'000, QLatin1Char('p')) + QStringLiteral("\nq");
    QGuiApplication::clipboard()->setText(pasted);
    select(10, 10);
    area->paste();
    expected = expected.left(10) + pasted + expected.mid(10);
    EXPECT_TRUE(area->text() == expected);
    area->undo();
    EXPECT_TRUE(area->text() == note.left(4999) + QStringLiteral("\n") + note.mid(4999));
}

} // namespace
