#include "tagboard/OVUserActions.h"

void OVUserActions::Perform()
{
    // A copy, so that a member that reaches back into this composite cannot pull the list
    // from under the loop.
    const auto members = myActions;
    for (const auto& action : members)
        action->Perform();
}

void OVUserActions::Undo()
{
    const auto members = myActions;
    for (auto it = members.crbegin(); it != members.crend(); ++it)
        (*it)->Undo();
}

void OVUserActions::add(std::shared_ptr<ovUserAction> action)
{
    myActions.append(std::move(action));
}

QString OVUserActions::Description()
{
    return onDescription();
}
