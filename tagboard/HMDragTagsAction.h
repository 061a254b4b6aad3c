#pragma once

#include "tagboard/HMBoardActions.h"

// The move of the selected tags: one HMTagDragAction per selected view item, added at the
// mouse-down; the canvas hands it over at the mouse-up when it has a member. The rows of all
// the moved tags are stored, or none is.
class HMDragTagsAction final : public HMBoardActions {
public:
    using HMBoardActions::HMBoardActions;

    // Every member must be an HMTagDragAction; SaveEndLocations raises otherwise.
    void SaveEndLocations();
    // Whether there is anything to move.
    bool Valid() const { return !myActions.isEmpty(); }

    static QString kDescriptionSingular();
    static QString kDescriptionPlural();

protected:
    QString onDescription() override;
};
