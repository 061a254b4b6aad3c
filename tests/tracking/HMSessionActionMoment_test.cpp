// Every action that stops one slice and starts another does both at one moment: the stopped
// slice ends at the second the next one begins, however long the action takes to run.
#include "SessionTestSupport.h"

#include <functional>

using sessiontest::SessionTest;
using sessiontest::SliceRow;

namespace {

// The test's virtual clock, but while it moves, every reading of the time lies a second after
// the one before: two readings of one action never tell the same second, as they may not on a
// real clock read just before a second ends.
class ReadingClock final : public platform::Clock {
public:
    explicit ReadingClock(std::shared_ptr<platform::VirtualClock> inner) : m_inner(std::move(inner)) {}
    QDateTime now() const override
    {
        if (moving)
            m_ahead += 1000;
        return m_inner->now().addMSecs(m_ahead);
    }
    qint64 elapsedMs() const override { return m_inner->elapsedMs(); }
    std::unique_ptr<platform::TimerEngine> makeTimerEngine(std::function<void()> fire) override
    {
        return m_inner->makeTimerEngine(std::move(fire));
    }

    bool moving = false;

private:
    std::shared_ptr<platform::VirtualClock> m_inner;
    mutable qint64 m_ahead = 0;
};

class ActionMomentTest : public SessionTest {
protected:
    // Runs the action on the reading clock, placed just before a second ends.
    void onReadingClock(const std::function<void()>& action)
    {
        clock->advance(999);
        const auto reading = std::make_shared<ReadingClock>(clock);
        platform::Clock::install(reading);
        reading->moving = true;
        action();
        reading->moving = false;
        platform::Clock::install(clock);
    }
};

} // namespace

TEST_F(ActionMomentTest, TheSliceAnActionStopsEndsWhereTheOneItStartsBegins)
{
    struct Road {
        const char* what;
        std::function<void()> before; // Alpha runs, its window closed
        std::function<void()> action;
    };
    const auto alpha = [this] { return tag(QStringLiteral("Alpha")); };
    const auto beta = [this] { return tag(QStringLiteral("Beta")); };
    std::shared_ptr<HMTimeSliceRecord> alphaSlice;
    const QList<Road> roads{
        {"a switch past the window", [] {}, [&] { session->setTagStatus(beta(), true); }},
        {"a new slice", [] {}, [&] { session->StopAndStartNewSlice(); }},
        {"the finish of an interruption",
         [&] {
             session->StartInterruption();
             advanceSeconds(60);
         },
         [&] { session->FinishInterruption(); }},
        {"a new slice during an interruption",
         [&] {
             session->StartInterruption();
             advanceSeconds(60);
         },
         [&] { session->StopAndStartNewSlice(); }},
        {"the tags of a stopped slice switched on",
         [&] {
             session->StopActiveSlice();
             session->setTagStatus(beta(), true);
             advanceSeconds(60);
         },
         [&] { session->SwitchOnTagsOf(alphaSlice); }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        TearDown();
        SetUp();
        tag(QStringLiteral("Interruption"));
        session->setTagStatus(alpha(), true);
        alphaSlice = session->ActiveSlice();
        advanceSeconds(60);
        road.before();
        const int from = slices().constLast().id;

        onReadingClock(road.action);

        // The slice the action stopped, and every slice after it.
        QList<SliceRow> rows = slices();
        rows.removeIf([from](const SliceRow& row) { return row.id < from; });
        ASSERT_GE(rows.size(), 2);
        for (qsizetype i = 0; i + 1 < rows.size(); ++i)
            EXPECT_EQ(rows[i].stop, rows[i + 1].start) << "slice " << rows[i].id;
    }
}
