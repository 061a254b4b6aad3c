/*
 * Tests for OVModel: a cache of values whose keys ignore case, read-through to an attached
 * OVIOManager for keys the cache lacks, and kModelKeyChanged and kModelSaved events sent to
 * listeners. They also cover save modes, readiness while loading, and detaching the back end, undo
 * manager and listeners. StubIO answers keys from its own table and counts saves and setKey calls,
 * so each test can see what the model asked of its back end. ModelTest makes a fresh model per
 * test and registers an EventRecorder as listener in its constructor, so every event from the
 * first change on is recorded.
 */
#include "RecordsTestSupport.h"
#include "records/OVFlatFileIO.h"
#include "records/OVModel.h"
#include "records/OVUndoManager.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

using recordstest::EventRecorder;

namespace {

// A back end that answers keys the model lacks from its own table and counts its calls.
class StubIO final : public OVIOManager {
public:
    // Only counts calls, so a test can prove that setOVValue never pushes a value into the back
    // end.
    void setKey(const QVariant&, const QVariant&) override { ++setKeyCalls; }
    // Looks up by the key's string form, so OVValue(5) finds the entry stored under "5".
    QVariant Key(const QVariant& key) override { return stored.value(key.toString()); }
    void setModel(OVModel* model) override { myModel = model; }
    OVModel* model() const override { return myModel; }
    bool save() override
    {
        ++saves;
        return saveAnswer;
    }
    void destroy() override { setModel(nullptr); }
    std::shared_ptr<OVRecordSet> query(const QString&) override { return nullptr; }
    void loadAllValues() override {}
    void loadValue(const QVariant&) override
    {
        // Records the model's readiness while the load runs, to check that loadValue clears it for
        // the duration.
        readyDuringLoad = myModel->readyForUser;
        if (failLoad)
            throw std::runtime_error("load failed");
    }

    QHash<QString, QVariant> stored;
    OVModel* myModel = nullptr;
    // False makes save report that nothing was written.
    bool saveAnswer = true;
    bool failLoad = false;
    bool readyDuringLoad = true;
    int saves = 0;
    int setKeyCalls = 0;
};

class ModelTest : public ::testing::Test {
protected:
    ModelTest() { OVEventGlobals::ListenTo(&events, &model); }
    std::shared_ptr<StubIO> attachStub()
    {
        auto io = std::make_shared<StubIO>();
        model.setIo(io);
        return io;
    }
    QString flatFilePath()
    {
        return testsupport::makeScratchFolder(QStringLiteral("model")) + "/Model.xpref";
    }

