#pragma once

#include "tagboard/HMBoardActions.h"

// The removal of the selected tags, one HMTagRemoveAction per tag, made after the user
// confirmed it; stored whole or not at all.
class HMRemoveTagsAction final : public HMBoardActions {
public:
    using HMBoardActions::HMBoardActions;

    static QString kDescriptionSingular();
    static QString kDescriptionPlural();

protected:
    QString onDescription() override;
};
