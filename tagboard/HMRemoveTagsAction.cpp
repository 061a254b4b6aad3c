#include "tagboard/HMRemoveTagsAction.h"

#include "platform/LocalizedText.h"
#include "tagboard/HMTagRows.h"

void HMRemoveTagsAction::Perform()
{
    HMTagRows::inOneTransaction([this] { OVUserActions::Perform(); });
}

void HMRemoveTagsAction::Undo()
{
    HMTagRows::inOneTransaction([this] { OVUserActions::Undo(); });
}

QString HMRemoveTagsAction::onDescription()
{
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
