/*
 * Tests the OVEventGlobals bus, which registers listeners with broadcasters, delivers events, and
 * logs listener failures. Each test builds a LogFixture and then a RecordingSink named "BusErrors"
 * at level 1 that collects the logged errors. The tests cover nil arguments, duplicate
 * subscriptions, failures during delivery and during the replay on subscribe, changes made
 * mid-delivery, and listeners remembered by source name across a source's replacement. The last
 * test checks OVEvent's named parameters.
 */
#include "CoreTestSupport.h"
#include "platform/RuntimeException.h"

#include <gtest/gtest.h>

using namespace coretest;

namespace {

class EventBusTest : public ::testing::Test {
protected:
    // Members are constructed in declaration order, so the log fixture exists before the sink is
    // created.
    LogFixture fixture;
    RecordingSink errors{1, QStringLiteral("BusErrors")};
};

TEST_F(EventBusTest, ListeningWithANilSideRaisesAndLeavesTheBusWorking)
{
    TestBroadcaster source;
    RecordingListener listener;
    // Each nil argument raises, and the bus still delivers afterwards.
    EXPECT_THROW(OVEventGlobals::ListenTo(nullptr, &source), platform::NilObjectException);
    EXPECT_THROW(OVEventGlobals::ListenTo(&listener, nullptr), platform::NilObjectException);
    OVEventGlobals::ListenTo(&listener, &source);
    OVEventGlobals::broadcastEvent(&source, OVEvent(QStringLiteral("E")));
    EXPECT_EQ(listener.heard.size(), 1);
}

// A source that never registered, or that stopped broadcasting without remembering, delivers
// nothing and logs nothing.
TEST_F(EventBusTest, UnregisteredSourcesDeliverNothingAndRaiseNothing)
{
    TestBroadcaster source;
    RecordingListener listener;
    OVEventGlobals::broadcastEvent(&source, OVEvent(QStringLiteral("E")));

    OVEventGlobals::ListenTo(&listener, &source);
    OVEventGlobals::stopBroadcasting(&source, false);
    OVEventGlobals::broadcastEvent(&source, OVEvent(QStringLiteral("E")));

    EXPECT_TRUE(listener.heard.isEmpty());
    EXPECT_TRUE(errors.messages.isEmpty());
}

// The group holds the listener once, so it hears "E" once, but the source's listener-added hook
// runs for both calls.
TEST_F(EventBusTest, ListeningTwiceKeepsOneEntryButReplaysTwice)
{
    TestBroadcaster source;
    RecordingListener listener;
    OVEventGlobals::ListenTo(&listener, &source);
    OVEventGlobals::ListenTo(&listener, &source);
    OVEventGlobals::broadcastEvent(&source, OVEvent(QStringLiteral("E")));
    EXPECT_EQ(listener.heard, QStringList{"E"});
    EXPECT_EQ(source.listenerAddedCount, 2);
}

// The exception is caught per listener and logged with the listener's position, 0 here. The
// healthy listener still hears both events, and the failing one stays in the group.
TEST_F(EventBusTest, FailingListenerIsLoggedWithItsPositionAndOthersStillHear)
{
    TestBroadcaster source;
    RecordingListener failing, healthy;
    failing.onEvent = [](const OVEvent&) { throw platform::NilObjectException(QStringLiteral("gone")); };
    OVEventGlobals::ListenTo(&failing, &source);
    OVEventGlobals::ListenTo(&healthy, &source);

    OVEventGlobals::broadcastEvent(&source, OVEvent(QStringLiteral("E")));
    OVEventGlobals::broadcastEvent(&source, OVEvent(QStringLiteral("E")));

    EXPECT_EQ(healthy.heard.size(), 2);
    ASSERT_EQ(errors.messages.size(), 2);
    EXPECT_EQ(
        errors.messages[0],
        QStringLiteral("There was a nilobject error: gone OVListenerGroup.broadcastEvent Listener: 0."));
    EXPECT_TRUE(OVEventGlobals::getBroadcastersGroup(&source)->contains(&failing));
}

TEST_F(EventBusTest, ReplayFailureLeavesListenToWithTheWholeTrail)
{
    TestBroadcaster source;
    RecordingListener listener;
    listener.onEvent = [](const OVEvent&) { throw platform::OutOfBoundsException(QStringLiteral("bad")); };
    // The hook replays an event to the new listener alone through the third argument. The
    // listener's exception then escapes ListenTo with the trail recorded innermost first.
    source.onListenerAdded = [&](OVListenerInterface* l) {
        OVEventGlobals::broadcastEvent(&source, OVEvent(QStringLiteral("Replay")), l);
    };
    try {
        OVEventGlobals::ListenTo(&listener, &source);
        FAIL() << "the replay failure must reach the subscriber";
    } catch (const OVException& e) {
        EXPECT_EQ(e.stack, (QStringList{"OVListenerGroup.broadcastEvent to one listener",
                                        "global:broadcastEvent", "global:AddListener"}));
    }
}

TEST_F(EventBusTest, ChangesDuringADeliveryTakeEffectAtOnce)
{
    TestBroadcaster source;
    RecordingListener first, second, late;
    // Groups keep subscription order: the first leaves and subscribes a newcomer; the second
    // moves into the vacated position and is passed over, the newcomer lands ahead and hears it.
    first.onEvent = [&](const OVEvent&) {
        OVEventGlobals::stopListening(&first);
        OVEventGlobals::ListenTo(&late, &source);
    };
    OVEventGlobals::ListenTo(&first, &source);
    OVEventGlobals::ListenTo(&second, &source);

    OVEventGlobals::broadcastEvent(&source, OVEvent(QStringLiteral("E")));
    EXPECT_EQ(first.heard, QStringList{"E"});
    EXPECT_TRUE(second.heard.isEmpty());
    EXPECT_EQ(late.heard, QStringList{"E"});

    // After the first round the second listener sits in the first position and hears "F", and the
    // listener that left hears nothing more.
    OVEventGlobals::broadcastEvent(&source, OVEvent(QStringLiteral("F")));
    EXPECT_EQ(first.heard, QStringList{"E"});
    EXPECT_EQ(second.heard, QStringList{"F"});
}

TEST_F(EventBusTest, RememberedListenersReattachToAnySourceOfTheNameIgnoringCase)
{
    RecordingListener listener;
    {
        TestBroadcaster log(QStringLiteral("OVAppLog"));
        OVEventGlobals::ListenTo(&listener, &log);
        // Passing true remembers the source's listeners under its name. stopListening does not
        // clear that memory.
        OVEventGlobals::stopBroadcasting(&log, true);
    }
    EXPECT_TRUE(OVEventGlobals::isRemembered(&listener));
    OVEventGlobals::stopListening(&listener);
    EXPECT_TRUE(OVEventGlobals::isRemembered(&listener));

    TestBroadcaster successor(QStringLiteral("ovapplog"));
    // A new source whose name matches ignoring case gets the remembered listener added once, and
    // the memory is then cleared.
    OVEventGlobals::startBroadcasting(&successor);
    EXPECT_EQ(successor.listenerAddedCount, 1);
    EXPECT_FALSE(OVEventGlobals::isRemembered(&listener));
    OVEventGlobals::broadcastEvent(&successor, OVEvent(QStringLiteral("E")));
    EXPECT_EQ(listener.heard, QStringList{"E"});
}

TEST_F(EventBusTest, NamelessSourceRemembersNobodyAndSecondNameWins)
{
    RecordingListener listener;
    TestBroadcaster nameless(QString{}), a(QStringLiteral("A")), b(QStringLiteral("B"));
    OVEventGlobals::ListenTo(&listener, &nameless);
    OVEventGlobals::stopBroadcasting(&nameless, true);
    // A source with an empty name remembers no one.
    EXPECT_FALSE(OVEventGlobals::isRemembered(&listener));

    OVEventGlobals::ListenTo(&listener, &a);
    OVEventGlobals::ListenTo(&listener, &b);
    OVEventGlobals::stopBroadcasting(&a, true);
    OVEventGlobals::stopBroadcasting(&b, true);
    TestBroadcaster newA(QStringLiteral("A"));
    OVEventGlobals::startBroadcasting(&newA);
    // The listener is remembered under B only, so A's successor gets nothing and B's gets the
    // listener.
    EXPECT_EQ(newA.listenerAddedCount, 0);
    TestBroadcaster newB(QStringLiteral("B"));
    OVEventGlobals::startBroadcasting(&newB);
    EXPECT_EQ(newB.listenerAddedCount, 1);
}

TEST_F(EventBusTest, DestroyedListenerIsNeverCalled)
{
    TestBroadcaster source;
    auto listener = std::make_unique<RecordingListener>();
    OVEventGlobals::ListenTo(listener.get(), &source);
    listener.reset();
    OVEventGlobals::broadcastEvent(&source, OVEvent(QStringLiteral("E")));
    // After the listener is destroyed, the broadcast calls nothing and the group's count is 0.
    EXPECT_EQ(OVEventGlobals::getBroadcastersGroup(&source)->count(), 0);
}

TEST(OVEventTest, NamesAndNamedValues)
{
    OVEvent untitled;
    EXPECT_EQ(untitled.name, OVEvent::kUntitledEvent);
    EXPECT_FALSE(untitled.getNamedParameter(QStringLiteral("absent")).isValid());
    // Parameter names ignore case, so "KEY" replaces "Key" and leaves one entry. An absent name
    // gives an invalid QVariant.
    untitled.addNamedParameter(QStringLiteral("Key"), 1);
    untitled.addNamedParameter(QStringLiteral("KEY"), 2);
    EXPECT_EQ(untitled.dictionary().count(), 1);
    EXPECT_EQ(untitled.getNamedParameter(QStringLiteral("key")), QVariant(2));
}

} // namespace
