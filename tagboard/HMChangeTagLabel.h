#pragma once

#include "tagboard/hmTagBoard.h"
#include "tagboard/ovUserAction.h"

#include <QString>
#include <memory>

class HMTag;

// Relabels a tag through its view item on the canvas. A Perform that fails (a label another
// tag holds raises HMDuplicateTagException) leaves the tag with the label its row holds; the
// history then decides whether it is tried again. Undo sets the old label back.
class HMChangeTagLabel final : public ovUserAction {
public:
    HMChangeTagLabel(hmTagBoard& canvas, std::shared_ptr<HMTag> tag, QString newLabel);

    QString Description() override;
    // While its board is open.
    bool Possible() override { return myView.alive(); }
    void Perform() override;
    void Undo() override;

    static QString kDescription();

private:
    void relabel(const QString& label);

    QString myNewLabel;
    QString myOldLabel;
    std::shared_ptr<HMTag> myTag;
    hmTagBoard::Handle myView;
};
