/*
 * Perform removes the slice by id and keeps what it took; Undo puts that back, each turn marked
 * obsolete when the session did nothing.
 */
#include "reports/HMRemoveSliceAction.h"

#include "platform/LocalizedText.h"
#include "platform/RuntimeException.h"
#include "tracking/HMSession.h"

HMRemoveSliceAction::HMRemoveSliceAction(std::shared_ptr<HMSession> session, int sliceID)
    : mySession(std::move(session)), myID(sliceID)
{
    platform::deref(mySession.get(), "session");
}

void HMRemoveSliceAction::Perform()
{
    const HMSliceCopy copy = mySession->RemoveStoredSlice(myID);
    setObsolete(!copy.stored());
    // A removal that found nothing keeps the earlier copy for Undo.
    if (copy.stored())
        myCopy = copy;
}

void HMRemoveSliceAction::Undo()
{
    setObsolete(!myCopy || !mySession->PutBackRemoved(*myCopy));
}

QString HMRemoveSliceAction::kDescription()
{
    return platform::localized("HMRemoveSliceAction.kDescription", "Remove Time Slice");
}
