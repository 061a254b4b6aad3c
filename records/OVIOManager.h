#pragma once

#include <QString>
#include <QVariant>
#include <memory>

class OVModel;
class OVRecordSet;

// The storage back end of a model: a database table or a flat settings file. The model
// owns its back end; the back end only points back at the model it serves, and the model
// detaches itself before it goes.
class OVIOManager {
public:
    virtual ~OVIOManager() = default;

    // Stores one value in the store. No back end of the program needs it: records and
    // files save themselves whole.
    virtual void setKey(const QVariant& key, const QVariant& value) = 0;
    // The value of a key the model does not hold.
    virtual QVariant Key(const QVariant& key) = 0;
    // Attaches the back end to its model; nullptr detaches it.
    virtual void setModel(OVModel* model) = 0;
    virtual OVModel* model() const = 0;
    // Writes the model's values; true when they were written.
    virtual bool save() = 0;
    // Detaches from the model.
    virtual void destroy() = 0;
    virtual std::shared_ptr<OVRecordSet> query(const QString& sql) = 0;
    // Fills the model with everything the store holds.
    virtual void loadAllValues() = 0;
    // Refreshes one key from the store.
    virtual void loadValue(const QVariant& key) = 0;
    // Whether the store held a value for the key when the model was filled from it: a value
    // of the user's, which no default replaces. A store that is not read whole holds none.
    virtual bool heldWhenRead(const QString& /*key*/) const { return false; }

protected:
    OVIOManager() = default;
    OVIOManager(const OVIOManager&) = default;
    OVIOManager& operator=(const OVIOManager&) = default;
};
