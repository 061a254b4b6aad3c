#include "tagboard/hmTagBoard.h"

#include "platform/RuntimeException.h"

hmTagBoard::hmTagBoard() : myCell(std::make_shared<hmTagBoard*>(this))
{
}

hmTagBoard::~hmTagBoard()
{
    *myCell = nullptr;
}

hmTagBoard& hmTagBoard::Handle::get() const
{
    return platform::deref(myCell ? *myCell : nullptr, "tag canvas");
}
