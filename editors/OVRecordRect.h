#pragma once

#include "core/OVListenerInterface.h"
#include "editors/OVRecordRectInterface.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class OVModel;
class OVModelEditorInterface;
class OVQueryListbox;
class OVRecordIO;
class OVRecordSetRect;
class OVUndoManager;

namespace platform {
class ControlLifecycle;
}

// An invisible container on which bound editors edit the columns of one record: each
// editor's key names a column. The rect loads every editor from its record, writes each
// committed change into the record and saves it (at once when its model saves every
// change), takes a fresh copy of the row when the row is saved elsewhere, and reports when
// the row is deleted. It can be the detail view of a query list box, the template or a
// member of a record set rect, and the master whose related rows a record set rect shows.
//
// The editors are bound to a private model of the rect, so editors of one rect hear each
// other's commits; the rect's own model is the table model of the record's table.
class OVRecordRect : public QWidget, public OVListenerInterface, public OVRecordRectInterface {
    Q_OBJECT
public:
    // What the window that places the rect may handle.
    struct Handlers {
        std::function<void()> Close;
        // True vetoes the save in progress.
        std::function<bool()> dontSave;
        std::function<void()> Open;
        std::function<void()> recordChanged;
        std::function<void()> recordDeleted;
        std::function<void(int id)> recordSaved;
    };

    explicit OVRecordRect(QWidget* parent = nullptr);
    ~OVRecordRect() override;

    Handlers handlers;

    // ---- what the bound editors call ----
    void addControl(OVModelEditorInterface* editor) override;
    // The commit of one column: into the record, then saved under save mode 1.
    void setField(const QString& name, const QVariant& value) override;
    std::shared_ptr<OVModel> model() const override { return myModel; }
    void setModel(std::shared_ptr<OVModel> model) override;

    // ---- for owners ----
    // The column's value of the record; makes a new record when there is none.
    QVariant field(const QString& name);
    // The record being edited; makes a new, unsaved one when there is none.
    std::shared_ptr<OVRecordIO> record();
    bool hasRecord() const { return myRecord != nullptr; }
    // Nil clears every editor and disables the rect.
    void setRecord(std::shared_ptr<OVRecordIO> record);
    // -1 without a stored record; never makes one.
    int recordID() const;
    // Makes the stored record of that id the rect's record.
    void setRecordID(int id);
    // Saves the record unless the owner vetoes, then the related rows.
    virtual void save();
    // The save of what the editors committed under save mode 1, which the user typed: made as
    // OVDatabase::saveTyping makes it, so that a refusal leaves the change in the record and the
    // editors, to be saved with the next commit or when the owner asks again (its Done, its
    // close). True when nothing typed is left unsaved.
    bool saveTyping();
    // Deletes the record; the table's "RecordDeleted" then reaches the rect.
    void deleteRecord();
    bool modified() const { return mymodified; }
    // Also the modified mark of the rect's window.
    virtual void setModified(bool value);
    int numberOfControls() const;
    // Closes every registered editor and forgets them.
    void removeControls();
    // Asks the record set rect this rect belongs to to delete it.
    void removeFromSetRect();
    // Unsubscribes, lets go of the editors and the private model.
    void destroy();

    std::shared_ptr<OVModel> modelForMyControls();
    std::shared_ptr<OVUndoManager> undoManager() const;
    void setUndoManager(std::shared_ptr<OVUndoManager> manager);

    void setRecordSetEditor(OVRecordSetRect* setRect);
    OVRecordSetRect* recordSetEditor() const { return myRecordSetEditor.data(); }
    QString relatedIDFieldName() const { return myrelatedIDFieldName; }
    void setRelatedIDFieldName(const QString& name) { myrelatedIDFieldName = name; }
    std::shared_ptr<OVModel> relatedModel() const { return myRelatedModel; }
    void setRelatedModel(std::shared_ptr<OVModel> model);
    void setRelatedRecordSetRect(OVRecordSetRect* setRect);

    // The binding of two controls: a record rect bound to a query list box becomes the
    // list's detail view. Anything else is ignored.
    virtual void bind(QObject* first, QObject* second);

    void handleOVEvent(const OVEvent& event, OVBroadcasterInterface* sender) override;

    platform::ControlLifecycle& lifecycle() const { return *myLife; }

protected:
    // ---- the rect's events ----
    virtual void Close();
    virtual bool dontSave();
    virtual void Open();
    virtual void recordChanged();
    virtual void recordDeleted();
    virtual void recordSaved(int id);

    // The control's own Open and Close.
    virtual void handleOpen();
    virtual void handleClose();
    // The rect's part of closing: the focus cleared, then destroy.
    void closeRect();

    void getNewRecord();
    // The model's record of that id.
    std::shared_ptr<OVRecordIO> getRecord(int id) const;
    void showRelatedRecords();
    // Every editor shows the record's value; given another record than before, each text field
    // starts a history of its own.
    void updateAllControls(bool anotherRecord);

    // The editors still alive, in registration order.
    QList<OVModelEditorInterface*> controls() const;

    bool dontListen = false;

private:
    struct Registered {
        OVModelEditorInterface* editor = nullptr;
        QPointer<QWidget> widget;
    };

    std::shared_ptr<OVModel> requireModel() const;

    QList<Registered> myControls;
    std::shared_ptr<OVModel> myModel;
    std::shared_ptr<OVModel> myModelForMyControls;
    bool mymodified = false;
    std::shared_ptr<OVRecordIO> myRecord;
    QPointer<OVRecordSetRect> myRecordSetEditor;
    QString myrelatedIDFieldName;
    std::shared_ptr<OVModel> myRelatedModel;
    QPointer<OVRecordSetRect> myRelatedRecordSetRect;
    QPointer<OVQueryListbox> mySourceListBox;
    platform::ControlLifecycle* myLife = nullptr;
};
