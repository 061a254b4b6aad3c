/*
 * Records a change of tag status for undo: the constructor notes the tag's status before the
 * switch and the manager to act on, and Perform and Undo both go through switchTo with the new or
 * the old status.
 */
#include "tagboard/HMTagStatusActionNEW.h"

#include "platform/LocalizedText.h"
#include "platform/RuntimeException.h"
#include "tagboard/HMTagRows.h"
#include "tracking/hmTagStatusManager.h"

HMTagStatusActionNEW::HMTagStatusActionNEW(std::shared_ptr<HMTag> tag,
                                           std::shared_ptr<hmTagStatusManager> manager, bool newStatus)
    : myStatusManager(std::move(manager)), myTag(std::move(tag)), myTagStatus(newStatus)
{
    hmTagStatusManager& made = platform::deref(myStatusManager.get(), "tag status manager");
    myOldStatus = made.TagStatus(myTag);
    // When switchedNow returns an owner, the action keeps that one instead of the manager it was
    // given.
    if (auto owner = made.switchedNow())
        myStatusManager = std::move(owner);
}

QString HMTagStatusActionNEW::Description()
{
    return kDescription();
}

void HMTagStatusActionNEW::Perform()
{
    switchTo(myTagStatus);
}

void HMTagStatusActionNEW::Undo()
{
    switchTo(myOldStatus);
}

void HMTagStatusActionNEW::switchTo(bool status)
{
    const bool nothingToDo = myTagStatus == myOldStatus || myStatusManager->TagStatus(myTag) == status;
    setObsolete(nothingToDo);
    if (!nothingToDo)
        HMTagRows::switchTag(*myStatusManager, myTag, status);
}

QString HMTagStatusActionNEW::kDescription()
{
    return platform::localized("HMTagStatusActionNEW.kDescription", "Change Tag State");
}
