/*
 * Implements the model as a case-insensitive cache in front of an optional back end, which it
 * attaches by pointing the back end at itself. A change passes through setOVValue, which records
 * the old value for undo, caches the new one and hands over to ValueChanged. ValueChanged saves at
 * once or only marks the model modified, by save mode, and broadcasts in either case. A save
 * counts, clearing modified and broadcasting, only when the back end answers true.
 */
#include "records/OVModel.h"

#include "core/OVEvent.h"
#include "core/OVEventGlobals.h"
#include "core/OVLog.h"
#include "records/OVIOManager.h"
#include "records/OVUndoManager.h"

OVModel::OVModel()
{
    OVEventGlobals::startBroadcasting(this);
    setSavemode(1);
}

OVModel::~OVModel()
{
    // The back end and the undo manager may outlive the model (a record keeps its table);
    // they must not point at a model that is gone.
    if (myIO)
        myIO->setModel(nullptr);
    if (myUndoManager)
        myUndoManager->setModel(nullptr);
}

void OVModel::setIo(std::shared_ptr<OVIOManager> io)
{
    // Attaching comes before SetDefaults because a flat file reads itself in setModel, so
    // heldWhenRead already knows the stored keys when a subclass sets defaults.
    myIO = std::move(io);
    if (myIO)
        myIO->setModel(this);
    SetDefaults();
}

QVariant OVModel::OVValue(const QVariant& key) const
{
    const QString text = key.toString();
    if (myData.hasKey(text))
        return myData.value(text);
    if (myIO)
        return myIO->Key(key);
    return {};
}

void OVModel::setOVValue(const QVariant& key, const QVariant& value)
{
    if (readyForUser && myUndoManager) {
        OVEvent undoRecord(kModelKeyChanged);
        undoRecord.addNamedParameter(kKeyParameter, key);
        // Read before the cache is overwritten; an uncached key records the back end's answer or
        // nil.
        undoRecord.addNamedParameter(kValueParameter, OVValue(key));
        myUndoManager->addUndoEvent(undoRecord);
    }
    const QString text = key.toString();
    myData.setValue(text, value);
    ValueChanged(text, value);
}

void OVModel::setDefaultValue(const QString& key, const QVariant& value)
{
    // A key the file held keeps its stored value; a key it lacked takes the default.
    if (!heldWhenRead(key))
        setOVValue(key, value);
}

bool OVModel::heldWhenRead(const QString& key) const
{
    return myIO && myIO->heldWhenRead(key);
}

void OVModel::ValueChanged(const QString& key, const QVariant& value)
{
    OVEvent event(kModelKeyChanged);
    event.addNamedParameter(kKeyParameter, key);
    event.addNamedParameter(kValueParameter, value);
    // While a back end loads, readyForUser is off, so loaded values neither save nor mark the
    // model modified, yet listeners still hear them.
    if (readyForUser) {
        if (mysaveMode == 1)
            save();
        else
            setModified(true);
    }
    OVEventGlobals::broadcastEvent(this, event);
}

void OVModel::save()
{
    if (!myIO)
        return;
    if (myIO->save()) {
        setModified(false);
        broadcastSave();
    }
}

void OVModel::broadcastSave()
{
    OVEventGlobals::broadcastEvent(this, OVEvent(kModelSaved));
}

void OVModel::setSavemode(int mode)
{
    const int old = mysaveMode;
    mysaveMode = mode;
    // Only the step from 2 to 1 flushes; setting 1 when already 1 saves nothing.
    if (mode == 1 && old == 2 && modified())
        save();
}

void OVModel::loadAllValues()
{
    if (!myIO)
        return;
    // Cleared first so that keys the store no longer holds do not survive the reload.
    myData.clear();
    myIO->loadAllValues();
}

void OVModel::loadValue(const QVariant& key)
{
    if (!myIO)
        return;
    // Afterwards readyForUser is true, whatever it was before.
    NotReadyScope loading(*this, true);
    myIO->loadValue(key);
}

void OVModel::uncacheValue(const QVariant& key)
{
    const QString text = key.toString();
    if (!myData.hasKey(text))
        return;
    NotReadyScope uncaching(*this, readyForUser);
    myData.remove(text);
}

std::shared_ptr<OVRecordSet> OVModel::query(const QString& sql)
{
    try {
        return myIO ? myIO->query(sql) : nullptr;
    } catch (...) {
        OVLog::reraise(std::current_exception(), QStringLiteral("OVModel.query"));
    }
}

void OVModel::destroy()
{
    if (myIO) {
        myIO->destroy();
        // This still raises SetDefaults, now with no back end.
        setIo(nullptr);
    }
    if (myUndoManager) {
        myUndoManager->destroy();
        setUndoManager(nullptr);
    }
    OVEventGlobals::stopBroadcasting(this, false);
}

void OVModel::setUndoManager(std::shared_ptr<OVUndoManager> manager)
{
    myUndoManager = std::move(manager);
    if (myUndoManager)
        myUndoManager->setModel(this);
}
