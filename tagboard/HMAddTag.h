#pragma once

#include "tagboard/hmTagBoard.h"
#include "tagboard/ovUserAction.h"

#include <memory>

class HMTag;

// Shows a tag on the canvas at a point, opening the label editor on the first Perform when
// asked to. Undo takes the pill off again and keeps the tag's own row; a tag whose row has
// gone is forgotten, and the next Perform adds a new untitled one.
class HMAddTag final : public ovUserAction {
public:
    HMAddTag(hmTagBoard& canvas, std::shared_ptr<HMTag> tag, int x, int y, bool edit);

    QString Description() override;
    // While its board is open.
    bool Possible() override { return myTagView.alive(); }
    void Perform() override;
    void Undo() override;

    static QString kDescription();

private:
    bool myEdit = false;
    int myLeft = 0;
    std::shared_ptr<HMTag> myTag;
    hmTagBoard::Handle myTagView;
    int myTop = 0;
};
