/*
 * Edits one record through a set of registered editor controls. The rect holds a record, which is
 * a copy of a table row, and pushes each field into the editor whose key names it. Edits come back
 * through setField and are saved according to the model's save mode. Editors share a private model
 * made by modelForMyControls, which takes the outer model's save mode. The rect listens to its
 * model and reloads its record or fires recordDeleted when an event names its id; dontListen mutes
 * this during its own save. A related record set rect follows the record's id and is given the new
 * id after a first save.
 */
#include "editors/OVRecordRect.h"

#include "core/OVEvent.h"
#include "core/OVEventGlobals.h"
#include "core/OVException.h"
#include "core/OVLog.h"
#include "editors/OVModelEditorGlobals.h"
#include "editors/OVModelEditorInterface.h"
#include "editors/OVQueryListbox.h"
#include "editors/OVRecordSetRect.h"
#include "platform/ControlLifecycle.h"
#include "platform/RuntimeException.h"
#include "platform/TextFieldCommands.h"
#include "records/OVDatabase.h"
#include "records/OVModel.h"
#include "records/OVRecordIO.h"
#include "records/OVTable.h"
#include "records/OVTableIO.h"

#include <QApplication>

namespace {

// A table's model as the editors hold models. Table models live as long as the program's
// data registry, which owns them; the rect only refers to one it reached through a record.
std::shared_ptr<OVModel> referTo(OVModel* model)
{
    // The aliasing constructor with an empty owner points at the model but owns nothing, so
    // dropping the pointer never deletes the model; null stays null.
    return model ? std::shared_ptr<OVModel>(std::shared_ptr<void>(), model) : nullptr;
}

// Records are copies: a fresh copy of the row shown is the same record, a new one never is.
bool sameRow(const std::shared_ptr<OVRecordIO>& shown, const std::shared_ptr<OVRecordIO>& given)
{
    if (!shown || !given)
        return false;
    if (shown == given)
        return true;
    // Two distinct copies count as the same row only when both tables have the same name and both
    // records exist with equal ids, so an unsaved record never matches another copy.
    return shown->table && given->table && shown->table->tableName() == given->table->tableName() &&
           shown->exists() && given->exists() && shown->id() == given->id();
}

} // namespace

OVRecordRect::OVRecordRect(QWidget* parent) : QWidget(parent)
{
    // The lifecycle object calls handleOpen when the rect opens and handleClose when it closes.
    myLife = new platform::ControlLifecycle(
        *this, [this] { handleOpen(); }, [this] { handleClose(); });
}

OVRecordRect::~OVRecordRect()
{
    // Editors must never call a rect that is gone.
    for (const Registered& entry : std::as_const(myControls)) {
        // Only editors whose widget still exists and that still point at this rect are detached;
        // an editor now bound to another rect keeps its link.
        if (entry.widget && entry.editor->recordEditor() == this)
            entry.editor->setRecordEditor(nullptr);
    }
    OVEventGlobals::stopListening(this);
}

// ---- life ----

void OVRecordRect::handleOpen()
{
    Open();
    // A rect placed directly inside a record set rect joins that set rect each time it opens.
    if (auto* setRect = qobject_cast<OVRecordSetRect*>(parentWidget()))
        setRecordSetEditor(setRect);
}

void OVRecordRect::handleClose()
{
    closeRect();
    Close();
}

void OVRecordRect::closeRect()
{
    // A focused editor commits its typed text when it loses the focus, while the rect
    // still holds its record and its editors.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    destroy();
}

void OVRecordRect::destroy()
{
    // Only a modified record that exists is handled, and only when its table's cacheMode is
    // nonzero: the model's record for that id is fetched and cacheRecord is called on it.
    if (mymodified && myRecord && recordID() != -1) {
        const std::shared_ptr<OVTableIO> table = myRecord->tableIO();
        if (table && table->cacheMode != 0) {
            if (const std::shared_ptr<OVRecordIO> cached = getRecord(recordID()))
                cached->cacheRecord();
        }
    }
    OVEventGlobals::stopListening(this);
    for (OVModelEditorInterface* editor : controls())
        editor->setRecordEditor(nullptr);
    // The private editors' model is destroyed and dropped, so a later modelForMyControls call
    // makes a fresh one.
    if (myModelForMyControls) {
        myModelForMyControls->destroy();
        myModelForMyControls.reset();
    }
    myControls.clear();
}

