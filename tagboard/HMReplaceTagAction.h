#pragma once

#include "tagboard/HMBoardActions.h"

#include <memory>

class HMTag;

// Puts one tag in another's place on the board, as a rename to a label that another tag has
// does. The renamed tag leaves the board and is deleted when nothing uses it (HMTagRemoveAction,
// whose Undo stores it again under its id); the tag that has the label moves to the renamed
// tag's place when the board shows it already, and is added there otherwise. Performed, undone
// and redone whole, each in one transaction. A renamed tag that the board does not show is left
// alone, and the other tag comes where a new tag would (hmTagBoard::placeForNewTag).
class HMReplaceTagAction final : public HMBoardActions {
public:
    HMReplaceTagAction(hmTagBoard& board, const std::shared_ptr<HMTag>& oldTag,
                       const std::shared_ptr<HMTag>& newTag);

protected:
    // The user changed a label: "Change Tag Label".
    QString onDescription() override;
};
