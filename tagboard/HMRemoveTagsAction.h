#pragma once

#include "tagboard/OVUserActions.h"

// The removal of the selected tags, one HMTagRemoveAction per tag, made after the user
// confirmed it.
class HMRemoveTagsAction final : public OVUserActions {
public:
    static QString kDescriptionSingular();
    static QString kDescriptionPlural();

protected:
    QString onDescription() override;
};
