/*
 * Wires a list button to its list through a guarded pointer, draws it from the list-button picture
 * named after its action, and sends each click to the list unless the window's handler answers
 * true.
 */
#include "controls/ListButtonCanvas.h"

#include "controls/ListButtonImages.h"
#include "controls/OVListWithEditors.h"

void ListButtonCanvas::setList(OVListWithEditors* list)
{
    myList = list;
}

OVListWithEditors* ListButtonCanvas::boundList() const
{
    return myList.data();
}

void ListButtonCanvas::enable(bool value)
{
    setEnabled(value);
}

platform::PicturePtr ListButtonCanvas::getUpImage()
{
    return ListButtonImages::image(action + QStringLiteral(".tif"), true);
}

void ListButtonCanvas::Action()
{
    if (handlesAction && handlesAction())
        return;
    // The guarded pointer turns null once the list is destroyed, so a click then does nothing.
    if (myList)
        myList->performButtonAction(action);
}