    OVModel model;
    EventRecorder events;
};

TEST_F(ModelTest, StartsEmptyNamedAndReady)
{
    EXPECT_EQ(model.Name(), QStringLiteral("Untitled Model"));
    EXPECT_EQ(model.getBroadcasterName(), QStringLiteral("Untitled Model"));
    // Mode 1 saves after every change, as the flat-file test below shows.
    EXPECT_EQ(model.savemode(), 1);
    EXPECT_TRUE(model.readyForUser);
    EXPECT_FALSE(model.modified());
    EXPECT_FALSE(model.OVValue(QStringLiteral("anything")).isValid());
    EXPECT_EQ(model.query(QStringLiteral("select 1")), nullptr);
}

TEST_F(ModelTest, KeysCompareWithoutCase)
{
    model.setOVValue(QStringLiteral("DebugMode"), true);
    EXPECT_EQ(model.OVValue(QStringLiteral("debugMode")), QVariant(true));
    model.setOVValue(QStringLiteral("debugmode"), false);
    // A single entry: the lower-case key replaced the mixed-case one rather than adding a second.
    EXPECT_EQ(model.data().count(), 1);
    EXPECT_EQ(model.OVValue(QStringLiteral("DEBUGMODE")), QVariant(false));
}

TEST_F(ModelTest, UncachedKeysComeFromTheBackEndWithoutBeingCached)
{
    auto io = attachStub();
    io->stored.insert(QStringLiteral("5"), QStringLiteral("five"));
    EXPECT_EQ(model.OVValue(5), QVariant(QStringLiteral("five")));
    // A value answered by the back end is returned but not put into the cache.
    EXPECT_FALSE(model.data().hasKey(QStringLiteral("5")));

    model.setOVValue(5, QStringLiteral("cached"));
    EXPECT_EQ(model.OVValue(5), QVariant(QStringLiteral("cached")));
    ASSERT_FALSE(events.events.isEmpty());
    EXPECT_EQ(events.events.last().getNamedParameter(QStringLiteral("key")), QVariant(QStringLiteral("5")));
    // Setting a value caches and announces it without calling setKey on the back end.
    EXPECT_EQ(io->setKeyCalls, 0);

    // Uncaching makes the next read go to the back end again; a key never cached is accepted
    // without effect.
    model.uncacheValue(5);
    model.uncacheValue(QStringLiteral("never cached"));
    EXPECT_EQ(model.OVValue(5), QVariant(QStringLiteral("five")));
    EXPECT_TRUE(model.readyForUser);
}

TEST_F(ModelTest, ChangeOfFlatFileModelSavesBeforeItAnnouncesTheKey)
{
    const QString path = flatFilePath();
    model.setIo(std::make_shared<OVFlatFileIO>(path));
    model.setOVValue(QStringLiteral("size"), 12);
    model.setOVValue(QStringLiteral("size"), 12);

    // Each set saves before it announces, even when the value is unchanged, so two sets give four
    // events.
    EXPECT_EQ(events.names(), (QStringList{OVModel::kModelSaved, OVModel::kModelKeyChanged,
                                           OVModel::kModelSaved, OVModel::kModelKeyChanged}));
    EXPECT_EQ(events.events[1].getNamedParameter(QStringLiteral("key")), QVariant(QStringLiteral("size")));
    EXPECT_EQ(events.events[1].getNamedParameter(QStringLiteral("value")), QVariant(12));
    EXPECT_EQ(events.sources[1], &model);
    EXPECT_EQ(testsupport::readFile(path), QByteArray("size\n12\n"));
    EXPECT_FALSE(model.modified());
}

TEST_F(ModelTest, ChangesWhileNotReadyAreAnnouncedOnly)
{
    auto io = attachStub();
    auto undo = std::make_shared<OVUndoManager>();
    model.setUndoManager(undo);
    // With readyForUser false, the change is stored and announced but not saved, not marked
    // modified and not recorded for undo.
    model.readyForUser = false;
    model.setOVValue(QStringLiteral("k"), 1);

    EXPECT_EQ(events.names(), QStringList{OVModel::kModelKeyChanged});
    EXPECT_EQ(model.OVValue(QStringLiteral("k")), QVariant(1));
    EXPECT_EQ(io->saves, 0);
    EXPECT_FALSE(model.modified());
    EXPECT_FALSE(undo->canUndo());
}

TEST_F(ModelTest, SaveModeTwoMarksModifiedAndSavesOnceWhenSwitchedBack)
{
    auto io = attachStub();
    model.setSavemode(2);
    for (int i = 0; i < 3; ++i)
        model.setOVValue(QStringLiteral("k%1").arg(i), i);
    // Mode 2 defers saving: three changes give three announcements, no saves and a modified model.
    EXPECT_EQ(events.names(), QStringList(3, OVModel::kModelKeyChanged));
    EXPECT_EQ(io->saves, 0);
    EXPECT_TRUE(model.modified());

    // Going back to mode 1 saves the deferred changes once; the second switch finds nothing
    // modified and does not save.
    model.setSavemode(1);
    EXPECT_EQ(io->saves, 1);
    EXPECT_EQ(events.names().count(OVModel::kModelSaved), 1);
    EXPECT_FALSE(model.modified());

    model.setSavemode(2);
    model.setSavemode(1);
    EXPECT_EQ(io->saves, 1);
}

TEST_F(ModelTest, OtherSaveModesNeverSave)
{
    auto io = attachStub();
    // Mode 3 never saves, and switching to mode 1 afterwards does not flush its changes either;
    // the model stays modified.
    model.setSavemode(3);
    model.setOVValue(QStringLiteral("k"), 1);
    model.setSavemode(1);
    EXPECT_EQ(io->saves, 0);
    EXPECT_TRUE(model.modified());
}

TEST_F(ModelTest, BackEndThatWritesNothingLeavesModifiedAndSendsNoSaved)
{
    auto io = attachStub();
    io->saveAnswer = false;
    model.setOVValue(QStringLiteral("k"), 1);
    EXPECT_EQ(io->saves, 1);
    // Modified is cleared even though the back end wrote nothing, but no kModelSaved event is
    // sent.
    EXPECT_FALSE(model.modified());
    EXPECT_EQ(events.names(), QStringList{OVModel::kModelKeyChanged});
}

TEST_F(ModelTest, NewListenerHearsNothingUntilTheNextChange)
{
    model.setOVValue(QStringLiteral("k"), 1);
    EventRecorder late;
    OVEventGlobals::ListenTo(&late, &model);
    // Registering a listener replays nothing; it hears only later changes.
    EXPECT_TRUE(late.events.isEmpty());
    model.setOVValue(QStringLiteral("k"), 2);
    EXPECT_EQ(late.names(), QStringList{OVModel::kModelKeyChanged});
}

TEST_F(ModelTest, LoadValueRestoresReadinessEvenWhenTheBackEndFails)
{
    auto io = attachStub();
    model.loadValue(1);
    // Readiness is false inside the back end's load and true again afterwards, including when the
    // load throws.
    EXPECT_FALSE(io->readyDuringLoad);
    EXPECT_TRUE(model.readyForUser);

    io->failLoad = true;
    EXPECT_THROW(model.loadValue(1), std::runtime_error);
    EXPECT_TRUE(model.readyForUser);
}

TEST_F(ModelTest, LoadAllValuesEmptiesTheCacheFirst)
{
    attachStub();
    model.setOVValue(QStringLiteral("k"), 1);
    model.loadAllValues();
    // The cache is emptied before loading; this back end loads nothing, so nothing is left.
    EXPECT_EQ(model.data().count(), 0);
}

TEST_F(ModelTest, DestroyDetachesBackEndUndoManagerAndListeners)
{
    auto io = attachStub();
    auto undo = std::make_shared<OVUndoManager>();
    model.setUndoManager(undo);
    EXPECT_EQ(undo->model(), &model);

    model.destroy();
    EXPECT_EQ(model.io(), nullptr);
    EXPECT_EQ(io->model(), nullptr);
    EXPECT_EQ(model.undoManager(), nullptr);
    EXPECT_EQ(undo->model(), nullptr);
    // Listeners are detached as well, so a change after destroy reaches no one.
    model.setOVValue(QStringLiteral("k"), 1);
    EXPECT_TRUE(events.events.isEmpty());
}

TEST(ModelLifetimeTest, BackEndThatOutlivesItsModelIsDetached)
{
    auto io = std::make_shared<StubIO>();
    {
        OVModel model;
        model.setIo(io);
        EXPECT_EQ(io->model(), &model);
    }
    // Destroying the model clears the back end's pointer to it, so a back end that lives longer
    // never points at a dead model.
    EXPECT_EQ(io->model(), nullptr);
}

} // namespace
