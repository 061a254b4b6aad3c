#pragma once

#include <QString>

class OVListWithEditors;
class QWidget;

// What every list button implements, whatever it looks like: the list binds it by its
// action name ("add", "remove" or "edit"), presses go to the list, and the list enables it
// as its selection and focus change. A list button is also a control of its window, and
// takes no keyboard focus: a press must not take the focus from the list it acts on.
class ListButtonInterface {
public:
    virtual ~ListButtonInterface() = default;

    // Remembers the list that the button acts on; nullptr forgets it.
    virtual void setList(OVListWithEditors* list) = 0;
    virtual QString getAction() const = 0;
    virtual void enable(bool value) = 0;

protected:
    ListButtonInterface() = default;
    ListButtonInterface(const ListButtonInterface&) = default;
    ListButtonInterface& operator=(const ListButtonInterface&) = default;
};
