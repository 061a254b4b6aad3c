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

protected:
    ovUserAction() = default;
    ovUserAction(const ovUserAction&) = default;
    ovUserAction& operator=(const ovUserAction&) = default;
};

using ovUserActionPtr = std::shared_ptr<ovUserAction>;
