/*
 * Keeps entries in m_entries in insertion order with the spelling each key was first stored under,
 * while m_index maps each key's case folding to its position in m_entries. Every lookup by key
 * folds the key and goes through m_index, and positional calls go straight to m_entries. Adding
 * appends an entry and records its position; removing shifts later positions down, so reindex
 * rebuilds the whole index after each removal.
 */
#include "platform/TextDictionary.h"

#include "platform/RuntimeException.h"

namespace platform {

QString TextDictionary::fold(const QString& key)
{
    // Keys are mostly column names in lower-case ASCII, which fold to themselves: such a key
    // is its own folding, shared rather than copied, and ASCII folds by its letters alone.
    // Looking a folding up in the Unicode tables cost more than the rest of a lookup.
    qsizetype upper = 0;
    for (const QChar c : key) {
        if (c.unicode() >= 0x80)
            return key.toCaseFolded();
        if (c.unicode() >= u'A' && c.unicode() <= u'Z')
            ++upper;
    }
    // With no capital letter the folding equals the key, so the key itself comes back: "name" is
    // returned as is, while "Name" goes on to the copy below.
    if (upper == 0)
        return key;
    QString folded = key;
    for (QChar& c : folded) {
        if (c.unicode() >= u'A' && c.unicode() <= u'Z')
            c = QChar(char16_t(c.unicode() + (u'a' - u'A')));
    }
    return folded;
}

bool TextDictionary::hasKey(const QString& key) const
{
    return m_index.contains(fold(key));
}

QVariant TextDictionary::value(const QString& key) const
{
    const auto it = m_index.constFind(fold(key));
    if (it == m_index.constEnd())
        throw KeyNotFoundException(QStringLiteral("key not found: %1").arg(key));
    return m_entries[*it].second;
}

const QVariant* TextDictionary::find(const QString& key) const
{
    const auto it = m_index.constFind(fold(key));
    return it == m_index.constEnd() ? nullptr : &m_entries[*it].second;
}

QVariant TextDictionary::lookup(const QString& key, const QVariant& fallback) const
{
    const auto it = m_index.constFind(fold(key));
    return it == m_index.constEnd() ? fallback : m_entries[*it].second;
}

void TextDictionary::setValue(const QString& key, const QVariant& value)
{
    // Only the folded form is hashed, and a hit changes just the value, so setting "ID" after "id"
    // keeps the stored spelling "id".
    const QString folded = fold(key);
    const auto it = m_index.constFind(folded);
    if (it != m_index.constEnd()) {
        m_entries[*it].second = value;
        return;
    }
    // The new position is the size taken before the append, so the first entry of an empty
    // dictionary gets 0.
    m_index.insert(folded, m_entries.size());
    m_entries.append({key, value});
}

void TextDictionary::remove(const QString& key)
{
    const auto it = m_index.constFind(fold(key));
    if (it == m_index.constEnd())
        throw KeyNotFoundException(QStringLiteral("key not found: %1").arg(key));
    // removeAt shifts each later entry down by one, leaving every index entry past it off by one
    // until reindex rebuilds them all.
    m_entries.removeAt(*it);
    reindex();
}

void TextDictionary::clear()
{
    m_entries.clear();
    m_index.clear();
}

void TextDictionary::checkIndex(int index) const
{
    if (index < 0 || index >= m_entries.size())
        throw OutOfBoundsException(QStringLiteral("index %1 out of bounds").arg(index));
}

QString TextDictionary::key(int index) const
{
    checkIndex(index);
    return m_entries[index].first;
}

QVariant TextDictionary::valueAt(int index) const
{
    checkIndex(index);
    return m_entries[index].second;
}

void TextDictionary::setValueAt(int index, const QVariant& value)
{
    checkIndex(index);
    m_entries[index].second = value;
}

QStringList TextDictionary::keys() const
{
    QStringList result;
    result.reserve(m_entries.size());
    for (const auto& entry : m_entries)
        result.append(entry.first);
    return result;
}

QVariantList TextDictionary::values() const
{
    QVariantList result;
    result.reserve(m_entries.size());
    for (const auto& entry : m_entries)
        result.append(entry.second);
    return result;
}

bool TextDictionary::operator==(const TextDictionary& other) const
{
    // Equal counts, plus every key here found in the other with an equal value, make the two equal
    // whatever their order or key spellings.
    if (count() != other.count())
        return false;
    for (const auto& [key, value] : m_entries) {
        if (!other.hasKey(key) || other.lookup(key) != value)
            return false;
    }
    return true;
}

void TextDictionary::reindex()
{
    m_index.clear();
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        m_index.insert(fold(m_entries[i].first), i);
}

} // namespace platform
