#pragma once

#include "core/OVListenerInterface.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class OVEditFieldTimer;
class OVModel;
class ovTypingTarget;
class OVRecordRectInterface;
class QWidget;

namespace platform {
class ControlLifecycle;
}

// A bound editor: a control that shows the value of one key of a model and writes the
// user's changes back to it. The state every editor keeps (key, model, the ready and deaf
// flags, the record rect, the design-time default key) lives here, with the contract's
// behaviour as the default of each operation; a control supplies its value, its widget and
// whatever it does differently.
//
// The model is held; the record rect is not (it is the editor's parent container).
class OVModelEditorInterface : public OVListenerInterface {
public:
    ~OVModelEditorInterface() override;

    virtual QString OVkey() const { return myKey; }
    // Stores the key, then shows the model's value for it.
    virtual void setOVkey(const QString& key);
    virtual std::shared_ptr<OVModel> OVmodel() const { return myModel; }
    // Stores the model, listens to it, then shows its value for the key.
    virtual void setOVmodel(std::shared_ptr<OVModel> model);
    // The value shown, in the type the editor commits to the model.
    virtual QVariant OVValue() = 0;
    // Shows the value; nil shows the editor's empty state.
    virtual void setOVValue(const QVariant& value) = 0;
    virtual void setReadyForUser(bool ready) { isReadyForUser = ready; }
    virtual bool readyForUser() const { return isReadyForUser; }
    virtual void setDontListen(bool deaf) { myDontListen = deaf; }
    virtual bool dontListen() const { return myDontListen; }
    // The window that holds the control.
    virtual QWidget* parentWindow() const;
    virtual OVRecordRectInterface* recordEditor() const { return myRecordEditor; }
    // Stores the rect; a rect is then given the editor.
    virtual void setRecordEditor(OVRecordRectInterface* rect);
    virtual QString KeyNameDefault() const { return myKeyNameDefault; }
    void setKeyNameDefault(const QString& key) { myKeyNameDefault = key; }

    // The control itself.
    virtual QWidget* editorWidget() const = 0;
    // A container control (a group of controls placed as one) has no name to fall back on
    // for its key, and joins a record rect whatever its control index.
    virtual bool isContainerEditor() const { return false; }

    // Applies a model event to the editor, then tells the control's owner (receivedEvent).
    void handleOVEvent(const OVEvent& event, OVBroadcasterInterface* broadcaster) override;

    // The binding's part of closing: stop listening and leave the record rect.
    void detachEditor();
    // Closing a control with a typing timer: text still waiting for the pause is committed
    // (to the model and the record rect the control was bound to), the timer is dropped so it
    // never calls into a closed control, and the control is detached even when the commit
    // fails.
    void closeTyping(std::unique_ptr<OVEditFieldTimer>& timer);
    // A typed change of a ready control: committed at once under save mode 2, otherwise the
    // typing pause (made on first use) starts again. A control that is not ready does neither.
    void typedChange(std::unique_ptr<OVEditFieldTimer>& timer, ovTypingTarget* target);

protected:
    OVModelEditorInterface() = default;

    // Store the key, or store and listen to the model, without loading a value: for
    // controls whose value arrives only from the model's events or from window code.
    void storeKey(const QString& key) { myKey = key; }
    void storeModel(std::shared_ptr<OVModel> model);

    // Raised after the binding has handled a bus event; editors that pass events on to their
    // window override it.
    virtual void receivedEvent(const OVEvent& event, OVBroadcasterInterface* broadcaster);
    // The Open and Close of a plain editor: Open raises the owner's event, then binds;
    // Close unbinds, then raises the owner's event. The events are read when raised, so the
    // owner may set them after the control is made.
    platform::ControlLifecycle* attachLifecycle(QWidget& control, const std::function<void()>& onOpen,
                                                const std::function<void()>& onClose);

private:
    QString myKey;
    std::shared_ptr<OVModel> myModel;
    bool isReadyForUser = false;
    bool myDontListen = false;
    OVRecordRectInterface* myRecordEditor = nullptr;
    QString myKeyNameDefault;
};
