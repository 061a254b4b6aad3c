#pragma once

#include "controls/ListButtonInterface.h"
#include "controls/OVButton.h"

#include <QPointer>

class OVListWithEditors;

// A list button drawn from the list-button images: "add.tif", "remove.tif" or "edit.tif"
// after its action. A click is offered to the window's handler first; unless that answers
// true, the bound list performs the action.
class ListButtonCanvas : public OVButton, public ListButtonInterface {
    Q_OBJECT
public:
    using OVButton::OVButton;

    // "add", "remove" or "edit"; also names the picture.
    QString action;
    // The window's handler of a click; true means it dealt with it.
    std::function<bool()> handlesAction;

    void setList(OVListWithEditors* list) override;
    QString getAction() const override { return action; }
    // Enables or disables the button; the look changes at once.
    void enable(bool value) override;
    OVListWithEditors* boundList() const;

protected:
    platform::PicturePtr getUpImage() override;
    void Action() override;

private:
    QPointer<OVListWithEditors> myList;
};
