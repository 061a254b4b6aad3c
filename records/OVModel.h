#pragma once

#include "core/OVBroadcasterInterface.h"
#include "platform/TextDictionary.h"

#include <QString>
#include <QVariant>
#include <memory>

class OVIOManager;
class OVRecordSet;
class OVUndoManager;

// A key/value store that every persistent thing of the program is read and written
// through. It keeps the values it has seen in a cache, takes a value it does not hold from
// its back end, saves after each change or only marks itself modified (its save mode), and
// announces each change ("ModelKeyChanged") and each completed save ("ModelSaved") on the
// event bus with itself as the source.
//
// Keys are texts compared without regard to case ("DebugMode" and "debugMode" are one key);
// a table model's record ids are held under their decimal text.
class OVModel : public OVBroadcasterInterface {
public:
    // The events go out and are told apart by these names only, so a misspelt name does not compile.
    static constexpr QLatin1String kModelKeyChanged{"ModelKeyChanged"};
    static constexpr QLatin1String kModelSaved{"ModelSaved"};
    // The named values of "ModelKeyChanged", read and written under these keys only; an
    // undo or redo marks its replay with kUndoParameter (OVUndoManager).
    static constexpr QLatin1String kKeyParameter{"key"};
    static constexpr QLatin1String kValueParameter{"value"};
    static constexpr QLatin1String kUndoParameter{"Undo"};

    OVModel();
    ~OVModel() override;
    OVModel(const OVModel&) = delete;
    OVModel& operator=(const OVModel&) = delete;

    // The value cache. Back ends read and fill it directly: a flat file loads into it and
    // writes every pair of it, a caching table keeps its records in it.
    platform::TextDictionary& data() { return myData; }

    std::shared_ptr<OVIOManager> io() const { return myIO; }
    // Keeps the back end and attaches it (a flat file reads its file here), then raises
    // SetDefaults, also for nullptr.
    void setIo(std::shared_ptr<OVIOManager> io);

    // The cached value, else the back end's answer (which is not cached), else nil.
    QVariant OVValue(const QVariant& key) const;
    // Records the old value for undo while ready for the user, caches the new one and
    // reacts through ValueChanged. Equal values are not skipped.
    void setOVValue(const QVariant& key, const QVariant& value);
    // A default: set as setOVValue sets it, unless the back end held a value of its own for
    // the key when it was read. A first run that finds the user's settings keeps them.
    void setDefaultValue(const QString& key, const QVariant& value);
    // Whether the back end held a value for the key when it was read.
    bool heldWhenRead(const QString& key) const;
    // Saves (save mode 1) or marks the model modified while ready for the user, then
    // broadcasts "ModelKeyChanged" with "key" and "value".
    virtual void ValueChanged(const QString& key, const QVariant& value);

    // Asks the back end to save; a true answer clears modified and sends "ModelSaved".
    virtual void save();
    bool modified() const { return myModified; }
    void setModified(bool modified) { myModified = modified; }
    int savemode() const { return mysaveMode; }
    // Going from 2 to 1 while modified saves at once.
    void setSavemode(int mode);

    // Empties the cache and has the back end fill it again.
    void loadAllValues();
    // Has the back end refresh one key, with readyForUser off meanwhile.
    void loadValue(const QVariant& key);
    // Drops a key from the cache; nothing is saved or broadcast.
    void uncacheValue(const QVariant& key);
    // The back end's answer to a SELECT; nullptr without a back end.
    std::shared_ptr<OVRecordSet> query(const QString& sql);
    // Detaches the back end and the undo manager and takes the model off the bus.
    void destroy();

    QString Name() const { return myName; }
    void setName(const QString& name) { myName = name; }

    QString getBroadcasterName() const override { return myName; }
    // A new listener gets no replay of the values.
    void listenerAdded(OVListenerInterface*) override {}

    std::shared_ptr<OVUndoManager> undoManager() const { return myUndoManager; }
    void setUndoManager(std::shared_ptr<OVUndoManager> manager);

    // True while changes come from the user; a back end turns it off while it loads, so
    // loaded values are neither saved nor recorded for undo.
    bool readyForUser = true;

    // Turns readyForUser off for a scope and sets it to `after` however the scope is left, so
    // a failing back end never leaves a model that stops saving the user's changes.
    class NotReadyScope final {
    public:
        NotReadyScope(OVModel& model, bool after) : m_model(model), m_after(after)
        {
            m_model.readyForUser = false;
        }
        ~NotReadyScope() { m_model.readyForUser = m_after; }
        NotReadyScope(const NotReadyScope&) = delete;
        NotReadyScope& operator=(const NotReadyScope&) = delete;

    private:
        OVModel& m_model;
        bool m_after;
    };

protected:
    // Raised after a back end was assigned; a subclass may write default values here.
    virtual void SetDefaults() {}
    void broadcastSave();

    platform::TextDictionary myData;
    std::shared_ptr<OVIOManager> myIO;
    int mysaveMode = 1;
    std::shared_ptr<OVUndoManager> myUndoManager;

private:
    bool myModified = false;
    QString myName = QStringLiteral("Untitled Model");
};
