#include "reports/HMRemoveSliceAction.h"

#include "platform/LocalizedText.h"
#include "tracking/HMSessionChange.h"

namespace {

// What the removal did to the slice, by the slice as it stood before and after.
QString namedAfter(const HMSliceCopy* before, const HMSliceCopy* after)
{
    if (!after || !after->stored() || !before || before->stopped())
        return HMRemoveSliceAction::kDescription();
    return after->stopped() ? HMRemoveSliceAction::kStopDescription()
                            : HMRemoveSliceAction::kCancelDescription();
}

} // namespace

std::shared_ptr<HMSessionChange> HMRemoveSliceAction::change(HMSession& session)
{
    auto made = session.RemoveSlice(myID);
    myDescription = namedAfter(made->before().copyOf(myID), made->after().copyOf(myID));
    return made;
}

QString HMRemoveSliceAction::Description()
{
    return myDescription.isEmpty() ? kDescription() : myDescription;
}

QString HMRemoveSliceAction::kDescription()
{
    return platform::localized("HMRemoveSliceAction.kDescription", "Remove Time Slice");
}

QString HMRemoveSliceAction::kStopDescription()
{
    return platform::localized("HMRemoveSliceAction.kStopDescription", "Stop Time Slice");
}

QString HMRemoveSliceAction::kCancelDescription()
{
    return platform::localized("HMRemoveSliceAction.kCancelDescription", "Cancel Time Slice Changes");
}
