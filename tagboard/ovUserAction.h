#pragma once

#include <QString>
#include <memory>

// An undoable change the user made: it can do (and do again) the change, take it back, and
// name itself in the Edit menu after "Undo" or "Redo".
class ovUserAction {
public:
    virtual ~ovUserAction() = default;

    virtual void Perform() = 0;
    virtual void Undo() = 0;
    virtual QString Description() = 0;
    // Whether the action can still be done and taken back: false once what it works through
    // has gone for good (the tag board it changed, closed with its window). The history
    // forgets such an action rather than offer it.
    virtual bool Possible() { return true; }
    // Whether the last Perform or Undo found nothing left to do: what it would change is so
    // already, or gone. Such an action changed nothing, and a turn of it the other way would act
    // on what this one never touched, so the history lets it go.
    virtual bool Obsolete() const { return myObsolete; }

protected:
    ovUserAction() = default;
    ovUserAction(const ovUserAction&) = default;
    ovUserAction& operator=(const ovUserAction&) = default;

    // Each Perform and Undo says whether it found anything to do.
    void setObsolete(bool obsolete) { myObsolete = obsolete; }

private:
    bool myObsolete = false;
};

using ovUserActionPtr = std::shared_ptr<ovUserAction>;
