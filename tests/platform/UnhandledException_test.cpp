/*
 * Checks the last-chance handler for exceptions that escape guarded callbacks and Qt event
 * handling. Without an ExpectedUnhandledExceptions in scope, any exception that reaches the
 * handler fails the test. With one in scope, the exception is recorded as "Type: message" instead.
 * A RecordingApplication still hears each message in both cases.
 */
#include "GuiTestSupport.h"
#include "platform/UnhandledException.h"
#include "support/ExpectedUnhandledExceptions.h"

#include <QEvent>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace platform;
using testsupport::ExpectedUnhandledExceptions;

namespace {

// Throws KeyNotFoundException only for QEvent::User. Every other event takes the normal QObject
// path, so the object can still be built and destroyed.
class ThrowingReceiver final : public QObject {
protected:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        throw KeyNotFoundException(QStringLiteral("escaped an event"));
    }
};

// The test programs watch the last-chance handler: what reaches it unasked fails the test,
// whether it escaped a guarded callback or an event, and whoever handles it after.
TEST(UnhandledExceptionTest, AnExceptionTheTestDidNotExpectFailsIt)
{
    // EXPECT_NONFATAL_FAILURE passes only if the call causes a failure whose message contains the
    // given text.
    EXPECT_NONFATAL_FAILURE(guardedCall([] { throw std::runtime_error("escaped a timer"); }, "Timer.Action"),
                            "escaped a timer");
    ThrowingReceiver receiver;
    QEvent event(QEvent::User);
    EXPECT_NONFATAL_FAILURE(QCoreApplication::sendEvent(&receiver, &event), "escaped an event");
    // With an application recording, the failure is expected to name the exception's type, and the
    // application keeps its message.
    guitest::RecordingApplication app;
    EXPECT_NONFATAL_FAILURE(QCoreApplication::sendEvent(&receiver, &event), "KeyNotFoundException");
    EXPECT_EQ(app.unhandled, QStringList{"escaped an event"});
}

TEST(UnhandledExceptionTest, ATestThatExpectsOneSaysSoAndTheHandlerStillHearsIt)
{
    guitest::RecordingApplication app;
    ThrowingReceiver receiver;
    QEvent event(QEvent::User);
    {
        // While this object lives, unhandled exceptions are collected instead of failing the test.
        // They are answered in order as "Type: message".
        const ExpectedUnhandledExceptions expected;
        QCoreApplication::sendEvent(&receiver, &event);
        guardedCall([] { throw RuntimeException(QStringLiteral("meant")); }, "Timer.Action");
        EXPECT_EQ(expected.messages(),
                  (QStringList{"KeyNotFoundException: escaped an event", "RuntimeException: meant"}));
    }
    EXPECT_EQ(app.unhandled, (QStringList{"escaped an event", "meant"}));
    // Once expected is out of scope, the same event fails the test again.
    EXPECT_NONFATAL_FAILURE(QCoreApplication::sendEvent(&receiver, &event), "escaped an event");
}

} // namespace
