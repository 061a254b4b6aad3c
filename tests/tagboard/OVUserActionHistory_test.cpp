#include "TagboardTestSupport.h"
#include "core/OVException.h"
#include "platform/RuntimeException.h"
#include "records/OVDatabase.h"
#include "records/OVDatabaseException.h"
#include "tagboard/HMTagStatusActionNEW.h"
#include "tagboard/OVUserActionHistory.h"
#include "tagboard/OVUserActions.h"
#include "tracking/HMTable.h"

#include <QStringList>
#include <functional>

using tagboardtest::TagboardTest;

namespace {

// Writes "<name>.perform" and "<name>.undo" into a shared journal; can be told to fail, and
// to be no longer possible.
class JournalAction final : public ovUserAction {
public:
    JournalAction(QStringList& journal, QString name) : myJournal(journal), myName(std::move(name)) {}
    void Perform() override
    {
        if (failPerform)
            failPerform();
        myJournal << myName + QStringLiteral(".perform");
    }
    void Undo() override
    {
        if (failUndo)
            failUndo();
        myJournal << myName + QStringLiteral(".undo");
    }
    QString Description() override { return myName; }
    bool Possible() override { return possible; }
    // The next turns find nothing to do: they write nothing and say so.
    void findNothing(bool nothing) { setObsolete(nothing); }

