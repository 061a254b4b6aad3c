#include "platform/PlainTextHistory.h"

#include <algorithm>

namespace platform {

namespace {

// The characters QTextDocument uses for the start and the end of a frame.
constexpr char16_t kFrameStart = 0xFDD0;
constexpr char16_t kFrameEnd = 0xFDD1;

} // namespace

QString PlainTextHistory::documentCharacters(const QString& plainText)
{
    QString characters;
    characters.reserve(plainText.size());
    for (qsizetype index = 0; index < plainText.size(); ++index) {
        const char16_t letter = plainText.at(index).unicode();
        switch (letter) {
        case u'\r':
            if (index + 1 < plainText.size() && plainText.at(index + 1) == u'\n')
                ++index;
            characters += QChar::ParagraphSeparator;
            break;
        case u'\n':
        case QChar::ParagraphSeparator:
        case kFrameStart:
        case kFrameEnd:
            characters += QChar::ParagraphSeparator;
            break;
        default:
            characters += QChar(letter);
            break;
        }
    }
    return characters;
}

QString PlainTextHistory::plainText(QString characters)
{
    for (QChar& letter : characters) {
        switch (letter.unicode()) {
        case kFrameStart:
        case kFrameEnd:
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
            letter = u'\n';
            break;
        case QChar::Nbsp:
            letter = u' ';
            break;
        default:
            break;
        }
    }
    return characters;
}

void PlainTextHistory::setCharacters(const QString& characters)
{
    m_size = characters.size();
    // Laid out as a document stores a text it is given: after the separator it starts with,
    // with the separators it makes of the line breaks after the text. What is put in later
    // follows the last letter in the store only when the text has no line break.
    m_store = QChar(QChar::ParagraphSeparator) + characters;
    if (characters.contains(QChar::ParagraphSeparator))
        m_store += QChar::ParagraphSeparator;
    // A paragraph's letters are one fragment, each separator another: all lie together.
    m_fragments.clear();
    if (!characters.isEmpty())
        m_fragments.append(Fragment{characters.size(), 1});
    m_records.clear();
    m_done = 0;
    m_unmodified = 0;
    m_modified = false;
    m_depth = 0;
}

void PlainTextHistory::type(qsizetype position, const QString& characters)
{
    if (characters.contains(QChar::ParagraphSeparator)) {
        replace(position, position, characters, false);
        return;
    }
    insertTyped(position, characters);
    finishEdit();
}

void PlainTextHistory::erase(qsizetype from, qsizetype to)
{
    removeRecorded(from, to);
    finishEdit();
}

void PlainTextHistory::replace(qsizetype from, qsizetype to, const QString& characters, bool pasted)
{
    beginStep();
    removeRecorded(from, to);
    if (pasted)
        insertPasted(from, characters);
    else
        insertTyped(from, characters);
    endStep();
}

// As QTextCursor::setBlockFormat: a record for each paragraph, the one that holds the second
// position included.
void PlainTextHistory::restyle(qsizetype from, qsizetype to)
{
    beginStep();
    for (qsizetype start = paragraphStart(from);;) {
        record({Command::Restyled, start, 1, 0, true, false});
        const qsizetype end = paragraphEnd(start);
        if (end >= to || end >= m_size)
            break;
        start = end + 1;
    }
    endStep();
}

void PlainTextHistory::restyleCharacters(qsizetype from, qsizetype to)
{
    beginStep();
    setCharacterFormat(from, to, true);
    endStep();
}

// As QTextDocumentPrivate::setCharFormat: a record for each of QTextDocument's fragments between
// the positions, a separator being one of its own; the fragment before them and the one after
// them then join the next where they may.
void PlainTextHistory::setCharacterFormat(qsizetype from, qsizetype to, bool recorded)
{
    const qsizetype first = splitAt(from);
    const qsizetype end = splitAt(to);
    qsizetype position = from;
    for (qsizetype index = first; index < end; ++index) {
        const Fragment fragment = m_fragments.at(index);
        for (qsizetype offset = 0; offset < fragment.length;) {
            qsizetype length = 1;
            if (!isSeparator(m_store.at(fragment.source + offset))) {
                while (offset + length < fragment.length &&
                       !isSeparator(m_store.at(fragment.source + offset + length)))
                    ++length;
            }
            if (recorded)
                record({Command::CharactersRestyled, position, length, 0, true, false});
            position += length;
            offset += length;
        }
    }
    changeFormat(from, to - from);
    joinFragments(first - 1);
    joinFragments(splitAt(to));
}

qsizetype PlainTextHistory::undo(const Listener& changed)
{
    return takeStep(true, changed);
}

qsizetype PlainTextHistory::redo(const Listener& changed)
{
    return takeStep(false, changed);
}

// ---- the characters ----

// As QTextDocumentPrivate::insert_string and insert_block: new characters are a fragment of
// their own, joined to the one before when they follow it in the store.
void PlainTextHistory::insertText(qsizetype position, qsizetype source, qsizetype length)
{
    m_size += length;
    const qsizetype index = splitAt(position);
    m_fragments.insert(index, Fragment{length, source});
    if (!isSeparator(m_fragments[index]))
        joinFragments(index - 1);
    changeCharacters(position, length);
}

// As QTextDocumentPrivate::move, and remove_block when `join` is false.
void PlainTextHistory::removeText(qsizetype position, qsizetype length, bool join)
{
    m_size -= length;
    const qsizetype first = splitAt(position);
    const qsizetype end = splitAt(position + length);
    m_fragments.remove(first, end - first);
    if (join)
        joinFragments(first - 1);
    changeCharacters(position, -length);
}

// As QTextDocumentPrivate::split: the index of the fragment that starts at the position.
qsizetype PlainTextHistory::splitAt(qsizetype position)
{
    qsizetype start = 0;
    for (qsizetype index = 0; index < m_fragments.size(); ++index) {
        Fragment& fragment = m_fragments[index];
        if (position == start)
            return index;
        if (position < start + fragment.length) {
            const qsizetype head = position - start;
            const Fragment tail{fragment.length - head, fragment.source + head};
            fragment.length = head;
            m_fragments.insert(index + 1, tail);
            return index + 1;
        }
        start += fragment.length;
    }
    return m_fragments.size();
}

// As QTextDocumentPrivate::unite: the fragment at the index and the next become one when their
// characters follow each other in the store and neither is a separator.
void PlainTextHistory::joinFragments(qsizetype index)
{
    if (index < 0 || index + 1 >= m_fragments.size())
        return;
    Fragment& fragment = m_fragments[index];
    const Fragment& next = m_fragments[index + 1];
    if (fragment.source + fragment.length != next.source ||
        isSeparator(m_store.at(fragment.source + fragment.length - 1)) ||
        isSeparator(m_store.at(next.source)))
        return;
    fragment.length += next.length;
    m_fragments.remove(index + 1);
}

QString PlainTextHistory::characters(qsizetype from, qsizetype to) const
{
    QString characters;
    characters.reserve(to - from);
    qsizetype start = 0;
    for (const Fragment& fragment : m_fragments) {
        const qsizetype first = std::max(from, start);
        const qsizetype end = std::min(to, start + fragment.length);
        if (first < end)
            characters += QStringView(m_store).mid(fragment.source + first - start, end - first);
        start += fragment.length;
        if (start >= to)
            break;
    }
    return characters;
}

qsizetype PlainTextHistory::paragraphEnd(qsizetype position) const
{
    qsizetype start = 0;
    for (const Fragment& fragment : m_fragments) {
        if (start + fragment.length > position) {
            const qsizetype first = std::max(position, start);
            const qsizetype found = QStringView(m_store)
                                        .mid(fragment.source + first - start, start + fragment.length - first)
                                        .indexOf(QChar::ParagraphSeparator);
            if (found >= 0)
                return first + found;
        }
        start += fragment.length;
    }
    return m_size;
}

qsizetype PlainTextHistory::paragraphStart(qsizetype position) const
{
    qsizetype start = 0;
    qsizetype separator = -1;
    for (const Fragment& fragment : m_fragments) {
        if (start >= position)
            break;
        const qsizetype length = std::min(fragment.length, position - start);
        const qsizetype found =
            QStringView(m_store).mid(fragment.source, length).lastIndexOf(QChar::ParagraphSeparator);
        if (found >= 0)
            separator = start + found;
        start += fragment.length;
    }
    return separator + 1;
}

qsizetype PlainTextHistory::paragraphLength(qsizetype position) const
{
    const qsizetype start = paragraphStart(position);
    // The last paragraph ends with the separator every document ends with.
    return paragraphEnd(start) - start + 1;
}

// ---- edits as QTextDocument records them ----

// As QTextCursor::insertText: the characters stored together, each paragraph separator after
// them as it comes.
void PlainTextHistory::insertTyped(qsizetype position, const QString& characters)
{
    const qsizetype start = m_store.size();
    m_store += characters;
    insertLines(position, characters, [start](qsizetype from, qsizetype) { return start + from; });
}

// As QTextCursor::insertFragment with a fragment of plain text: each line and each separator
// stored as it comes; a paste at the very start sets the first paragraph's format as well.
void PlainTextHistory::insertPasted(qsizetype position, const QString& characters)
{
    if (characters.isEmpty())
        return;
    if (position == 0 && !isSeparator(characters.front())) {
        record({Command::Restyled, 0, 1, 0, true, false});
        // Setting the first paragraph's letters' format joins their fragment to the next.
        const Fragment& first = m_fragments.isEmpty() ? Fragment{0, 0} : m_fragments.front();
        if (!QStringView(m_store).mid(first.source, first.length).contains(QChar::ParagraphSeparator))
            joinFragments(0);
    }
    insertLines(position, characters, [this, &characters](qsizetype from, qsizetype to) {
        const qsizetype source = m_store.size();
        m_store += QStringView(characters).mid(from, to - from);
        return source;
    });
}

// Puts the characters in, each line between separators one record, each separator a step of its
// own; `store` answers where the letters of a line lie in the store.
void PlainTextHistory::insertLines(qsizetype position, const QString& characters,
                                   const std::function<qsizetype(qsizetype from, qsizetype to)>& store)
{
    qsizetype lineStart = 0;
    auto insertLine = [&](qsizetype end) {
        if (end <= lineStart)
            return;
        const qsizetype source = store(lineStart, end);
        insertText(position, source, end - lineStart);
        record({Command::Inserted, position, end - lineStart, source, m_depth > 0, false});
        position += end - lineStart;
    };
    for (qsizetype index = 0; index < characters.size(); ++index) {
        if (isSeparator(characters.at(index))) {
            insertLine(index);
            insertSeparator(position++);
            lineStart = index + 1;
        }
    }
    insertLine(characters.size());
}

// As QTextDocumentPrivate::insertBlock, a step of its own unless a larger one holds it.
void PlainTextHistory::insertSeparator(qsizetype position)
{
    beginStep();
    const qsizetype source = m_store.size();
    m_store += QChar::ParagraphSeparator;
    insertText(position, source, 1);
    record({Command::SeparatorInserted, position, 1, source, true, false});
    endStep();
}

// As QTextDocumentPrivate::remove: one record for each fragment, in order.
void PlainTextHistory::removeRecorded(qsizetype from, qsizetype to)
{
    if (to <= from)
        return;
    const qsizetype first = splitAt(from);
    const qsizetype end = splitAt(to);
    const QList<Fragment> removed = m_fragments.mid(first, end - first);
    removeText(from, to - from, true);
    for (const Fragment& fragment : removed) {
        qsizetype offset = 0;
        while (offset < fragment.length) {
            const qsizetype source = fragment.source + offset;
            if (isSeparator(m_store.at(source))) {
                record({Command::SeparatorRemoved, from, 1, source, m_depth > 0, false});
                ++offset;
                continue;
            }
            qsizetype length = 1;
            while (offset + length < fragment.length && !isSeparator(m_store.at(source + length)))
                ++length;
            record({Command::Removed, from, length, source, m_depth > 0, false});
            offset += length;
        }
    }
}

// As QTextDocumentPrivate::appendUndoItem: a record joins the one before when both stand
// alone, or both belong to one step not yet ended, or a typed letter follows the text a step
// ended with, and their characters follow each other in the document and in the store.
void PlainTextHistory::record(Record next)
{
    if (m_done < m_records.size())
        m_records.resize(m_done);
    if (!m_records.isEmpty() && m_modified) {
        Record& last = m_records[m_done - 1];
        const bool sameStep = last.inStep && next.inStep && !last.endsStep;
        const bool bothAlone = !last.inStep && !next.inStep;
        const bool typedAfterStep = next.command == Command::Inserted && last.command == Command::Inserted &&
                                    last.inStep && !next.inStep;
        if ((sameStep || bothAlone || typedAfterStep) && join(last, next))
            return;
    }
    if (m_unmodified > m_done)
        m_unmodified = -1;
    m_records.append(next);
    ++m_done;
}

// As QTextUndoCommand::tryMerge.
bool PlainTextHistory::join(Record& last, const Record& next)
{
    if (last.command != next.command)
        return false;
    if (next.command == Command::Inserted && last.position + last.length == next.position &&
        last.source + last.length == next.source) {
        last.length += next.length;
        return true;
    }
    if (next.command != Command::Removed)
        return false;
    // Delete: the next character removed at the same place.
    if (last.position == next.position && last.source + last.length == next.source) {
        last.length += next.length;
        return true;
    }
    // Backspace: the character before.
    if (next.position + next.length == last.position && next.source + next.length == last.source) {
        const qsizetype length = last.length;
        last = next;
        last.length += length;
        return true;
    }
    return false;
}

void PlainTextHistory::endStep()
{
    if (--m_depth > 0)
        return;
    if (m_done > 0 && m_records[m_done - 1].inStep)
        m_records[m_done - 1].endsStep = true;
    finishEdit();
}

void PlainTextHistory::finishEdit()
{
    m_modified = m_unmodified != m_done;
}

// ---- undo and redo, as QTextDocumentPrivate::undoRedo ----

qsizetype PlainTextHistory::takeStep(bool undo, const Listener& changed)
{
    if (undo ? m_done == 0 : m_done == m_records.size())
        return -1;
    m_changeFrom = -1;
    qsizetype editPosition = -1;
    qsizetype editLength = -1;
    auto insert = [&](Record& record) {
        insertText(record.position, record.source, record.length);
        if (editPosition != record.position)
            editLength = 0;
        editPosition = record.position;
        editLength += record.length;
        changed({record.position, 0, m_store.mid(record.source, record.length)});
    };
    auto remove = [&](Record& record) {
        removeText(record.position, record.length, record.command == Command::Inserted);
        editPosition = record.position;
        editLength = 0;
        changed({record.position, record.length, QString()});
    };
    while (true) {
        if (undo)
            --m_done;
        Record& record = m_records[m_done];
        switch (record.command) {
        case Command::Inserted:
            remove(record);
            record.command = Command::Removed;
            break;
        case Command::Removed:
            insert(record);
            record.command = Command::Inserted;
            break;
        case Command::SeparatorInserted:
            remove(record);
            record.command = Command::SeparatorRemoved;
            break;
        case Command::SeparatorRemoved:
            insert(record);
            record.command = Command::SeparatorInserted;
            break;
        case Command::Restyled:
            changeFormat(paragraphStart(record.position), paragraphLength(record.position));
            editPosition = -1;
            break;
        case Command::CharactersRestyled:
            // Each is an edit of its own there, which starts the sum of the changes anew: the
            // cursor ends after the last one taken.
            m_changeFrom = -1;
            setCharacterFormat(record.position, record.position + record.length, false);
            editPosition = -1;
            break;
        }
        if (!undo)
            ++m_done;
        const bool sameStep = m_done > 0 && m_done < m_records.size() && m_records[m_done].inStep &&
                              m_records[m_done - 1].inStep && !m_records[m_done - 1].endsStep;
        if (!sameStep)
            break;
    }
    qsizetype cursor = -1;
    if (editPosition >= 0)
        cursor = editPosition + editLength;
    else if (m_changeFrom >= 0)
        cursor = std::min(m_changeFrom + m_changeLength, m_size);
    if (m_done > 0 && m_records[m_done - 1].inStep)
        m_records[m_done - 1].endsStep = true;
    finishEdit();
    return cursor;
}

// As QTextDocumentPrivate::adjustDocumentChangesAndCursors sums up the characters a step
// changes.
void PlainTextHistory::changeCharacters(qsizetype position, qsizetype delta)
{
    const qsizetype added = std::max<qsizetype>(0, delta);
    qsizetype removed = std::max<qsizetype>(0, -delta);
    if (m_changeFrom < 0) {
        m_changeFrom = position;
        m_changeOldLength = removed;
        m_changeLength = added;
        return;
    }
    qsizetype gap = 0;
    if (position + removed < m_changeFrom)
        gap = m_changeFrom - position - removed;
    else if (position > m_changeFrom + m_changeLength)
        gap = position - (m_changeFrom + m_changeLength);
    const qsizetype overlapStart = std::max(position, m_changeFrom);
    const qsizetype overlapEnd = std::min(position + removed, m_changeFrom + m_changeLength);
    const qsizetype removedInside = std::max<qsizetype>(0, overlapEnd - overlapStart);
    removed -= removedInside;
    m_changeFrom = std::min(m_changeFrom, position);
    m_changeOldLength += removed + gap;
    m_changeLength += added - removedInside + gap;
}

// As QTextDocumentPrivate::documentChange.
void PlainTextHistory::changeFormat(qsizetype position, qsizetype length)
{
    if (m_changeFrom < 0) {
        m_changeFrom = position;
        m_changeOldLength = length;
        m_changeLength = length;
        return;
    }
    const qsizetype start = std::min(position, m_changeFrom);
    const qsizetype end = std::max(position + length, m_changeFrom + m_changeLength);
    const qsizetype growth = std::max<qsizetype>(0, end - start - m_changeLength);
    m_changeFrom = start;
    m_changeOldLength += growth;
    m_changeLength += growth;
}

} // namespace platform
