#pragma once

#include <QString>
#include <QVariant>
#include <memory>

class OVModel;
class OVModelEditorInterface;

// What the bound editors and the binding functions use of a record rect (a container that
// edits one record through the editors placed on it). The record rect and the record set
// rect implement it; an editor finds the rect it sits on by casting its parent widget.
// A rect sets every editor's record editor to nil before it is destroyed.
class OVRecordRectInterface {
public:
    virtual ~OVRecordRectInterface() = default;

    // Takes the editor as one of the controls the rect loads and saves.
    virtual void addControl(OVModelEditorInterface* editor) = 0;
    // An editor's committed value for its key (a field of the rect's record).
    virtual void setField(const QString& key, const QVariant& value) = 0;
    // The table model whose records the rect edits; nil until a window binds it.
    virtual std::shared_ptr<OVModel> model() const = 0;
    virtual void setModel(std::shared_ptr<OVModel> model) = 0;

protected:
    OVRecordRectInterface() = default;
    OVRecordRectInterface(const OVRecordRectInterface&) = default;
    OVRecordRectInterface& operator=(const OVRecordRectInterface&) = default;
};
