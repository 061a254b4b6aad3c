#pragma once

#include "tagboard/OVUserActions.h"

// The removal of the selected tags, one HMTagRemoveAction per tag, made after the user
// confirmed it.
class HMRemoveTagsAction final : public OVUserActions {
public:
    // Each in one transaction: a member that fails leaves the file as it was before.
    void Perform() override;
    void Undo() override;

    static QString kDescriptionSingular();
    static QString kDescriptionPlural();

protected:
    QString onDescription() override;
};
