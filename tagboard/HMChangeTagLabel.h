#pragma once

#include "tagboard/hmTagBoard.h"
#include "tagboard/ovUserAction.h"

#include <QString>
#include <memory>

class HMTag;

// Relabels a tag through its view item on the canvas. A Perform that fails (a label another
// tag holds raises HMDuplicateTagException) leaves the tag with the label its row holds and
// makes the action inert: later Performs only redraw. Undo sets the old label back.
class HMChangeTagLabel final : public ovUserAction {
public:
    HMChangeTagLabel(hmTagBoard& canvas, std::shared_ptr<HMTag> tag, QString newLabel);

    QString Description() override;
    void Perform() override;
    void Undo() override;

    static QString kDescription();

private:
    void relabel(const QString& label);

    bool cantRedo = false;
    QString myNewLabel;
    QString myOldLabel;
    std::shared_ptr<HMTag> myTag;
    hmTagBoard::Handle myView;
};
