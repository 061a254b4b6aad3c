/*
 * The first Perform makes the change through the session and keeps it; later Performs redo it, and
 * Undo undoes it.
 */
#include "reports/HMSliceAction.h"

#include "platform/RuntimeException.h"
#include "tracking/HMSessionChange.h"
#include "tracking/Models.h"

void HMSliceAction::Perform()
{
    if (myChange)
        myChange->redo();
    else
        myChange = change(*Models::Session());
}

void HMSliceAction::Undo()
{
    platform::deref(myChange.get(), "performed change").undo();
}
