/*
 * Names the removal composite by how many tags it removes.
 */
#include "tagboard/HMRemoveTagsAction.h"

#include "platform/LocalizedText.h"

QString HMRemoveTagsAction::onDescription()
{
    // The singular is used for zero or one member, the plural from two.
    return myActions.size() >= 2 ? kDescriptionPlural() : kDescriptionSingular();
}

QString HMRemoveTagsAction::kDescriptionSingular()
{
    return platform::localized("HMRemoveTagsAction.kDescriptionSingular", "Remove Tag");
}

QString HMRemoveTagsAction::kDescriptionPlural()
{
    return platform::localized("HMRemoveTagsAction.kDescriptionPlural", "Remove Tags");
}