    std::function<void()> failPerform;
    std::function<void()> failUndo;
    bool possible = true;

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

// What the data file refuses (a lock, a full disk, a trigger: the engine's own codes) may pass
// later: the action stays where it was, to be tried again. A failure of the program's own
// means the action cannot be done: it drops out, as before. Either way the error goes on.
TEST(OVUserActionHistory, WhatTheFileRefusesStaysToBeTriedAgainAndOtherFailuresDropOut)
{
    struct Failure {
        const char* name;
        std::function<void()> raise;
        bool kept;
    };
    const Failure failures[] = {
        {"a lock", [] { throw OVDatabaseException(QStringLiteral("database is locked"), 5, 5); }, true},
        {"a trigger", [] { throw OVDatabaseException(QStringLiteral("refused"), 19, 1811); }, true},
        {"wrapped on its way",
         [] {
             throw OVException(std::make_exception_ptr(OVDatabaseException(QStringLiteral("full"), 13, 13)),
                               QStringLiteral("Here"));
         },
         true},
        {"no engine code", [] { throw OVDatabaseException(QStringLiteral("12 is not the ID of a tag")); },
         false},
        {"a nil object", [] { throw platform::NilObjectException(QStringLiteral("nil tag canvas")); }, false},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.name);
        QStringList journal;
        OVUserActionHistory undoing;
        auto a = std::make_shared<JournalAction>(journal, QStringLiteral("A"));
        auto b = std::make_shared<JournalAction>(journal, QStringLiteral("B"));
        undoing.add(a);
        undoing.add(b);
        b->failUndo = failure.raise;
        EXPECT_ANY_THROW(undoing.undoLastAction());
        EXPECT_EQ(captions(undoing), (Captions{failure.kept ? "Undo B" : "Undo A", "Can't Redo"}));

        OVUserActionHistory redoing;
        redoing.add(a);
        redoing.undoLastAction();
        a->failPerform = failure.raise;
        EXPECT_ANY_THROW(redoing.redoLastAction());
        EXPECT_EQ(captions(redoing), (Captions{"Can't Undo", failure.kept ? "Redo A" : "Can't Redo"}));

        if (!failure.kept)
            continue;
        // Once the file lets them, both go through.
        b->failUndo = nullptr;
        a->failPerform = nullptr;
        journal.clear();
        undoing.undoLastAction();
        redoing.redoLastAction();
        EXPECT_EQ(journal, (QStringList{"B.undo", "A.perform"}));
        EXPECT_EQ(captions(undoing), (Captions{"Undo A", "Redo B"}));
        EXPECT_EQ(captions(redoing), (Captions{"Undo A", "Can't Redo"}));
    }
}

// An action whose board has gone cannot be done or taken back: the history no longer offers
// it, wherever it stands, and the actions around it keep their order.
TEST(OVUserActionHistory, AnActionNoLongerPossibleIsNotOffered)
{
    QStringList journal;
    OVUserActionHistory history;
    auto a = std::make_shared<JournalAction>(journal, QStringLiteral("A"));
    auto gone = std::make_shared<JournalAction>(journal, QStringLiteral("Gone"));
    auto c = std::make_shared<JournalAction>(journal, QStringLiteral("C"));
    for (const auto& action : {a, gone, c})
        history.add(action);
    history.undoLastAction();
    gone->possible = false;
    EXPECT_EQ(captions(history), (Captions{"Undo A", "Redo C"}));
    history.undoLastAction();
    EXPECT_EQ(captions(history), (Captions{"Can't Undo", "Redo A"}));
    history.redoLastAction();
    history.redoLastAction();
    EXPECT_EQ(journal, (QStringList{"C.undo", "A.undo", "A.perform", "C.perform"}));
    EXPECT_EQ(captions(history), (Captions{"Undo C", "Can't Redo"}));

    NamedComposite composite;
    composite.add(a);
    composite.add(gone);
    EXPECT_FALSE(composite.Possible()) << "a composite is possible while all its members are";
}

// An undo or a redo that found nothing to do leaves both stacks, so no turn the other way is
// left to act on what it never touched; the actions around it stay where they were. A
// composite found nothing only when none of its members found anything.
TEST(OVUserActionHistory, ATurnThatFindsNothingToDoLeavesTheHistory)
{
    using Turn = OVUserActionHistory::Turn;
    QStringList journal;
    OVUserActionHistory history;
    auto a = std::make_shared<JournalAction>(journal, QStringLiteral("A"));
    auto idle = std::make_shared<JournalAction>(journal, QStringLiteral("Idle"));
    auto c = std::make_shared<JournalAction>(journal, QStringLiteral("C"));
    for (const auto& action : {a, idle, c})
        history.add(action);
    EXPECT_EQ(history.undoLastAction(), Turn::Done);
    idle->findNothing(true);
    EXPECT_EQ(history.undoLastAction(), Turn::NothingToDo);
    EXPECT_EQ(captions(history), (Captions{"Undo A", "Redo C"}));
    idle->findNothing(false);
    EXPECT_EQ(history.redoLastAction(), Turn::Done);
    EXPECT_EQ(history.redoLastAction(), Turn::None);
    EXPECT_EQ(captions(history), (Captions{"Undo C", "Can't Redo"}));
    history.undoLastAction();
    history.undoLastAction();
    EXPECT_EQ(captions(history), (Captions{"Can't Undo", "Redo A"})) << "Idle is gone for good";

    NamedComposite composite;
    composite.add(a);
    composite.add(idle);
    idle->findNothing(true);
    EXPECT_FALSE(composite.Obsolete()) << "A still acts";
    a->findNothing(true);
    EXPECT_TRUE(composite.Obsolete());
}

// An action whose first Perform finds nothing to do changed nothing: it is not recorded, and
// what could be redone before it still can.
TEST(OVUserActionHistory, AnActionPerformedToNoEffectIsNotRecorded)
{
    QStringList journal;
    OVUserActionHistory history;
    auto a = std::make_shared<JournalAction>(journal, QStringLiteral("A"));
    history.perform(a);
    history.undoLastAction();
    auto idle = std::make_shared<JournalAction>(journal, QStringLiteral("Idle"));
    idle->findNothing(true);
    history.perform(idle);
    EXPECT_EQ(captions(history), (Captions{"Can't Undo", "Redo A"}));

    idle->findNothing(false);
    history.perform(idle);
    EXPECT_EQ(captions(history), (Captions{"Undo Idle", "Can't Redo"}));
}

TEST_F(TagboardTest, ACompositePerformsInOrderAndUndoesInReverse)
{
    QStringList journal;
    NamedComposite composite;
    for (const char* name : {"1", "2", "3"})
        composite.add(std::make_shared<JournalAction>(journal, QString::fromLatin1(name)));
    composite.Perform();
    composite.Undo();
    EXPECT_EQ(journal, (QStringList{"1.perform", "2.perform", "3.perform", "3.undo", "2.undo", "1.undo"}));
    EXPECT_EQ(composite.Description(), QStringLiteral("Composite"));

    // Without a name of its own a composite reads "Undo" and one blank.
    OVUserActionHistory history;
    history.add(std::make_shared<OVUserActions>());
    EXPECT_EQ(history.NextUndoDescription(), QStringLiteral("Undo "));
}

// A member the file refuses takes back what the members before it wrote: the composite is
// stored whole or not at all, so that trying it again neither doubles nor loses a row.
TEST_F(TagboardTest, ACompositeIsStoredWholeOrNotAtAll)
{
    // Each member stores one tag on Perform and deletes it on Undo, in the action's own unit.
    class RowAction final : public ovUserAction {
    public:
        explicit RowAction(QString label) : myLabel(std::move(label)) {}
        void Perform() override { run(QStringLiteral("insert into tags (label) values (%1)")); }
        void Undo() override { run(QStringLiteral("delete from tags where label = %1")); }
        QString Description() override { return {}; }

    private:
        void run(const QString& sql)
        {
            OVDatabase& database = *Models::Database();
            database.dbSQLExecute(sql.arg(HMTableQueries::quoted(database, myLabel)));
            database.raiseOnEngineError();
        }
        QString myLabel;
    };
    ASSERT_NE(Models::Database(), nullptr);
    NamedComposite composite;
    for (const char* label : {"One", "Two", "Three"})
        composite.add(std::make_shared<RowAction>(QString::fromLatin1(label)));
    const QStringList all{"One", "Two", "Three"};
    const auto refuse = [this](const char* when, const char* label) {
        fileExecute(QStringLiteral("create trigger refuse before %1 on tags when %2.label = '%3' "
                                   "begin select raise(abort, 'refused'); end")
                        .arg(QLatin1String(when), QLatin1String(when[0] == 'i' ? "new" : "old"),
                             QLatin1String(label)));
    };

    refuse("insert", "Three");
    EXPECT_ANY_THROW(composite.Perform());
    EXPECT_EQ(labels(), QStringList());
    fileExecute(QStringLiteral("drop trigger refuse"));
    composite.Perform();
    EXPECT_EQ(labels(), all);

    // Undone last to first: One is the last, refused after Three and Two went.
    refuse("delete", "One");
    EXPECT_ANY_THROW(composite.Undo());
    EXPECT_EQ(labels(), all);
    fileExecute(QStringLiteral("drop trigger refuse"));
    composite.Undo();
    EXPECT_EQ(labels(), QStringList());
    EXPECT_EQ(Models::Database()->transactionDepth(), 0);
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
