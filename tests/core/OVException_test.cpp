/*
 * Tests how OVException composes its full message from its level, debug mode, suppression and
 * location trail. It also covers the report flag's defaults, the wrapping of other exceptions by
 * OVLog::process, the logging or quitting done by handle(), and OVLog::assertThat. LogFixture
 * records quit codes, and RecordingSink collects logged messages.
 */
#include "CoreTestSupport.h"
#include "core/OVException.h"
#include "core/QuittingNow.h"

#include <gtest/gtest.h>

using namespace coretest;

namespace {

class LeveledException final : public OVException {
public:
    // getErrorLevel returns 3 and the constructor adopts it; the later test shows setLevel(0) does
    // not move it from 3.
    explicit LeveledException(const QString& message) : OVException(message) { adoptHookLevel(); }

protected:
    int getErrorLevel() const override { return 3; }
};

class ExceptionTest : public ::testing::Test {
protected:
    LogFixture fixture;
};

struct FullMessageCase {
    const char* label;
    int level;
    bool debugMode;
    bool suppress;
    QStringList trail;
    QString expected;
};

TEST_F(ExceptionTest, FullMessageFollowsLevelDebugModeAndSuppression)
{
    // Level 6 gives "There was a Unknown error:", the text, then the trail joined by " < " and a
    // final period. Level 3 is a "warning" form only in debug mode and otherwise the bare text.
    // Level 5 names a "Developer" error, and suppression returns the bare text.
    const QList<FullMessageCase> cases = {
        {"plain level 6", 6, false, false, {}, "There was a Unknown error: text ."},
        {"level 6 with trail", 6, false, false, {"A", "B"}, "There was a Unknown error: text A < B."},
        {"warning in debug mode", 3, true, false, {}, "There was a Unknown warning: text ."},
        {"warning outside debug mode", 3, false, false, {}, "text"},
        {"developer level",
         5,
         false,
         false,
         {"OVRecord.load"},
         "There was a Developer error: text OVRecord.load."},
        {"suppressed developer level", 5, false, true, {"X"}, "text"},
    };
    for (const auto& c : cases) {
        OVLog::setDebugMode(c.debugMode);
        OVException e(QStringLiteral("text"));
        e.setLevel(c.level);
        e.setSuppressDebugInfo(c.suppress);
        for (const auto& location : c.trail)
            e.addLocation(location);
        EXPECT_EQ(e.FullMessage(), c.expected) << c.label;
    }
}

TEST_F(ExceptionTest, DefaultsAndReportFlag)
{
    // The defaults are level 6 and reporting on. Level 4 turns reporting off and level 5 back on,
    // but an explicit setReport(false) holds even at level 7.
    OVException e(QStringLiteral("text"));
    EXPECT_EQ(e.level(), 6);
    EXPECT_TRUE(e.report());
    e.setLevel(4);
    EXPECT_FALSE(e.report());
    e.setLevel(5);
    EXPECT_TRUE(e.report());
    e.setReport(false);
    e.setLevel(7);
    EXPECT_FALSE(e.report());
    // An empty location is not added to the trail.
    e.addLocation(QString());
    EXPECT_TRUE(e.stack.isEmpty());

    // This OVError is at level 4 and does not report. Its message stays bare even in debug mode.
    OVError error(QStringLiteral("text"), false);
    OVLog::setDebugMode(true);
    EXPECT_EQ(error.level(), 4);
    EXPECT_FALSE(error.report());
    EXPECT_EQ(error.FullMessage(), QStringLiteral("text"));

    LeveledException leveled(QStringLiteral("m"));
    EXPECT_EQ(leveled.level(), 3);
    leveled.setLevel(0);
    EXPECT_EQ(leveled.level(), 3);
}

TEST_F(ExceptionTest, WrappedExceptionGivesTypeMessageAndCallStack)
{
    platform::NilObjectException nil(QStringLiteral("nil here"));
    nil.setCallStack({"X", "Y"});
    try {
        try {
            try {
                throw nil;
            } catch (...) {
                // process throws an OVException with the location appended. The nested calls give
                // the trail A then B, followed by the original call stack X, Y.
                OVLog::process(std::current_exception(), QStringLiteral("A"));
            }
        } catch (...) {
            OVLog::process(std::current_exception(), QStringLiteral("B"));
        }
        FAIL();
    } catch (const OVException& e) {
        EXPECT_EQ(e.stack, (QStringList{"A", "B"}));
        EXPECT_EQ(e.level(), 6);
        EXPECT_EQ(e.FullMessage(), QStringLiteral("There was a nilobject error: nil here A < B < X < Y."));
    }

    OVException emptyWrapped(std::make_exception_ptr(platform::KeyNotFoundException()), QString(),
                             QStringLiteral("own message"));
    emptyWrapped.setLevel(4);
    // At level 4 with an empty message the full message is empty, even though a third string was
    // given.
    EXPECT_EQ(emptyWrapped.FullMessage(), QString());
}

TEST_F(ExceptionTest, HandleLogsQuitsOrStaysSilent)
{
    RecordingSink sink;

    OVException silent{QString()};
    silent.setLevel(4);
    // An empty message at level 4 logs nothing.
    silent.handle();
    EXPECT_TRUE(sink.messages.isEmpty());

    OVException emptySix{QString()};
    emptySix.setSuppressDebugInfo(true);
    emptySix.handle();
    // A suppressed empty message at level 6 logs one empty string.
    EXPECT_EQ(sink.messages, QStringList{QString()});

    OVException fatal(QStringLiteral("fatal"));
    fatal.setLevel(7);
    fatal.handle();
    OVException quitting(std::make_exception_ptr(QuittingNow()), QStringLiteral("X"));
    quitting.setLevel(2);
    quitting.handle();
    EXPECT_EQ(sink.messages.size(), 1);
    // Level 7 and a wrapped QuittingNow at level 2 each quit with code 0 and add no message to the
    // sink.
    EXPECT_EQ(fixture.quitCodes, (QList<int>{0, 0}));
}

TEST_F(ExceptionTest, AssertionsRaiseWithTheirLevel)
{
    OVLog::assertThat(true, QStringLiteral("fine"), 5);
    try {
        // A false condition throws an OVAssertion at the given level. At level 4 its message is
        // bare, and at level 5 it names a FailedAssertion error.
        OVLog::assertThat(false, QStringLiteral("m"), 4);
        FAIL();
    } catch (const OVAssertion& a) {
        EXPECT_EQ(a.FullMessage(), QStringLiteral("m"));
    }
    try {
        OVLog::assertThat(false, QStringLiteral("m"), 5);
        FAIL();
    } catch (const OVAssertion& a) {
        EXPECT_EQ(a.FullMessage(), QStringLiteral("There was a FailedAssertion error: m ."));
    }
    EXPECT_EQ(OVAssertion().level(), 0);
}

} // namespace
