#pragma once

#include "tagboard/hmTagBoard.h"
#include "tagboard/ovUserAction.h"

#include <QString>
#include <memory>

class HMTag;
class HMTagInfo;

// Takes one tag off the canvas and, when nothing uses it any more, deletes it. Undo puts it
// back where it stood: a tag whose row Perform deleted is stored again under its old id
// through the same object, so the pill and later entries of the history refer to a stored
// tag; a tag whose row went elsewhere is forgotten, and Undo makes a new one with the kept
// label.
class HMTagRemoveAction final : public ovUserAction {
public:
    HMTagRemoveAction(std::shared_ptr<HMTag> tag, const std::shared_ptr<HMTagInfo>& item, hmTagBoard& canvas);

    void Perform() override;
    void Undo() override;
    // Empty: the composite names the removal.
    QString Description() override { return {}; }
    // While its board is open.
    bool Possible() override { return myView.alive(); }

private:
    std::shared_ptr<HMTag> myTag;
    hmTagBoard::Handle myView;
    int myLeft = 0;
    int myTop = 0;
    QString myTagLabel;
};
