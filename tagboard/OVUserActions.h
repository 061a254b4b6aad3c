#pragma once

#include "tagboard/ovUserAction.h"

#include <QList>
#include <memory>

// An action made of other actions: performed first to last, undone last to first. A member
// that fails stops the run; the members already run stay done and the error passes on.
// It is filled with add before it is handed on and not changed afterwards.
class OVUserActions : public ovUserAction {
public:
    void Perform() override;
    void Undo() override;
    virtual void add(std::shared_ptr<ovUserAction> action);
    // What onDescription answers.
    QString Description() override;

protected:
    // The name of the composite; a subclass answers it, the default is empty.
    virtual QString onDescription() { return {}; }

    QList<std::shared_ptr<ovUserAction>> myActions;
};
