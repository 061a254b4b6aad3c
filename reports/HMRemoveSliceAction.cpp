#include "reports/HMRemoveSliceAction.h"

#include "platform/LocalizedText.h"

HMSession::Snapshot HMRemoveSliceAction::change(HMSession& session)
{
    return session.RemoveSlice(myID);
}

QString HMRemoveSliceAction::kDescription()
{
    return platform::localized("HMRemoveSliceAction.kDescription", "Remove Time Slice");
}
