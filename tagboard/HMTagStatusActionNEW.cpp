#include "tagboard/HMTagStatusActionNEW.h"

#include "platform/LocalizedText.h"
#include "platform/RuntimeException.h"
#include "tagboard/HMTagRows.h"
#include "tracking/hmTagStatusManager.h"
#include "tracking/hmUndoableChange.h"

HMTagStatusActionNEW::HMTagStatusActionNEW(std::shared_ptr<HMTag> tag,
                                           std::shared_ptr<hmTagStatusManager> manager, bool newStatus)
    : myStatusManager(std::move(manager)), myTag(std::move(tag)), myTagStatus(newStatus)
{
    myOldStatus = platform::deref(myStatusManager.get(), "tag status manager").TagStatus(myTag);
}

QString HMTagStatusActionNEW::Description()
{
    return kDescription();
}

void HMTagStatusActionNEW::Perform()
{
    if (myTagStatus == myOldStatus)
        return;
    HMTagRows::refuseGoneTag(myTag, myTagStatus);
    if (!myPerformed) {
        myChange = myStatusManager->switchUndoably(myTag, myTagStatus);
        myPerformed = true;
    } else if (myChange) {
        myChange->redo();
    } else {
        myStatusManager->setTagStatus(myTag, myTagStatus);
    }
}

void HMTagStatusActionNEW::Undo()
{
    if (myTagStatus == myOldStatus)
        return;
    HMTagRows::refuseGoneTag(myTag, myOldStatus);
    if (myChange)
        myChange->undo();
    else
        myStatusManager->setTagStatus(myTag, myOldStatus);
}

QString HMTagStatusActionNEW::kDescription()
{
    return platform::localized("HMTagStatusActionNEW.kDescription", "Change Tag State");
}
