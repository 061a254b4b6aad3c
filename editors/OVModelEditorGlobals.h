#pragma once

#include <QString>
#include <QVariant>
#include <memory>

class OVBroadcasterInterface;
class OVEvent;
class OVModel;
class OVModelEditorInterface;
class QWidget;

namespace platform {
class Window;
}

// The steps every bound editor runs in one way: binding at Open, loading a value from the
// model, committing the user's change, applying the model's events, and the window's
// modified mark that those steps drive.
namespace OVModelEditorGlobals {

// The dynamic property that holds a control's index in a control array: absent or 0 for a
// control placed in a layout, 1 and up for the members a record set rect makes at run time.
inline constexpr char kControlIndexProperty[] = "controlIndex";
int controlIndex(const QWidget& control);

// Binds every editor of the window that has no model yet, and every record rect without a
// model, to the model, in the order the controls were made.
void AttachEditorsToModel(QWidget& window, const std::shared_ptr<OVModel>& model);
// The binding step of an editor's Open: settles the key, makes an editor with a model ready
// and joins the record rect the editor sits on.
void OpenEditor(OVModelEditorInterface& editor);
// The model's value for the editor's key (nil without key or model); sets the window's mark
// from the model.
QVariant FromModelValue(OVModelEditorInterface& editor);
// Shows that value in the editor (its empty state when nil).
void FromModel(OVModelEditorInterface& editor);
void ToModel(OVModelEditorInterface& editor);
// The commit of a user change: to the record rect and the model, deaf to the echo meanwhile.
void VisibleValueChanged(OVModelEditorInterface& editor);
// Applies an event of the editor's present model; events of a model it was bound to before
// are ignored.
void handleEventForMe(OVModelEditorInterface& editor, const OVEvent& event, OVBroadcasterInterface* sender);

// The window's modified mark.
bool modified(const QWidget* window);
void setModified(QWidget* window, bool value);

// ---- window utilities ----
// A window's stored bounds (saveBounds, savePosition, setBounds, setPosition, bounds and
// isOnAScreen) are shell/WindowGeometry's: the one place the bounds text is read and written.

// Whether the window's toolbar shows; a window without one raises NilObjectException.
bool ToolbarVisible(const QWidget& window);
void setToolbarVisible(QWidget& window, bool visible);
// A JPEG picture of the window on the Desktop, named after its title ("Untitled Window"
// without one; "/", ":" and "\" become "-"; " copy", " copy 2"... where the name is taken).
// A failure is raised with the location "OVModelEditorGlobals.savePicture <name>".
void savePicture(platform::Window& window);
// The save-changes question: 1 Save, 2 Cancel, 3 Don't Save.
int ShowStandardSaveChanges(platform::Window& window, bool saveAs);

} // namespace OVModelEditorGlobals
