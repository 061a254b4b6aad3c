#include "reports/HMNewSliceAction.h"

#include "platform/LocalizedText.h"

HMSession::Snapshot HMNewSliceAction::change(HMSession& session)
{
    return session.StopAndStartNewSlice();
}

QString HMNewSliceAction::kDescription()
{
    return platform::localized("HMNewSliceAction.kDescription", "New Time Slice");
}
