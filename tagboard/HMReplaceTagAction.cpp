/*
 * Builds the replacement from at most two members: first the removal of the old tag's pill, then a
 * move or an add that puts the new tag in that place.
 */
#include "tagboard/HMReplaceTagAction.h"

#include "tagboard/HMAddTag.h"
#include "tagboard/HMChangeTagLabel.h"
#include "tagboard/HMTagDragAction.h"
#include "tagboard/HMTagInfo.h"
#include "tagboard/HMTagRemoveAction.h"

#include <QPoint>

HMReplaceTagAction::HMReplaceTagAction(hmTagBoard& board, const std::shared_ptr<HMTag>& oldTag,
                                       const std::shared_ptr<HMTag>& newTag)
    : HMBoardActions(board)
{
    QPoint place;
    if (const std::shared_ptr<HMTagInfo> kept = board.TagViewItem(oldTag)) {
        // The place is read before the removal is queued, so the new tag lands exactly where the
        // old pill stood.
        place = QPoint(kept->x(), kept->y());
        add(std::make_shared<HMTagRemoveAction>(oldTag, kept, board));
    } else {
        place = board.placeForNewTag(newTag);
    }
    // Moved rather than taken off and added: taken off, a tag that only its pill uses would
    // count as unused.
    if (const std::shared_ptr<HMTagInfo> shown = board.TagViewItem(newTag))
        add(std::make_shared<HMTagDragAction>(shown, board, place));
    else
        add(std::make_shared<HMAddTag>(board, newTag, place.x(), place.y(), false));
}

QString HMReplaceTagAction::onDescription()
{
    return HMChangeTagLabel::kDescription();
}
