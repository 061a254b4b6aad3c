#pragma once

#include "controls/ListButtonInterface.h"

#include <QPointer>
#include <QToolButton>
#include <functional>

class OVListWithEditors;

namespace platform {
class ControlLifecycle;
}

// A list button drawn as a system bevel button with the kit's icon of its action
// ("Control Images/iconadd.tif", "iconremove.tif", "iconedit.tif"), white made
// transparent. A press asks the bound list to perform the action; the window cannot
// intercept it.
class listButtonBevel : public QToolButton, public ListButtonInterface {
    Q_OBJECT
public:
    explicit listButtonBevel(QWidget* parent = nullptr);

    // "add", "remove" or "edit", set in the window layout.
    QString actionType;
    // Raised last when the button opens.
    std::function<void()> Open;

    void setList(OVListWithEditors* list) override;
    QString getAction() const override { return actionType; }
    void enable(bool value) override;
    // Asks the bound list to perform the action; an unbound button does nothing.
    void doAction();
    OVListWithEditors* boundList() const;

private:
    void openButton();
    void closeButton();

    QPointer<OVListWithEditors> myList;
    platform::ControlLifecycle* m_life = nullptr;
};
