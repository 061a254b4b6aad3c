/*
 * Checks how an OVUndoManager set on an OVModel turns key changes into undo and redo steps. The
 * steps are replayed as model-key-changed events that the model broadcasts, with an "Undo"
 * parameter of "Undo" or "Redo". Neither direction writes the model itself, so a listener must
 * apply the announced value. Values a listener restores during an undo are not recorded as new
 * changes. With no model, undo throws NilObjectException and keeps its stack.
 */
#include "RecordsTestSupport.h"
#include "platform/RuntimeException.h"
#include "records/OVModel.h"
#include "records/OVUndoManager.h"

#include <gtest/gtest.h>

using recordstest::EventRecorder;

namespace {

// The model gets the undo manager and the recorder listens to the model, so each event an undo or
// redo makes the model broadcast is captured together with its source.
class UndoManagerTest : public ::testing::Test {
protected:
    UndoManagerTest()
    {
        model.setUndoManager(undo);
        OVEventGlobals::ListenTo(&events, &model);
    }

    OVModel model;
    std::shared_ptr<OVUndoManager> undo = std::make_shared<OVUndoManager>();
    EventRecorder events;
};

TEST_F(UndoManagerTest, EmptyStacksDoNothing)
{
    undo->undo();
    undo->redo();
    EXPECT_TRUE(events.events.isEmpty());
    EXPECT_FALSE(undo->canUndo());
    EXPECT_FALSE(undo->canRedo());
}

TEST_F(UndoManagerTest, UndoAnnouncesTheOldValueAndRedoTheValueAtUndoTime)
{
    model.setOVValue(QStringLiteral("label"), QStringLiteral("old"));
    model.setOVValue(QStringLiteral("label"), QStringLiteral("new"));
    events.clear();

    undo->undo();
    EXPECT_TRUE(undo->canUndo());
    EXPECT_TRUE(undo->canRedo());
    ASSERT_EQ(events.events.size(), 1);
    EXPECT_EQ(events.events[0].name, OVModel::kModelKeyChanged);
    EXPECT_EQ(events.events[0].getNamedParameter(QStringLiteral("key")), QVariant(QStringLiteral("label")));
    EXPECT_EQ(events.events[0].getNamedParameter(QStringLiteral("value")), QVariant(QStringLiteral("old")));
    EXPECT_EQ(events.events[0].getNamedParameter(QStringLiteral("Undo")), QVariant(QStringLiteral("Undo")));
    EXPECT_EQ(events.sources[0], &model);
    // Undo writes nothing itself.
    EXPECT_EQ(model.OVValue(QStringLiteral("label")), QVariant(QStringLiteral("new")));

    // This change between undo and redo shows that redo announces the value captured when undo ran
    // ("new"), not the model's value at redo time.
    model.setOVValue(QStringLiteral("label"), QStringLiteral("changed meanwhile"));
    events.clear();
    undo->redo();
    ASSERT_EQ(events.events.size(), 1);
    EXPECT_EQ(events.events[0].getNamedParameter(QStringLiteral("value")), QVariant(QStringLiteral("new")));
    EXPECT_EQ(events.events[0].getNamedParameter(QStringLiteral("Undo")), QVariant(QStringLiteral("Redo")));
    EXPECT_FALSE(undo->canRedo());
}

TEST_F(UndoManagerTest, FirstChangeRecordsNilAndLeavesOnlyRedo)
{
    // The first value of a key has no predecessor, so its undo step announces an invalid QVariant
    // and leaves the undo stack empty.
    model.setOVValue(QStringLiteral("k"), 1);
    undo->undo();
    EXPECT_FALSE(undo->canUndo());
    EXPECT_TRUE(undo->canRedo());
    EXPECT_FALSE(events.events.last().getNamedParameter(QStringLiteral("value")).isValid());
}

TEST_F(UndoManagerTest, ListenerRestoringTheValueDuringUndoIsNotRecorded)
{
    model.setOVValue(QStringLiteral("k"), 1);
    model.setOVValue(QStringLiteral("k"), 2);
    // The listener turns each announced undo into a real set; those sets are not pushed, so two
    // undos walk back 2, then 1, then nil, and nothing is left to undo.
    events.onEvent = [this](const OVEvent& event) {
        if (event.hasNamedParameter(QStringLiteral("Undo")))
            model.setOVValue(event.getNamedParameter(QStringLiteral("key")),
                             event.getNamedParameter(QStringLiteral("value")));
    };

    undo->undo();
    EXPECT_EQ(model.OVValue(QStringLiteral("k")), QVariant(1));
    undo->undo();
    EXPECT_FALSE(model.OVValue(QStringLiteral("k")).isValid());
    EXPECT_FALSE(undo->canUndo());

    // After the undo, changes are recorded again.
    events.onEvent = nullptr;
    model.setOVValue(QStringLiteral("k"), 3);
    EXPECT_TRUE(undo->canUndo());
}

TEST(UndoManagerWithoutModelTest, UndoRaisesNilObjectAndKeepsItsStacks)
{
    OVUndoManager undo;
    // The event is pushed directly with no model to broadcast it, so undo throws, and the entry
    // stays on the stack.
    undo.addUndoEvent(OVEvent(OVModel::kModelKeyChanged));
    EXPECT_THROW(undo.undo(), platform::NilObjectException);
    EXPECT_TRUE(undo.canUndo());
}

} // namespace
