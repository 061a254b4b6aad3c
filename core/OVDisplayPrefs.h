#pragma once

#include <QString>
#include <QVariant>
#include <memory>

// Where the core reads and writes display preferences ("debugMode", "BrowseFolder").
// They live in the display-preferences model of the record layer, which installs itself
// here when it is made; until then an in-memory store keeps the values, and the model
// takes them over.
namespace OVDisplayPrefs {

class Store {
public:
    virtual ~Store() = default;
    virtual QVariant value(const QString& key) const = 0;
    virtual void setValue(const QString& key, const QVariant& value) = 0;
};

// Installs the real store; values held in memory so far are written into it. nullptr goes
// back to a fresh in-memory store.
void install(std::shared_ptr<Store> store);
QVariant value(const QString& key);
void setValue(const QString& key, const QVariant& value);

} // namespace OVDisplayPrefs
