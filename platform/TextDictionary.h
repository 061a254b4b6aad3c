#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace platform {

// The framework's dictionary with text keys: keys compare without regard to case, entries
// keep their insertion order and can be walked by position. A key keeps the spelling it was
// first stored under.
class TextDictionary final {
public:
    bool hasKey(const QString& key) const;
    // Raises KeyNotFoundException for an absent key.
    QVariant value(const QString& key) const;
    // The value held under the key, null when there is none; valid until the next change.
    const QVariant* find(const QString& key) const;
    // An absent key gives the fallback instead.
    QVariant lookup(const QString& key, const QVariant& fallback = {}) const;
    void setValue(const QString& key, const QVariant& value);
    // Removing an absent key raises KeyNotFoundException, as the framework does.
    void remove(const QString& key);
    void clear();

    int count() const { return static_cast<int>(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    // Positions run from 0; out of range raises OutOfBoundsException.
    QString key(int index) const;
    QVariant valueAt(int index) const;
    // Replaces the value at the position, the key kept.
    void setValueAt(int index, const QVariant& value);
    QStringList keys() const;
    QVariantList values() const;

    bool operator==(const TextDictionary& other) const;

private:
    static QString fold(const QString& key);
    void checkIndex(int index) const;
    void reindex();

    QList<std::pair<QString, QVariant>> m_entries;
    QHash<QString, qsizetype> m_index;
};

} // namespace platform