// ---- editors ----

QList<OVModelEditorInterface*> OVRecordRect::controls() const
{
    // Entries whose widget pointer is null are skipped here but stay in myControls.
    QList<OVModelEditorInterface*> alive;
    for (const Registered& entry : myControls) {
        if (entry.widget)
            alive.append(entry.editor);
    }
    return alive;
}

int OVRecordRect::numberOfControls() const
{
    return static_cast<int>(controls().size());
}

void OVRecordRect::addControl(OVModelEditorInterface* editor)
{
    platform::deref(editor, "editor");
    // An editor already registered with a live widget is not added twice; an entry whose widget is
    // gone stays, and a new entry is appended.
    for (const Registered& entry : std::as_const(myControls)) {
        if (entry.editor == editor && entry.widget)
            return;
    }
    myControls.append({editor, editor->editorWidget()});
    // Without a model the editor is only registered and reparented; setModel later hands it the
    // private model.
    if (myModel) {
        try {
            editor->setOVmodel(modelForMyControls());
        } catch (...) {
            OVLog::reraise(std::current_exception(),
                           QStringLiteral("Crazy bug from Sept 1, fixed Sept 2. Or so I thought."));
        }
        // field goes through record(), so with no record yet this makes a new one from the table;
        // a failing read is logged and the editor still becomes ready.
        try {
            editor->setOVValue(field(editor->OVkey()));
        } catch (...) {
            OVLog::process(std::current_exception(), QStringLiteral("OVRecordRect.addControl"), false);
        }
        editor->setReadyForUser(true);
    }
    QWidget* widget = editor->editorWidget();
    // setParent hides a widget, so the visibility it had before the move into the rect is put
    // back.
    if (widget && widget->parentWidget() != this) {
        const bool shown = !widget->isHidden();
        widget->setParent(this);
        widget->setVisible(shown);
    }
}

void OVRecordRect::removeControls()
{
    // The list is copied and cleared first, so myControls is already empty while each widget's
    // lifecycle is closed.
    const QList<Registered> registered = myControls;
    myControls.clear();
    for (const Registered& entry : registered) {
        if (!entry.widget)
            continue;
        // Each widget's direct ControlLifecycle child is closed before the widget is hidden and
        // deleted later.
        if (auto* life =
                entry.widget->findChild<platform::ControlLifecycle*>(QString(), Qt::FindDirectChildrenOnly))
            life->close();
        entry.widget->hide();
        entry.widget->deleteLater();
    }
}

void OVRecordRect::updateAllControls(bool anotherRecord)
{
    for (OVModelEditorInterface* editor : controls()) {
        // Each editor is held not ready while its value is set. With no record, every value is
        // cleared and the editor stays not ready.
        editor->setReadyForUser(false);
        if (myRecord) {
            editor->setOVValue(field(editor->OVkey()));
            // What was typed for the record before must never be undone into this one, though
            // the text shown be the same.
            if (anotherRecord)
                platform::TextFieldCommands::startHistory(*editor->editorWidget());
            // When the editor's model has an undo manager, the model is given the editor's value
            // as well, inside a NotReadyScope that holds the model not ready while the value is
            // set.
            OVModel& model = platform::deref(editor->OVmodel().get(), "editor's model");
            if (model.undoManager()) {
                const OVModel::NotReadyScope loading(model, true);
                model.setOVValue(editor->OVkey(), editor->OVValue());
            }
            editor->setReadyForUser(true);
        } else {
            editor->setOVValue(QVariant());
            platform::TextFieldCommands::startHistory(*editor->editorWidget());
        }
    }
    // The rect is disabled while it has no record.
    setEnabled(myRecord != nullptr);
}

// ---- models ----

std::shared_ptr<OVModel> OVRecordRect::requireModel() const
{
    // A missing model raises NilObjectException naming the rect's objectName.
    if (!myModel)
        throw platform::NilObjectException(
            QStringLiteral("nil model of the record rect %1").arg(objectName()));
    return myModel;
}

void OVRecordRect::setModel(std::shared_ptr<OVModel> model)
{
    myModel = std::move(model);
    OVEventGlobals::ListenTo(this, myModel.get());
    for (OVModelEditorInterface* editor : controls())
        editor->setOVmodel(modelForMyControls());
}

