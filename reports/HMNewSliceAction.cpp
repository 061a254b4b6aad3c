/*
 * Perform reads the running tags and the started slice's id within one session action; Undo hands
 * both to the session to take the slice back.
 */
#include "reports/HMNewSliceAction.h"

#include "platform/LocalizedText.h"
#include "tracking/HMTimeSliceRecord.h"
#include "tracking/Models.h"

void HMNewSliceAction::Perform()
{
    const auto session = Models::Session();
    HMSession::Tags replaced;
    int started = -1;
    session->RunAsOneAction([&] {
        replaced = session->RunningTags();
        session->StopAndStartNewSlice();
        if (const auto slice = session->ActiveSlice())
            started = slice->id();
    });
    // Stored only after the action returns; if no slice is active afterwards, myNewSlice stays -1.
    myReplaced = replaced;
    myNewSlice = started;
}

void HMNewSliceAction::Undo()
{
    Models::Session()->TakeBackNewSlice(myNewSlice, myReplaced);
}

QString HMNewSliceAction::kDescription()
{
    return platform::localized("HMNewSliceAction.kDescription", "New Time Slice");
}
