#include "tagboard/HMTagStatusActionNEW.h"

#include "platform/LocalizedText.h"
#include "platform/RuntimeException.h"
#include "tagboard/HMTagRows.h"
#include "tracking/hmTagStatusManager.h"

namespace {

// What the switch changes now is what its undo and redo change later, whatever the manager
// then means (the session's active slice may be another by then).
std::shared_ptr<hmTagStatusManager> targetOf(std::shared_ptr<hmTagStatusManager> manager)
{
    auto target = platform::deref(manager.get(), "tag status manager").switchTarget();
    return target ? target : manager;
}

} // namespace

HMTagStatusActionNEW::HMTagStatusActionNEW(std::shared_ptr<HMTag> tag,
                                           std::shared_ptr<hmTagStatusManager> manager, bool newStatus)
    : myStatusManager(targetOf(std::move(manager))), myTag(std::move(tag)), myTagStatus(newStatus)
{
    myOldStatus = myStatusManager->TagStatus(myTag);
}

QString HMTagStatusActionNEW::Description()
{
    return kDescription();
}

void HMTagStatusActionNEW::Perform()
{
    if (myTagStatus != myOldStatus)
        HMTagRows::switchTag(*myStatusManager, myTag, myTagStatus);
}

void HMTagStatusActionNEW::Undo()
{
    if (myTagStatus != myOldStatus)
        HMTagRows::switchTag(*myStatusManager, myTag, myOldStatus);
}

QString HMTagStatusActionNEW::kDescription()
{
    return platform::localized("HMTagStatusActionNEW.kDescription", "Change Tag State");
}