std::shared_ptr<OVModel> OVRecordRect::modelForMyControls()
{
    if (!myModelForMyControls) {
        // The private model is made only once and copies the outer model's save mode at that
        // moment; a later change of the outer mode does not reach it.
        const int mode = requireModel()->savemode();
        myModelForMyControls = std::make_shared<OVModel>();
        myModelForMyControls->setSavemode(mode);
    }
    return myModelForMyControls;
}

std::shared_ptr<OVUndoManager> OVRecordRect::undoManager() const
{
    return myModelForMyControls ? myModelForMyControls->undoManager() : nullptr;
}

void OVRecordRect::setUndoManager(std::shared_ptr<OVUndoManager> manager)
{
    // This works only after modelForMyControls has made the private model; before that, deref
    // rejects the null pointer.
    platform::deref(myModelForMyControls.get(), "control model").setUndoManager(std::move(manager));
}

// ---- the record ----

std::shared_ptr<OVRecordIO> OVRecordRect::record()
{
    // On success the answer is never null: with no record, getNewRecord makes one or throws.
    if (!myRecord)
        getNewRecord();
    return myRecord;
}

void OVRecordRect::setRecord(std::shared_ptr<OVRecordIO> record)
{
    // This is computed before the record is replaced. Reloading the same id after a change event
    // leaves typing history alone, while a different row restarts it.
    const bool another = !sameRow(myRecord, record);
    myRecord = std::move(record);
    // Without a model, the rect adopts the model of the record's table, held without ownership
    // through referTo.
    if (!myModel && myRecord) {
        const std::shared_ptr<OVTableIO> table = myRecord->tableIO();
        setModel(referTo(platform::deref(table.get(), "record's table").model()));
    }
    updateAllControls(another);
    setModified(false);
    if (myRelatedRecordSetRect)
        showRelatedRecords();
    recordChanged();
}

int OVRecordRect::recordID() const
{
    // -1 stands both for no record and for a record not saved yet.
    if (!myRecord || !myRecord->exists())
        return -1;
    return myRecord->id();
}

std::shared_ptr<OVRecordIO> OVRecordRect::getRecord(int id) const
{
    return OVRecordIO::fromVariant(requireModel()->OVValue(id));
}

void OVRecordRect::setRecordID(int id)
{
    setRecord(getRecord(id));
}

void OVRecordRect::getNewRecord()
{
    // The table comes from the record set rect's model when the rect belongs to one, else from the
    // rect's own model. It must be an OVTable making OVRecordIO records, or an exception is
    // thrown.
    const std::shared_ptr<OVModel> owner = myRecordSetEditor ? myRecordSetEditor->model() : requireModel();
    auto* table = dynamic_cast<OVTable*>(platform::deref(owner.get(), "model").io().get());
    if (!table)
        throw platform::NilObjectException(
            QStringLiteral("nil table of the record rect %1").arg(objectName()));
    auto record = std::dynamic_pointer_cast<OVRecordIO>(table->getNewRecord());
    if (!record)
        throw platform::IllegalCastException(
            QStringLiteral("The table %1 makes no record rects can edit").arg(table->tableName()));
    setRecord(std::move(record));
}

QVariant OVRecordRect::field(const QString& name)
{
    return record()->field(name);
}

void OVRecordRect::setField(const QString& name, const QVariant& value)
{
    record()->setField(name, value);
    setModified(true);
    saveTyping();
}

bool OVRecordRect::saveTyping()
{
    // Only save mode 1 saves while typing. An unmodified rect, no record or another mode answers
    // true without saving. With a database, its saveTyping decides, and its answer is returned.
    if (!mymodified || !myRecord || requireModel()->savemode() != 1)
        return true;
    const std::shared_ptr<OVDatabase> database = myRecord->table ? myRecord->table->db : nullptr;
    if (!database) {
        save();
        return true;
    }
    return database->saveTyping([this] { save(); });
}

void OVRecordRect::setModified(bool value)
{
    mymodified = value;
    OVModelEditorGlobals::setModified(window(), value);
}

