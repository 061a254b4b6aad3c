#include "reports/HMNewSliceAction.h"

#include "platform/LocalizedText.h"
#include "tracking/HMSession.h"

std::shared_ptr<HMSessionChange> HMNewSliceAction::change(HMSession& session)
{
    return session.StopAndStartNewSlice();
}

QString HMNewSliceAction::kDescription()
{
    return platform::localized("HMNewSliceAction.kDescription", "New Time Slice");
}
