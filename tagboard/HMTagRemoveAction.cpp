/*
 * Removes a tag from its board and deletes its row when nothing uses it, keeping its place and
 * label so Undo can put back the same tag or a new one.
 */
#include "tagboard/HMTagRemoveAction.h"

#include "platform/RuntimeException.h"
#include "tagboard/HMTagInfo.h"
#include "tagboard/HMTagRows.h"
#include "tracking/HMTag.h"

HMTagRemoveAction::HMTagRemoveAction(std::shared_ptr<HMTag> tag, const std::shared_ptr<HMTagInfo>& item,
                                     hmTagBoard& canvas)
    : myTag(std::move(tag)), myView(canvas.handle())
{
    // Position and label are copied now, since the view item and the tag's row may be gone by the
    // time Undo runs.
    HMTagInfo& placed = platform::deref(item.get(), "view item");
    myLeft = placed.x();
    myTop = placed.y();
    myTagLabel = platform::deref(myTag.get(), "tag").label();
}

void HMTagRemoveAction::Perform()
{
    myView->removeTag(myTag);
    if (!HMTagRows::stored(myTag)) {
        myTag.reset();
        return;
    }
    if (!myTag->is_used())
        myTag->deleteRecord();
}

void HMTagRemoveAction::Undo()
{
    hmTagBoard& canvas = myView.get();
    if (!myTag)
        myTag = HMTag::create(myTagLabel);
    else if (!HMTagRows::stored(myTag))
        HMTagRows::restore(myTag);
    canvas.add(myTag, myLeft, myTop, false);
}
