/*
 * Tests the status line shown during tracking. The static elapsedText formats a count of seconds.
 * The display pairs that text with a seconds dial as a tagged slice starts, runs, stops, loses its
 * start time or sees the clock set back. kAdvice is the whole line while stopped, and running()
 * builds the line shown while a slice runs.
 */
#include "PaneTestSupport.h"
#include "controls/OVProgressDialCanvas.h"
#include "mainwindow/ElapsedTimeDisplay.h"

namespace {

const QString kAdvice =
    QStringLiteral("Changing tags will create a new time slice. Type a few letters to locate a tag.");

QString running(const QString& elapsed)
{
    return QStringLiteral("Elapsed time for current slice: ") + elapsed + QStringLiteral(" \u00B7 ") +
           kAdvice;
}

class ElapsedTimeDisplayTest : public panetest::PaneTest {
protected:
    void SetUp() override
    {
        panetest::PaneTest::SetUp();
        // The display sits in the window's content and stays stopped until a test calls Start.
        display = new ElapsedTimeDisplay(window->content());
        showWindow();
    }
    ElapsedTimeDisplay* display = nullptr;
};

TEST(ElapsedTimeText, CountsAsTheLineShowsIt)
{
    // Under an hour the text is minutes:seconds, and from an hour on it is hours:minutes. For
    // example, 3900 s is 1 h 5 min, shown as "1:05", and 90000 s shows "25:00" with no days.
    // Negative counts show as 0:00.
    const std::pair<qint64, const char*> cases[] = {
        {0, "0:00"},    {5, "0:05"},    {59, "0:59"},   {60, "1:00"},     {307, "5:07"}, {3599, "59:59"},
        {3600, "1:00"}, {3661, "1:01"}, {3900, "1:05"}, {90000, "25:00"}, {-1, "0:00"},  {-7200, "0:00"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(ElapsedTimeDisplay::elapsedText(seconds), QString::fromLatin1(text)) << seconds;
}

TEST_F(ElapsedTimeDisplayTest, StartsStoppedWithTheAdviceAlone)
{
    EXPECT_EQ(display->feedbackText(), kAdvice);
    EXPECT_FALSE(display->isRunning());
    EXPECT_TRUE(display->dial().isHidden());
    // A range of 60 matches the seconds the needle shows.
    EXPECT_EQ(display->dial().maximum(), 60);
}

TEST_F(ElapsedTimeDisplayTest, CountsFromTheStartAtOnceAndOnEveryTick)
{
    startTagged();
    display->Start();
    EXPECT_EQ(display->feedbackText(), running(QStringLiteral("0:00")));
    EXPECT_TRUE(display->isRunning());
    EXPECT_FALSE(display->dial().isHidden());
    EXPECT_EQ(display->dial().secondValue(), 0);

    // 307 s is 5 min 7 s: the text reads 5:07 and the needle sits at 7.
    advanceSeconds(307);
    EXPECT_EQ(display->feedbackText(), running(QStringLiteral("5:07")));
    EXPECT_EQ(display->dial().secondValue(), 7);

    // From the hour on the text shows hours and minutes while the needle keeps the seconds.
    advanceSeconds(3661 - 307);
    EXPECT_EQ(display->feedbackText(), running(QStringLiteral("1:01")));
    EXPECT_EQ(display->dial().secondValue(), 1);
}

TEST_F(ElapsedTimeDisplayTest, StopLeavesTheAdviceAndTwiceChangesNothing)
{
    startTagged();
    display->Start();
    advanceSeconds(5);
    for (int i = 0; i < 2; ++i) {
        display->Stop();
        EXPECT_EQ(display->feedbackText(), kAdvice);
        EXPECT_FALSE(display->isRunning());
        EXPECT_TRUE(display->dial().isHidden());
    }
    advanceSeconds(5);
    EXPECT_EQ(display->feedbackText(), kAdvice);
}

TEST_F(ElapsedTimeDisplayTest, StartAgainRereadsTheStartTime)
{
    const auto slice = startTagged();
    display->Start();
    advanceSeconds(10);
    // The stored start is moved to 125 s before now. Start reads it again and shows 2:05 rather
    // than the 10 s counted so far.
    slice->setStart_time(now().addSecs(-125));
    slice->save();
    display->Start();
    EXPECT_EQ(display->feedbackText(), running(QStringLiteral("2:05")));
}

TEST_F(ElapsedTimeDisplayTest, WithoutAStartTimeTheDisplayStops)
{
    display->Start(); // no slice at all
    EXPECT_FALSE(display->isRunning());
    EXPECT_EQ(display->feedbackText(), kAdvice);

    const auto slice = startTagged();
    display->Start();
    ASSERT_TRUE(display->isRunning());
    // With start_time set to NULL, Start stops the display instead of counting.
    slice->setField(QStringLiteral("start_time"), QStringLiteral("NULL"));
    display->Start();
    EXPECT_FALSE(display->isRunning());
    EXPECT_EQ(display->feedbackText(), kAdvice);
    EXPECT_TRUE(display->dial().isHidden());
}

TEST_F(ElapsedTimeDisplayTest, AClockSetBackShowsNoNegativeTime)
{
    startTagged();
    display->Start();
    advanceSeconds(30);
    // The wall clock jumps back an hour, to before the slice's start. The negative elapsed time
    // shows as 0:00, with the needle at 0.
    clock->setWallClock(now().addSecs(-3600));
    advanceSeconds(1);
    EXPECT_EQ(display->feedbackText(), running(QStringLiteral("0:00")));
    EXPECT_EQ(display->dial().secondValue(), 0);
}

} // namespace
