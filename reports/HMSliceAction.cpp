#include "reports/HMSliceAction.h"

#include "tracking/Models.h"

void HMSliceAction::Perform()
{
    myBefore = change(*Models::Session());
}

void HMSliceAction::Undo()
{
    Models::Session()->PutBack(myBefore);
}
