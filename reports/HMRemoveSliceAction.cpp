#include "reports/HMRemoveSliceAction.h"

#include "platform/LocalizedText.h"
#include "tracking/HMTag.h"
#include "tracking/HMTimeSliceRecord.h"
#include "tracking/Models.h"

#include <algorithm>

namespace {

using Kind = HMSession::Removal::Kind;

QString namedAfter(Kind kind)
{
    switch (kind) {
    case Kind::Stopped:
        return HMRemoveSliceAction::kStopDescription();
    case Kind::KeptNoted:
    case Kind::ChangesCancelled:
        return HMRemoveSliceAction::kCancelDescription();
    default:
        return HMRemoveSliceAction::kDescription();
    }
}

// The tags of one list that the other lacks.
HMSession::Tags without(const HMSession::Tags& tags, const HMSession::Tags& others)
{
    HMSession::Tags left;
    for (const auto& tag : tags) {
        const bool found = std::any_of(others.cbegin(), others.cend(),
                                       [&tag](const auto& other) { return other->id() == tag->id(); });
        if (!found)
            left.append(tag);
    }
    return left;
}

} // namespace

void HMRemoveSliceAction::Perform()
{
    const auto session = Models::Session();
    myRemoval = myPerformed ? performAgain(*session) : session->RemoveSlice(myID);
    if (!myPerformed && myRemoval)
        myDescription = namedAfter(myRemoval->kind);
    myPerformed = true;
}

std::optional<HMSession::Removal> HMRemoveSliceAction::performAgain(HMSession& session) const
{
    if (!myRemoval || myRemoval->kind == Kind::Deleted)
        return session.RemoveSlice(myID);
    if (myRemoval->kind == Kind::ChangesCancelled) {
        // The changes go again from what runs now, as clicks would take them off.
        session.SwitchTagsNow(without(myRemoval->tagsAfter, myRemoval->tags),
                              without(myRemoval->tags, myRemoval->tagsAfter));
        return myRemoval;
    }
    // The slice it cancelled is gone or stopped: the action again is the cancel of what runs
    // now, if anything does.
    const auto running = session.ActiveSlice();
    if (!running || session.ActiveSliceIsOld())
        return std::nullopt;
    return session.RemoveSlice(running->id());
}

void HMRemoveSliceAction::Undo()
{
    if (!myRemoval)
        return;
    const auto session = Models::Session();
    switch (myRemoval->kind) {
    case Kind::Deleted:
        session->PutBackRemoved(*myRemoval->copy);
        return;
    case Kind::ChangesCancelled:
        session->SwitchTagsNow(without(myRemoval->tags, myRemoval->tagsAfter),
                               without(myRemoval->tagsAfter, myRemoval->tags));
        return;
    default:
        session->BringBackTags(myRemoval->tags, myRemoval->kind == Kind::InterruptionCancelled);
    }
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
