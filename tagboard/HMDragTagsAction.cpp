/*
 * Gives the drag composite its end places and a description that depends on how many members it
 * has.
 */
#include "tagboard/HMDragTagsAction.h"

#include "platform/LocalizedText.h"
#include "platform/RuntimeException.h"
#include "tagboard/HMTagDragAction.h"

void HMDragTagsAction::SaveEndLocations()
{
    // Records each member's current place as its end. It runs after the items have moved and
    // before Perform, as MouseUpDone calls it.
    for (const auto& member : myActions) {
        auto* move = dynamic_cast<HMTagDragAction*>(member.get());
        platform::deref(move, "tag drag action").SaveEndLocation();
    }
}

QString HMDragTagsAction::onDescription()
{
    // Zero or one member reads "Drag Tag", two or more "Drag Tags".
    return myActions.size() >= 2 ? kDescriptionPlural() : kDescriptionSingular();
}

QString HMDragTagsAction::kDescriptionSingular()
{
    return platform::localized("HMDragTagsAction.kDescriptionSingular", "Drag Tag");
}

QString HMDragTagsAction::kDescriptionPlural()
{
    return platform::localized("HMDragTagsAction.kDescriptionPlural", "Drag Tags");
}
