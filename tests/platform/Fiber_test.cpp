/*
 * Checks Fiber, which runs a body on its own stack, gives control back with Fiber::yield and
 * continues on the next resume. The tests trace the order of switches, show that an exception
 * leaving the body is kept for takeError and does not escape resume, that each side's currently
 * handled exception survives switching, and that a nested fiber returns to the fiber that resumed
 * it.
 */
#include "platform/Fiber.h"
#include "platform/RuntimeException.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace platform;

namespace {

TEST(FiberTest, RunsOnlyBetweenResumeAndYieldAndKeepsItsOwnStack)
{
    QStringList trace;
    Fiber fiber([&] {
        int local = 1; // lives on the fiber's stack across the switches
        trace << QStringLiteral("in %1").arg(local);
        Fiber::yield();
        ++local;
        trace << QStringLiteral("in %1").arg(local);
        Fiber::yield();
        trace << QStringLiteral("end");
    });
    // Constructing the fiber does not run the body; it first runs on resume.
    EXPECT_FALSE(fiber.started());
    // Outside every fiber, yield has nowhere to go and returns at once.
    Fiber::yield(); // outside every fiber: returns at once

    // Each resume runs the body to its next yield or its end, so two yields take three turns: main
    // 1, in 1, main 2, in 2, main 3, end.
    for (int turn = 1; !fiber.finished(); ++turn) {
        trace << QStringLiteral("main %1").arg(turn);
        // In the main code no fiber is current.
        EXPECT_EQ(Fiber::current(), nullptr);
        fiber.resume();
    }

    EXPECT_EQ(trace, (QStringList{"main 1", "in 1", "main 2", "in 2", "main 3", "end"}));
    EXPECT_FALSE(fiber.takeError());
    // Resuming a finished fiber throws RuntimeException.
    EXPECT_THROW(fiber.resume(), RuntimeException);
}

TEST(FiberTest, ExceptionStaysInsideAndIsCarriedOut)
{
    Fiber fiber([] {
        try {
            throw std::runtime_error("caught inside");
        } catch (const std::runtime_error&) {
        }
        Fiber::yield();
        throw std::runtime_error("escaped the body");
    });

    fiber.resume();
    EXPECT_FALSE(fiber.finished());
    // The exception escaping the body does not leave resume; the fiber ends and keeps the
    // exception.
    EXPECT_NO_THROW(fiber.resume());
    ASSERT_TRUE(fiber.finished());

    const std::exception_ptr error = fiber.takeError();
    ASSERT_TRUE(error);
    // takeError hands the error over once, and a second call returns null.
    EXPECT_FALSE(fiber.takeError());
    try {
        std::rethrow_exception(error);
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "escaped the body");
    }
}

TEST(FiberTest, EachSideKeepsItsOwnCaughtExceptionAcrossSwitches)
{
    QString seenInFiber;
    Fiber fiber([&] {
        try {
            throw std::runtime_error("fiber's");
        } catch (const std::runtime_error&) {
            // The fiber yields while handling an exception, so its handled exception must survive
            // the main side throwing and catching its own.
            Fiber::yield(); // switches away in the middle of a handler
            try {
                // Rethrows the fiber's handled exception, which must still be its own
                // runtime_error and not main's.
                throw;
            } catch (const std::runtime_error& again) {
                seenInFiber = QString::fromUtf8(again.what());
            }
        }
    });

    fiber.resume();
    try {
        throw std::logic_error("main's");
    } catch (const std::logic_error&) {
        fiber.resume(); // the fiber leaves its handler while main is inside one
        EXPECT_TRUE(fiber.finished());
        try {
            // main's handled exception is still the logic_error after the fiber has finished its
            // own handler.
            throw;
        } catch (const std::logic_error& again) {
            EXPECT_STREQ(again.what(), "main's");
        }
    }
    EXPECT_EQ(seenInFiber, QStringLiteral("fiber's"));
    // After both handlers end, neither side leaves a handled or in-flight exception behind.
    EXPECT_FALSE(std::current_exception());
    EXPECT_EQ(std::uncaught_exceptions(), 0);
}

TEST(FiberTest, NestedFibersReturnToTheirOwnResumer)
{
    QStringList trace;
    Fiber inner([&] {
        trace << QStringLiteral("inner a");
        Fiber::yield();
        trace << QStringLiteral("inner b");
    });
    Fiber outer([&] {
        Fiber* const self = Fiber::current();
        inner.resume();
        // When inner yields, control comes back to outer and not to main, so outer is still the
        // current fiber.
        EXPECT_EQ(Fiber::current(), self);
        trace << QStringLiteral("outer");
        // A running fiber cannot resume itself.
        EXPECT_THROW(self->resume(), RuntimeException);
        // Yielding outer returns to main, whose second resume lets outer finish inner.
        Fiber::yield();
        inner.resume();
    });

    outer.resume();
    EXPECT_EQ(Fiber::current(), nullptr);
    outer.resume();

    EXPECT_TRUE(inner.finished());
    EXPECT_TRUE(outer.finished());
    EXPECT_EQ(trace, (QStringList{"inner a", "outer", "inner b"}));
}

} // namespace
