#include "TagboardTestSupport.h"
#include "platform/RuntimeException.h"
#include "tagboard/HMTagStatusActionNEW.h"
#include "tagboard/OVUserActionHistory.h"
#include "tagboard/OVUserActions.h"

#include <QStringList>
#include <stdexcept>

using tagboardtest::TagboardTest;

namespace {

// Writes "<name>.perform" and "<name>.undo" into a shared journal; can be told to fail.
class JournalAction final : public ovUserAction {
public:
    JournalAction(QStringList& journal, QString name) : myJournal(journal), myName(std::move(name)) {}
    void Perform() override
    {
        if (failPerform)
            throw std::runtime_error("perform failed");
        myJournal << myName + QStringLiteral(".perform");
    }
    void Undo() override
    {
        if (failUndo)
            throw std::runtime_error("undo failed");
        myJournal << myName + QStringLiteral(".undo");
    }
    QString Description() override { return myName; }

    bool failPerform = false;
    bool failUndo = false;

private:
    QStringList& myJournal;
    QString myName;
};

class NamedComposite final : public OVUserActions {
protected:
    QString onDescription() override { return QStringLiteral("Composite"); }
};

struct Captions {
    QString undo;
    QString redo;
    bool operator==(const Captions&) const = default;
};

Captions captions(const OVUserActionHistory& history)
{
    return {history.NextUndoDescription(), history.NextRedoDescription()};
}

void PrintTo(const Captions& c, std::ostream* os)
{
    *os << '"' << c.undo.toStdString() << "\" / \"" << c.redo.toStdString() << '"';
}

} // namespace

TEST(OVUserActionHistory, CaptionsFollowRecordUndoRedoAndANewRecord)
{
    QStringList journal;
    OVUserActionHistory history;
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(captions(history), (Captions{"Can't Undo", "Can't Redo"}));

    auto a = std::make_shared<JournalAction>(journal, QStringLiteral("A"));
    auto b = std::make_shared<JournalAction>(journal, QStringLiteral("B"));
    history.add(a);
    history.add(b);
    EXPECT_EQ(captions(history), (Captions{"Undo B", "Can't Redo"}));

    history.undoLastAction();
    history.undoLastAction();
    EXPECT_EQ(captions(history), (Captions{"Can't Undo", "Redo A"}));
    history.redoLastAction(); // A again; B stays redoable
    EXPECT_EQ(captions(history), (Captions{"Undo A", "Redo B"}));
    EXPECT_EQ(journal, (QStringList{"B.undo", "A.undo", "A.perform"}));

    history.add(std::make_shared<JournalAction>(journal, QStringLiteral("C")));
    EXPECT_EQ(captions(history), (Captions{"Undo C", "Can't Redo"}));
    history.undoLastAction();
    history.undoLastAction();
    EXPECT_EQ(captions(history), (Captions{"Can't Undo", "Redo A"}));
}

TEST(OVUserActionHistory, EmptyStacksAndNullActionsDoNothing)
{
    OVUserActionHistory history;
    history.add(nullptr);
    history.undoLastAction();
    history.redoLastAction();
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.CanRedo());
}

TEST(OVUserActionHistory, AnActionThatFailsToUndoOrRedoDropsOut)
{
    QStringList journal;
    OVUserActionHistory history;
    auto a = std::make_shared<JournalAction>(journal, QStringLiteral("A"));
    auto b = std::make_shared<JournalAction>(journal, QStringLiteral("B"));
    history.add(a);
    history.add(b);
    b->failUndo = true;
    EXPECT_THROW(history.undoLastAction(), std::runtime_error);
    EXPECT_EQ(captions(history), (Captions{"Undo A", "Can't Redo"}));

    history.undoLastAction();
    a->failPerform = true;
    EXPECT_THROW(history.redoLastAction(), std::runtime_error);
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.CanRedo());
}

TEST(OVUserActions, PerformsInOrderUndoesInReverseAndStopsAtAFailure)
{
    QStringList journal;
    NamedComposite composite;
    auto second = std::make_shared<JournalAction>(journal, QStringLiteral("2"));
    composite.add(std::make_shared<JournalAction>(journal, QStringLiteral("1")));
    composite.add(second);
    composite.add(std::make_shared<JournalAction>(journal, QStringLiteral("3")));
    composite.Perform();
    composite.Undo();
    EXPECT_EQ(journal, (QStringList{"1.perform", "2.perform", "3.perform", "3.undo", "2.undo", "1.undo"}));
    EXPECT_EQ(composite.Description(), QStringLiteral("Composite"));

    journal.clear();
    second->failPerform = true;
    EXPECT_THROW(composite.Perform(), std::runtime_error);
    EXPECT_EQ(journal, QStringList{"1.perform"});

    // Without a name of its own a composite reads "Undo" and one blank.
    OVUserActionHistory history;
    history.add(std::make_shared<OVUserActions>());
    EXPECT_EQ(history.NextUndoDescription(), QStringLiteral("Undo "));
}

TEST_F(TagboardTest, TagStatusActionSwitchesThroughTheSessionAndItsHistory)
{
    const auto alpha = tag(QStringLiteral("Alpha"));
    OVUserActionHistory history;
    auto click = std::make_shared<HMTagStatusActionNEW>(alpha, session, true);
    click->Perform();
    history.add(click);
    const QString links = QStringLiteral("select count(*) from time_tags where tag_id = %1").arg(alpha->id());
    EXPECT_EQ(fileColumn(links), QStringList{"1"});
    EXPECT_EQ(captions(history), (Captions{"Undo Change Tag State", "Can't Redo"}));

    history.undoLastAction();
    EXPECT_EQ(fileColumn(links), QStringList{"0"});
    EXPECT_FALSE(session->TagStatus(alpha));
    EXPECT_EQ(captions(history), (Captions{"Can't Undo", "Redo Change Tag State"}));

    history.redoLastAction();
    EXPECT_EQ(fileColumn(links), QStringList{"1"});
    EXPECT_EQ(captions(history), (Captions{"Undo Change Tag State", "Can't Redo"}));

    // Switching off is described the same way.
    auto off = std::make_shared<HMTagStatusActionNEW>(alpha, session, false);
    off->Perform();
    history.add(off);
    EXPECT_EQ(fileColumn(links), QStringList{"0"});
    EXPECT_EQ(captions(history), (Captions{"Undo Change Tag State", "Can't Redo"}));
}

TEST_F(TagboardTest, TagStatusActionThatChangesNothingDoesNothing)
{
    const auto alpha = tag(QStringLiteral("Alpha"));
    HMTagStatusActionNEW same(alpha, session, false);
    clearEvents();
    same.Perform();
    same.Undo();
    EXPECT_TRUE(events->names.isEmpty());
    EXPECT_EQ(same.Description(), QStringLiteral("Change Tag State"));

    EXPECT_THROW(HMTagStatusActionNEW(alpha, nullptr, true), platform::NilObjectException);
}