void OVRecordRect::save()
{
    if (dontSave())
        return;
    const int oldID = recordID();
    // A new record that has a related set rect is marked modified, so it is saved and gets an id
    // the related rows can point at.
    if (oldID == -1 && !mymodified && myRelatedRecordSetRect)
        setModified(true);
    if (mymodified) {
        const std::shared_ptr<OVRecordIO> saving = record();
        // dontListen keeps handleOVEvent from reloading the record on the rect's own change event.
        // It is reset also when save throws, and the exception is passed on.
        dontListen = true;
        try {
            saving->save();
            if (const std::shared_ptr<OVTableIO> table = saving->tableIO())
                table->RecordSavedNotify(saving);
            recordSaved(recordID());
        } catch (...) {
            dontListen = false;
            throw;
        }
        dontListen = false;
    }
    const int newID = recordID();
    // After a first save the id moves, for example from -1 to 42; each related row's
    // relatedIDFieldName field then gets 42 before the related rect saves.
    if (myRelatedRecordSetRect) {
        if (newID != oldID)
            myRelatedRecordSetRect->setFields(myrelatedIDFieldName, newID);
        myRelatedRecordSetRect->save();
    }
    setModified(false);
}

void OVRecordRect::deleteRecord()
{
    record()->deleteRecord();
}

void OVRecordRect::handleOVEvent(const OVEvent& event, OVBroadcasterInterface* /*sender*/)
{
    if (dontListen)
        return;
    const bool changed = event.is(OVRecordIO::kRecordChanged);
    if (!changed && !event.is(OVRecordIO::kRecordDeleted))
        return;
    const QVariant id = event.getNamedParameter(OVRecordIO::kRecordIDParameter);
    // Only events naming this record's id count, and a rect without a saved record (-1) ignores
    // them all. A change reloads the record from the model by id.
    if (!id.isValid() || id.toInt() != recordID() || recordID() == -1)
        return;
    if (changed)
        setRecordID(id.toInt());
    else
        recordDeleted();
}

// ---- set rects and lists ----

void OVRecordRect::setRecordSetEditor(OVRecordSetRect* setRect)
{
    myRecordSetEditor = setRect;
    // Only the rect at control index 0 becomes the set rect's template. When the set rect has a
    // model, this rect gets a fresh empty OVModel of its own.
    if (OVModelEditorGlobals::controlIndex(*this) == 0)
        platform::deref(setRect, "record set rect").setTemplateRecordRect(this);
    if (platform::deref(setRect, "record set rect").model())
        setModel(std::make_shared<OVModel>());
}

void OVRecordRect::removeFromSetRect()
{
    platform::deref(myRecordSetEditor.data(), "record set rect").deleteRecordRect(this);
}

void OVRecordRect::setRelatedModel(std::shared_ptr<OVModel> model)
{
    myRelatedModel = std::move(model);
    if (myRelatedRecordSetRect)
        myRelatedRecordSetRect->setModel(myRelatedModel);
}

void OVRecordRect::setRelatedRecordSetRect(OVRecordSetRect* setRect)
{
    myRelatedRecordSetRect = setRect;
}

void OVRecordRect::showRelatedRecords()
{
    try {
        // The getter makes a new record when there is none, so there is always a master.
        const int master = record() ? recordID() : -1;
        OVRecordSetRect::showRelatedRows(myRelatedRecordSetRect.data(), QStringLiteral("OVRecordRect"),
                                         myRelatedModel, myrelatedIDFieldName, master);
    } catch (...) {
        OVLog::reraise(std::current_exception(), QStringLiteral("OVRecordRect.showRelatedRecords"));
    }
}

void OVRecordRect::bind(QObject* first, QObject* second)
{
    // Only a rect followed by a query list box is bound; any other pair is ignored. The list then
    // drives the rect, and the rect keeps the list as its source.
    auto* rect = qobject_cast<OVRecordRect*>(first);
    auto* list = qobject_cast<OVQueryListbox*>(second);
    if (!rect || !list)
        return;
    list->setDetailRecordRect(rect);
    rect->mySourceListBox = list;
}

// ---- the rect's events ----

void OVRecordRect::Close()
{
    if (handlers.Close)
        handlers.Close();
}

bool OVRecordRect::dontSave()
{
    // Without a dontSave handler, save always proceeds.
    return handlers.dontSave ? handlers.dontSave() : false;
}

void OVRecordRect::Open()
{
    if (handlers.Open)
        handlers.Open();
}

void OVRecordRect::recordChanged()
{
    if (handlers.recordChanged)
        handlers.recordChanged();
}

void OVRecordRect::recordDeleted()
{
    if (handlers.recordDeleted)
        handlers.recordDeleted();
}

void OVRecordRect::recordSaved(int id)
{
    if (handlers.recordSaved)
        handlers.recordSaved(id);
}
