/*
 * Links the list to a bar of button controls kept in a table keyed by case-folded action name;
 * bindTo creates the table on first use and Close empties it. Button presses arrive through
 * performButtonAction. Selection, focus and enabled changes each work out again whether the remove
 * and edit buttons are enabled. Each entry holds a guarded pointer to its control, so a button
 * whose widget was deleted is skipped everywhere. onOpen raises the window's Bind and then Open,
 * and onLostFocus sets the buttons before raising LostFocus.
 */
#include "controls/OVListWithEditors.h"

#include "controls/ListButtonInterface.h"
#include "core/OVLog.h"
#include "platform/RuntimeException.h"

#include <QEvent>

namespace {

const QString kAdd = QStringLiteral("add");
const QString kRemove = QStringLiteral("remove");
const QString kEdit = QStringLiteral("edit");

// Case folding sends "Add", "ADD" and "add" to the same table entry and the same action.
QString keyOf(const QString& action)
{
    return action.toCaseFolded();
}

} // namespace

OVListWithEditors::OVListWithEditors(QWidget* parent) : OVList(parent)
{
}

OVListWithEditors::~OVListWithEditors()
{
    // Buttons outlive the list in a window's teardown; they must not act on a list that is gone.
    if (myButtons) {
        for (const Bound& bound : std::as_const(*myButtons)) {
            if (bound.control)
                bound.button->setList(nullptr);
        }
    }
}

void OVListWithEditors::bindTo(ListButtonInterface& button)
{
    // The cast enforces the widget rule and also gives the control that is kept as a guarded
    // pointer beside the interface pointer.
    auto* control = dynamic_cast<QWidget*>(&button);
    if (!control)
        throw platform::NilObjectException(QStringLiteral("a list button must be a control"));
    button.setList(this);
    if (!myButtons)
        myButtons.emplace();
    // insert replaces an earlier button of the same action; that button is not detached and still
    // points at this list.
    myButtons->insert(keyOf(button.getAction()), Bound{control, &button});
}

ListButtonInterface* OVListWithEditors::boundButton(const QString& action) const
{
    if (!myButtons)
        return nullptr;
    const auto found = myButtons->constFind(keyOf(action));
    // A binding whose widget was deleted counts as unbound, so enable is never called through its
    // stale interface pointer.
    if (found == myButtons->cend() || !found->control)
        return nullptr;
    return found->button;
}

QWidget* OVListWithEditors::button(const QString& action) const
{
    if (!myButtons)
        return nullptr;
    const auto found = myButtons->constFind(keyOf(action));
    return found == myButtons->cend() ? nullptr : found->control.data();
}

void OVListWithEditors::performButtonAction(const QString& action)
{
    const QString key = keyOf(action);
    if (key == kAdd)
        smartAddRow();
    else if (key == kRemove)
        removeSelectedRows();
    else if (key == kEdit)
        openSelectedRow();
}

void OVListWithEditors::enableRowButtons(bool value)
{
    if (ListButtonInterface* remove = boundButton(kRemove))
        remove->enable(value);
    if (ListButtonInterface* edit = boundButton(kEdit))
        edit->enable(value);
}

void OVListWithEditors::Change()
{
    // Any failure in setting the buttons or in the window's Change handler is logged and
    // swallowed, so a selection change never throws.
    try {
        enableRowButtons(listIndex() >= 0);
        OVList::Change();
    } catch (...) {
        OVLog::process(std::current_exception(), QStringLiteral("Change"), false);
    }
}

void OVListWithEditors::Close()
{
    if (myButtons)
        myButtons->clear();
    OVList::Close();
}

void OVListWithEditors::onOpen()
{
    Bind();
    Open();
}

void OVListWithEditors::onGotFocus()
{
    enableRowButtons(listIndex() >= 0);
}

void OVListWithEditors::onLostFocus()
{
    // Without a focus ring the buttons keep their state; LostFocus is raised either way.
    if (hasFocusRing())
        enableRowButtons(false);
    LostFocus();
}

void OVListWithEditors::changeEvent(QEvent* event)
{
    OVList::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        applyEnabled(isEnabled());
}

void OVListWithEditors::applyEnabled(bool value)
{
    if (!myButtons)
        return;
    // The flags are set on the controls themselves, not through enable.
    for (const Bound& bound : std::as_const(*myButtons)) {
        if (bound.control)
            bound.control->setEnabled(false);
    }
    // After this pass "add" stays disabled; only remove and edit come back, and only while the
    // list is enabled and a row is selected.
    if (!value || listIndex() < 0)
        return;
    for (const QString& action : {kRemove, kEdit}) {
        if (QWidget* control = button(action))
            control->setEnabled(true);
    }
}

void OVListWithEditors::Bind()
{
    if (editorHandlers.Bind)
        editorHandlers.Bind();
}

void OVListWithEditors::Open()
{
    if (editorHandlers.Open)
        editorHandlers.Open();
}

void OVListWithEditors::LostFocus()
{
    if (editorHandlers.LostFocus)
        editorHandlers.LostFocus();
}
