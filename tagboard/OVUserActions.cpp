/*
 * Runs a list of member actions as one step: Perform and Undo walk a copy of the list inside one
 * HMTagRows transaction, whose rollback hook is onRolledBack, while Possible and Obsolete combine
 * the members' answers.
 */
#include "tagboard/OVUserActions.h"

#include "tagboard/HMTagRows.h"

#include <algorithm>

void OVUserActions::Perform()
{
    // A copy, so that a member that reaches back into this composite cannot pull the list
    // from under the loop.
    const auto members = myActions;
    inOneUnit([&members] {
        for (const auto& action : members)
            action->Perform();
    });
}

void OVUserActions::Undo()
{
    const auto members = myActions;
    inOneUnit([&members] {
        for (auto it = members.crbegin(); it != members.crend(); ++it)
            (*it)->Undo();
    });
}

void OVUserActions::inOneUnit(const std::function<void()>& run)
{
    HMTagRows::inOneTransaction(run, [this] { onRolledBack(); });
}

void OVUserActions::add(std::shared_ptr<ovUserAction> action)
{
    myActions.append(std::move(action));
}

bool OVUserActions::Possible()
{
    // all_of stops at the first member that answers false, so the later members are not asked.
    return std::all_of(myActions.cbegin(), myActions.cend(),
                       [](const std::shared_ptr<ovUserAction>& action) { return action->Possible(); });
}

bool OVUserActions::Obsolete() const
{
    // An empty composite is never obsolete, though all_of over no members would answer true.
    return !myActions.isEmpty() &&
           std::all_of(myActions.cbegin(), myActions.cend(),
                       [](const std::shared_ptr<ovUserAction>& action) { return action->Obsolete(); });
}

QString OVUserActions::Description()
{
    return onDescription();
}
