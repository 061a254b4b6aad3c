/*
 * The board owns a shared cell holding its own address; handles copy the cell, the destructor
 * nulls it, and get then refuses through deref.
 */
#include "tagboard/hmTagBoard.h"

#include "platform/RuntimeException.h"
#include "tagboard/HMReplaceTagAction.h"

hmTagBoard::hmTagBoard() : myCell(std::make_shared<hmTagBoard*>(this))
{
}

hmTagBoard::~hmTagBoard()
{
    *myCell = nullptr;
}

void hmTagBoard::replaceTag(const std::shared_ptr<HMTag>& oldTag, const std::shared_ptr<HMTag>& newTag)
{
    PerformUserAction(std::make_shared<HMReplaceTagAction>(*this, oldTag, newTag));
}

hmTagBoard& hmTagBoard::Handle::get() const
{
    return platform::deref(myCell ? *myCell : nullptr, "tag canvas");
}
