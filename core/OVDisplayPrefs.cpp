/*
 * Keeps one process-wide display-preferences store, an in-memory one until a real store is
 * installed; value and setValue always forward to whichever store is current.
 */
#include "core/OVDisplayPrefs.h"

#include "platform/TextDictionary.h"

namespace OVDisplayPrefs {

namespace {

class MemoryStore final : public Store {
public:
    QVariant value(const QString& key) const override { return m_values.lookup(key); }
    void setValue(const QString& key, const QVariant& value) override { m_values.setValue(key, value); }
    const platform::TextDictionary& values() const { return m_values; }

private:
    platform::TextDictionary m_values;
};

// A function-local static, so the in-memory store exists before the first read or write.
std::shared_ptr<Store>& current()
{
    static std::shared_ptr<Store> store = std::make_shared<MemoryStore>();
    return store;
}

} // namespace

void install(std::shared_ptr<Store> store)
{
    if (!store) {
        current() = std::make_shared<MemoryStore>();
        return;
    }
    // Values are carried over only from the in-memory store; replacing an installed real store
    // copies nothing into the new one.
    if (auto memory = std::dynamic_pointer_cast<MemoryStore>(current())) {
        const auto& held = memory->values();
        for (int i = 0; i < held.count(); ++i)
            store->setValue(held.key(i), held.valueAt(i));
    }
    current() = std::move(store);
}

QVariant value(const QString& key)
{
    return current()->value(key);
}

void setValue(const QString& key, const QVariant& value)
{
    current()->setValue(key, value);
}

} // namespace OVDisplayPrefs
