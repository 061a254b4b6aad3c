/*
 * Performs and undoes the add through the board handle, making the tag only when none is held. A
 * redo after the tag was forgotten therefore adds a fresh one.
 */
#include "tagboard/HMAddTag.h"

#include "platform/LocalizedText.h"
#include "tagboard/HMTagRows.h"
#include "tracking/HMTag.h"

HMAddTag::HMAddTag(hmTagBoard& canvas, std::shared_ptr<HMTag> tag, int x, int y, bool edit)
    : myEdit(edit), myLeft(x), myTag(std::move(tag)), myTagView(canvas.handle()), myTop(y)
{
}

QString HMAddTag::Description()
{
    return kDescription();
}

void HMAddTag::Perform()
{
    if (!myTag)
        myTag = HMTag::create();
    myTagView->add(myTag, myLeft, myTop, myEdit);
    // Only the first Perform opens the editor; a redo never does.
    myEdit = false;
}

void HMAddTag::Undo()
{
    myTagView->removeTag(myTag);
    // A tag whose row is still stored is kept, so a redo puts that same tag back.
    if (!HMTagRows::stored(myTag))
        myTag.reset();
}

QString HMAddTag::kDescription()
{
    return platform::localized("HMAddTag.kDescription", "Add Tag");
}
