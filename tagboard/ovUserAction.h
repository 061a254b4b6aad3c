#pragma once

#include <QString>
#include <memory>

// An undoable change of the tag board: it can do (and do again) the change, take it back,
// and name itself in the Edit menu after "Undo" or "Redo".
class ovUserAction {
public:
    virtual ~ovUserAction() = default;

    virtual void Perform() = 0;
    virtual void Undo() = 0;
    virtual QString Description() = 0;

protected:
    ovUserAction() = default;
    ovUserAction(const ovUserAction&) = default;
    ovUserAction& operator=(const ovUserAction&) = default;
};

using ovUserActionPtr = std::shared_ptr<ovUserAction>;
