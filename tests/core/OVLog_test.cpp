/*
 * Tests the application log: level filtering and debug mode, processing and wrapping of
 * exceptions, filling message templates, the registry of named sinks, entry flags, the bounded
 * list of kept entries with replay to late listeners, and a sink that keeps throwing. Each test
 * holds a LogFixture for its whole lifetime. Output is observed through RecordingSink objects,
 * whose messages and levels lists record what each sink received, in order.
 */
#include "CoreTestSupport.h"
#include "core/OVException.h"

#include <gtest/gtest.h>

using namespace coretest;

namespace {

class LogTest : public ::testing::Test {
protected:
    LogFixture fixture;
};

TEST_F(LogTest, DebugLevelsAreKeptOnlyInDebugMode)
{
    // With debug mode off, entries at levels 1, 0 and -3 and a debug entry reach this sink not at
    // all, even though it is built with -10.
    RecordingSink sink(-10);
    for (int level : {1, 0, -3})
        OVLog::AddLogEntry(QStringLiteral("dropped"), level);
    OVLog::AddDebugEntry(QStringLiteral("dropped"));
    EXPECT_TRUE(sink.messages.isEmpty());

    OVLog::setDebugMode(true);
    OVLog::AddLogEntry(QStringLiteral("zero"), 0);
    OVLog::AddDebugEntry(QStringLiteral("debug"));
    OVLog::AddLogEntry(QStringLiteral("status"));
    EXPECT_EQ(sink.messages, (QStringList{"zero", "debug", "status"}));
    // Once debug mode is on, a level 0 entry, a debug entry and a default entry arrive as levels
    // 0, 1 and 2. So AddDebugEntry logs at 1 and AddLogEntry defaults to 2.
    EXPECT_EQ(sink.levels, (QList<int>{0, 1, 2}));
}

TEST_F(LogTest, ProcessWrapsAddsLocationsAndHandles)
{
    RecordingSink sink;
    // A foreign exception comes out wrapped, with the location.
    try {
        // A foreign exception comes back as an OVException whose stack holds only the location
        // given.
        OVLog::process(std::make_exception_ptr(platform::TypeMismatchException(QStringLiteral("t"))),
                       QStringLiteral("Here"));
        FAIL();
    } catch (const OVException& e) {
        EXPECT_EQ(e.stack, QStringList{"Here"});
    }
    // An OVException comes out as the same object, one more location on its trail.
    try {
        try {
            throw OVException(QStringLiteral("own"));
        } catch (...) {
            OVLog::process(std::current_exception(), QStringLiteral("First"));
        }
    } catch (OVException& e) {
        // The parameter added between the two calls survives the second call, which shows the very
        // object is rethrown, not a copy.
        e.addNamedParameter(QStringLiteral("marker"), 1);
        try {
            OVLog::process(std::current_exception(), QStringLiteral("Second"));
        } catch (const OVException& again) {
            EXPECT_EQ(again.stack, (QStringList{"First", "Second"}));
            EXPECT_EQ(again.namedParameter(QStringLiteral("marker")), QVariant(1));
        }
    }
    // The thread-ending exception passes even with reraise false.
    EXPECT_THROW(
        OVLog::process(std::make_exception_ptr(platform::ThreadEndException()), QStringLiteral("X"), false),
        platform::ThreadEndException);
    // Handling makes one entry carrying the exception.
    OVLog::process(std::make_exception_ptr(OVError(QStringLiteral("shown"), true)), QStringLiteral("Y"),
                   false);
    // With reraise false, the OVError is logged as one entry at level 4 carrying its message, and
    // nothing is thrown.
    ASSERT_EQ(sink.messages, QStringList{"shown"});
    EXPECT_EQ(sink.levels, QList<int>{4});
}

TEST_F(LogTest, UnhandledExceptionIsLoggedFromAnUntrappedLocation)
{
    RecordingSink sink;
    // Returns true and logs a single entry. The expected text is the template filled with Unknown,
    // the exception's what() text and the location, joined exactly as shown.
    EXPECT_TRUE(OVLog::HandleUnhandledException(std::make_exception_ptr(std::runtime_error("escaped"))));
    ASSERT_EQ(sink.messages.size(), 1);
    EXPECT_EQ(sink.messages[0], QStringLiteral("There was a Unknown error: escaped an untrapped location."));
}

TEST_F(LogTest, FillInTheBlanks)
{
    struct Case {
        QString templ;
        QStringList values;
        QString expected;
    };
    // Worked cases: a single value 3|7 is split at the bars into \1 and \2, but with two values no
    // splitting happens; a blank with no value stays as written; text put into a blank is not
    // filled again; \10 reads as \1 then 0; and a||b splits into a, an empty part and b, where b
    // has no blank to go into.
    const QList<Case> cases = {
        {"Total time: \\1", {"2:05"}, "Total time: 2:05"},
        {"\\1 and \\2", {"3|7"}, "3 and 7"},
        {"\\1 and \\2", {"3|7", "9"}, "3|7 and 9"},
        {"\\1 and \\2", {"3"}, "3 and \\2"},
        {"\\1!", {"has \\2", "two"}, "has \\2!"},
        {"\\10", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}, "a0"},
        {"no blanks", {}, "no blanks"},
        {"\\1", {}, "\\1"},
        {"|\\1|\\2|", {"a||b"}, "|a||"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OVLog::fillintheBlanks(c.templ, c.values), c.expected) << qPrintable(c.templ);
}

TEST_F(LogTest, SinkRegistryReplacesByNameAndRemovesOnlyTheRegistered)
{
    EXPECT_EQ(OVLog::handler(QStringLiteral("ErrorWindowPopper")), nullptr);
    auto first = std::make_shared<RecordingSink>(1, QStringLiteral("Same"));
    auto second = std::make_shared<RecordingSink>(1, QStringLiteral("same"));
    OVLog::AddHandler(first);
    OVLog::AddHandler(second);
    // Sinks are keyed by name without regard to case, so second takes first's place under the same
    // key.
    EXPECT_EQ(OVLog::handler(QStringLiteral("SAME")), second);
    OVLog::RemoveHandler(QStringLiteral("Same"));
    OVLog::RemoveHandler(QStringLiteral("not there"));
    OVLog::AddLogEntry(QStringLiteral("after"));
    // Removing by name drops second, and removing an unknown name does nothing. first, already
    // displaced from the registry, still hears the later entry while second does not.
    EXPECT_EQ(first->messages, QStringList{"after"});
    EXPECT_TRUE(second->messages.isEmpty());
    EXPECT_EQ(OVLog::handler(QStringLiteral("Same")), nullptr);

    struct Nameless final : OVLogEventHandler {};
    // A handler built without a name reports the generic name.
    EXPECT_EQ(Nameless().name(), QStringLiteral("Generic Log Event Handler"));
}

TEST_F(LogTest, EntryFlags)
{
    OVLogEntry four(QStringLiteral("m"), 4), five(QStringLiteral("m"), 5), six(QStringLiteral("m"), 6);
    // Level 5 is reported by default and level 4 is not. Level 4 counts as an error, while level 6
    // is none of status, warning or error.
    EXPECT_FALSE(four.report());
    EXPECT_TRUE(five.report());
    EXPECT_TRUE(four.isError());
    EXPECT_FALSE(six.isStatus() || six.isWarning() || six.isError());
    six.setReport(false);
    EXPECT_FALSE(six.report());
    OVLogEntry two(QStringLiteral("m"), 2);
    // setReport overrides the default either way, here raising a level 2 entry to reported.
    two.setReport(true);
    EXPECT_TRUE(two.report());
    OVLogEntry missing(QStringLiteral("m"), 2);
    missing.dictionary().clear();
    // With its dictionary cleared, an entry reads as level -1 with an empty message, so both
    // accessors read from that dictionary.
    EXPECT_EQ(missing.level(), -1);
    EXPECT_EQ(missing.message(), QString());
}

TEST_F(LogTest, AppLogKeepsCountPlusOneAndReplaysToLateSinks)
{
    auto& log = OVLog::log();
    EXPECT_EQ(log.getBroadcasterName(), QStringLiteral("OVAppLog"));
    log.remember(40);
    for (int i = 1; i <= 41; ++i)
        OVLog::AddLogEntry(QString::number(i));
    EXPECT_EQ(log.entries.size(), 41);
    OVLog::AddLogEntry(QStringLiteral("42"));
    // remember(40) keeps 41 entries: the 42nd add drops the oldest, so the list starts at 2.
    EXPECT_EQ(log.entries.size(), 41);
    EXPECT_EQ(log.entries.first()->message(), QStringLiteral("2"));

    log.remember(3);
    OVLog::AddLogEntry(QStringLiteral("43"));
    // Lowering the count to 3 trims the list to 4 on the next add.
    EXPECT_EQ(log.entries.size(), 4);

    // Replayed entries meet the sink before its range is set, so it reports none of them...
    RecordingSink sink(1);
    EXPECT_TRUE(sink.messages.isEmpty());
    // ...while a plain listener hears every kept entry, oldest first, and nothing again.
    RecordingListener listener;
    QStringList replayed;
    listener.onEvent = [&](const OVEvent& e) {
        replayed << e.getNamedParameter(QStringLiteral("message")).toString();
    };
    // ListenTo replays the four kept entries to the new listener at once, oldest first, so the
    // last one heard is 43.
    OVEventGlobals::ListenTo(&listener, &log);
    ASSERT_EQ(replayed.size(), 4);
    EXPECT_EQ(replayed.last(), QStringLiteral("43"));
    OVEventGlobals::stopListening(&listener);
}

TEST_F(LogTest, AppLogTextAndZeroCount)
{
    auto& log = OVLog::log();
    for (int count : {0, -1}) {
        log.remember(count);
        OVLog::AddLogEntry(QStringLiteral("x"));
        // Counts of 0 and -1 both keep nothing, so the text is empty even right after an add.
        EXPECT_EQ(log.text(), QString());
    }
    log.remember(5);
    OVLog::AddLogEntry(QStringLiteral("one"));
    OVLog::AddLogEntry(QStringLiteral("two"));
    // text joins kept entries with CR LF and no trailing separator. Each line ends in a colon, a
    // space and the message, whatever precedes them.
    const QStringList lines = log.text().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(": one")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(": two")));
    EXPECT_FALSE(log.text().endsWith(QStringLiteral("\r\n")));
}

TEST_F(LogTest, SinkThatAlwaysFailsDoesNotRecurseWithoutBound)
{
    struct Failing final : OVLogEventHandler {
        Failing() : OVLogEventHandler(1) {}
        int calls = 0;
        void report(const OVLogEntry&) override
        {
            ++calls;
            throw platform::IOException(QStringLiteral("disk gone"));
        }
    } failing;
    RecordingSink witness;
    OVLog::AddLogEntry(QStringLiteral("first"), 4);
    // For one level 4 entry, a sink that throws on every report is called at least once and at
    // most five times, so its own failures do not feed back into the log without limit.
    EXPECT_GE(failing.calls, 1);
    EXPECT_LE(failing.calls, 5);
    // The entry itself still reaches the other sinks.
    EXPECT_TRUE(witness.messages.contains(QStringLiteral("first")));
}

} // namespace
