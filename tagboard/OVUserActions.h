#pragma once

#include "tagboard/ovUserAction.h"

#include <QList>
#include <functional>
#include <memory>

// An action made of other actions: performed first to last, undone last to first, whole or
// not at all. The members run in one unit of work on the data file: a member that fails takes
// back, with the file's rollback, what the members before it wrote, so the composite stands
// where it stood and can be tried again; the error passes on. It is filled with add before it
// is handed on and not changed afterwards.
class OVUserActions : public ovUserAction {
public:
    void Perform() override;
    void Undo() override;
    virtual void add(std::shared_ptr<ovUserAction> action);
    // What onDescription answers.
    QString Description() override;
    // While every member is.
    bool Possible() override;
    // When no member found anything to do.
    bool Obsolete() const override;

protected:
    // The name of the composite; a subclass answers it, the default is empty.
    virtual QString onDescription() { return {}; }
    // After a failed run, once the file holds again what it held before: for objects of a
    // subclass that the members changed and the file's announcements do not reach. A failure
    // here is logged; the run's own error goes on.
    virtual void onRolledBack() {}

    QList<std::shared_ptr<ovUserAction>> myActions;

private:
    void inOneUnit(const std::function<void()>& run);
};
