#include "platform/ParagraphPieces.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <climits>
#include <iterator>
#include <memory>

namespace platform {

namespace {

// The mark of a separator that ends a piece, not a paragraph. It is the character's own, so it
// goes wherever the character goes; the list of breaks is what the rest reads.
constexpr int kEndsPiece = QTextFormat::UserProperty + 1;
// Two pieces side by side become one again once both together are no longer than this: less
// than two pieces cut from one, so that a cut is not undone by the next key.
constexpr int kJoinLength = ParagraphPieces::kPieceLength * 3 / 4;

QTextCharFormat pieceEndFormat()
{
    QTextCharFormat format;
    format.setProperty(kEndsPiece, true);
    return format;
}

// Whether a letter ends at the position, as the caret sees letters: no mark, no second half of a
// pair, nothing that joins the letter before starts there. A few letters on each side decide.
bool endsALetter(QStringView text, qsizetype at)
{
    if (at <= 0 || at >= text.size())
        return true;
    constexpr qsizetype kContext = 32;
    const qsizetype from = std::max<qsizetype>(0, at - kContext);
    QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme,
                                text.mid(from, std::min(text.size(), at + kContext) - from));
    letters.setPosition(at - from);
    return letters.isAtBoundary();
}

// Where a paragraph longer than a piece is cut: into whole pieces, but the last two, which share
// what is left, so that no piece is left with a few letters; each piece ends after a blank in
// its last quarter where there is one, so that a piece of words ends with a word, and never
// inside a letter, so that the caret and the keys take each letter whole. A paragraph with no
// end of a letter where it should be cut is left whole from there.
QList<qsizetype> pieceEnds(const QString& paragraph)
{
    constexpr qsizetype piece = ParagraphPieces::kPieceLength;
    QList<qsizetype> ends;
    qsizetype start = 0;
    while (paragraph.size() - start > piece) {
        const qsizetype rest = paragraph.size() - start;
        const qsizetype length = rest > 2 * piece ? piece : (rest + 1) / 2;
        qsizetype end = start + length;
        const qsizetype earliest = start + length * 3 / 4;
        qsizetype blank = end;
        while (blank > earliest && !(paragraph.at(blank - 1).isSpace() && endsALetter(paragraph, blank)))
            --blank;
        if (blank > earliest) {
            end = blank;
        } else {
            while (end > start && !endsALetter(paragraph, end))
                --end;
            if (end == start) {
                end = start + length;
                while (end < paragraph.size() && !endsALetter(paragraph, end))
                    ++end;
                if (end == paragraph.size())
                    break;
            }
        }
        ends.append(end);
        start = end;
    }
    return ends;
}

bool erasesBackward(const QKeyEvent& event)
{
    // As QPlainTextEdit tells Backspace: the key itself with Shift at most, or the platform's
    // other keys for it.
    const Qt::KeyboardModifiers others = event.modifiers() & ~(Qt::ShiftModifier | Qt::GroupSwitchModifier);
    return (event.key() == Qt::Key_Backspace && !others) || event.matches(QKeySequence::Backspace);
}

bool erasesForward(const QKeyEvent& event)
{
    return !erasesBackward(event) && event.matches(QKeySequence::Delete);
}

// The keys that move the caret by a letter, which should not stop where one piece ends and the
// next starts: the text has the same place on both sides.
bool movesInLine(const QKeyEvent& event)
{
    static const QKeySequence::StandardKey keys[] = {
        QKeySequence::MoveToNextChar, QKeySequence::MoveToPreviousChar, QKeySequence::SelectNextChar,
        QKeySequence::SelectPreviousChar};
    return std::any_of(std::begin(keys), std::end(keys), [&event](auto key) { return event.matches(key); });
}

// The keys that move the caret or erase by a word. Where a word ends is the text's to say: a word
// goes on across the end of a piece.
enum class WordKey { None, Right, Left, SelectRight, SelectLeft, EraseForward, EraseBackward };

WordKey wordKey(const QKeyEvent& event)
{
    static const std::pair<QKeySequence::StandardKey, WordKey> keys[] = {
        {QKeySequence::MoveToNextWord, WordKey::Right},
        {QKeySequence::MoveToPreviousWord, WordKey::Left},
        {QKeySequence::SelectNextWord, WordKey::SelectRight},
        {QKeySequence::SelectPreviousWord, WordKey::SelectLeft},
        {QKeySequence::DeleteEndOfWord, WordKey::EraseForward},
        {QKeySequence::DeleteStartOfWord, WordKey::EraseBackward}};
    for (const auto& [sequence, key] : keys) {
        if (event.matches(sequence))
            return key;
    }
    return WordKey::None;
}

// The text the area's own handling types for the key, as QWidgetTextControl tells a key that
// types from one that gives a command; empty for the latter.
QString typedText(const QKeyEvent& event)
{
    if (event.matches(QKeySequence::InsertLineSeparator))
        return QString(QChar::LineSeparator);
    static const QKeySequence::StandardKey commands[] = {QKeySequence::Undo,
                                                         QKeySequence::Redo,
                                                         QKeySequence::Cut,
                                                         QKeySequence::Copy,
                                                         QKeySequence::Paste,
                                                         QKeySequence::Delete,
                                                         QKeySequence::Backspace,
                                                         QKeySequence::DeleteEndOfWord,
                                                         QKeySequence::DeleteStartOfWord,
                                                         QKeySequence::DeleteEndOfLine,
                                                         QKeySequence::InsertParagraphSeparator,
                                                         QKeySequence::SelectAll};
    const QString text = event.text();
    if (text.isEmpty() || erasesBackward(event) ||
        std::any_of(std::begin(commands), std::end(commands),
                    [&event](auto key) { return event.matches(key); }))
        return {};
    const QChar first = text.front();
    if (first.category() == QChar::Other_Format)
        return text;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        return {};
    const bool pair = first.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate();
    if (first.isPrint() || first.category() == QChar::Other_PrivateUse || pair || first == u'\t')
        return text;
    return {};
}

} // namespace

ParagraphPieces::ParagraphPieces(QPlainTextEdit& area) : m_area(area)
{
    QTextDocument& document = *area.document();
    // The text's history is kept here; the document's would hold the pieces too.
    document.setUndoRedoEnabled(false);
    m_history.setCharacters(document.toRawText());
    connect(&document, &QTextDocument::contentsChange, this,
            [this](int from, int removed, int added) { documentChanged(from, removed, added); });
    connect(&area, &QPlainTextEdit::cursorPositionChanged, this, [this] { rememberSelection(); });
    connect(&area, &QPlainTextEdit::selectionChanged, this, [this] { rememberSelection(); });
    tidy(0, document.characterCount());
}

QString ParagraphPieces::text() const
{
    return PlainTextHistory::plainText(m_history.characters());
}

void ParagraphPieces::setText(const QString& text)
{
    if (this->text() == text)
        return;
    m_untidyFrom = m_untidyTo = -1;
    const QString characters = PlainTextHistory::documentCharacters(text);
    m_history.setCharacters(characters);
    QTextDocument& document = *m_area.document();
    ++m_changing;
    {
        // Emptied first, as setPlainText would, but reported only once the text is in.
        const QSignalBlocker quiet(&m_area);
        m_area.setPlainText(QString());
    }
    m_breaks.clear();
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    cursor.insertText(characters, QTextCharFormat());
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        block = cutIntoPieces(block);
    cursor.endEditBlock();
    --m_changing;
    document.setModified(false);
    m_area.setTextCursor(QTextCursor(&document));
    rememberSelection();
}

void ParagraphPieces::startHistory()
{
    tidyPending();
    m_history.setCharacters(m_history.characters());
}

bool ParagraphPieces::hasSelectedText() const
{
    const QTextCursor cursor = m_area.textCursor();
    return textPosition(cursor.anchor()) != textPosition(cursor.position());
}

// ---- keys ----

void ParagraphPieces::keyPress(QKeyEvent& event, const std::function<void(QKeyEvent&)>& handle)
{
    if (m_area.isReadOnly()) {
        handle(event);
        return;
    }
    tidyPending();
    collapseEmptySelection();
    if (handleEditingKey(event) || moveByWord(event, handle) || !selectWordToErase(event) ||
        newLineOverSelection(event))
        return;
    Key key;
    const bool selecting = m_area.textCursor().hasSelection();
    key.erasesOne = !selecting && (erasesBackward(event) || erasesForward(event));
    key.typed = typedText(event);
    const int before = m_area.textCursor().position();
    // Backspace at the start of a piece takes the letter before it, Delete at the end of one the
    // letter after: the area's own keys work from that side of the break.
    const int side = selecting ? before : stepOverBreak(event, before);
    if (side != before) {
        QTextCursor cursor = m_area.textCursor();
        cursor.setPosition(side);
        m_area.setTextCursor(cursor);
    }
    m_key = &key;
    handle(event);
    m_key = nullptr;
    QTextCursor cursor = m_area.textCursor();
    if (movesInLine(event) && cursor.position() != before &&
        textPosition(cursor.position()) == textPosition(before)) {
        handle(event);
    } else if (side != before && !cursor.hasSelection()) {
        // The caret goes back to the side of the break it stood on.
        const int back = side < before ? cursor.position() + 1 : cursor.position() - 1;
        if (side < before ? isBreak(cursor.position()) : isBreak(back)) {
            cursor.setPosition(back);
            m_area.setTextCursor(cursor);
        }
    }
    tidyPending();
    rememberSelection();
}

int ParagraphPieces::stepOverBreak(QKeyEvent& event, int position) const
{
    if (erasesBackward(event) && isBreak(position - 1))
        return position - 1;
    if (erasesForward(event) && isBreak(position))
        return position + 1;
    return position;
}

bool ParagraphPieces::handleEditingKey(QKeyEvent& event)
{
    if (event.matches(QKeySequence::Undo))
        undo();
    else if (event.matches(QKeySequence::Redo))
        redo();
    else if (event.matches(QKeySequence::DeleteEndOfLine))
        deleteToParagraphEnd();
    else
        return false;
    event.accept();
    return true;
}

bool ParagraphPieces::moveByWord(QKeyEvent& event, const std::function<void(QKeyEvent&)>& handle)
{
    const WordKey key = wordKey(event);
    const bool selecting = key == WordKey::SelectRight || key == WordKey::SelectLeft;
    if (!selecting && key != WordKey::Right && key != WordKey::Left)
        return false;
    const qsizetype from = textPosition(m_area.textCursor().position());
    // Right is forward in a paragraph that runs from left to right.
    const bool right = key == WordKey::Right || key == WordKey::SelectRight;
    const qsizetype to = wordStep(from, right != rightToLeft(from));
    // The area's own handling first, for all it does beside moving the caret.
    handle(event);
    QTextCursor cursor = m_area.textCursor();
    if (textPosition(cursor.position()) != to) {
        cursor.setPosition(areaPosition(int(to)),
                           selecting ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
        m_area.setTextCursor(cursor);
    }
    rememberSelection();
    return true;
}

// Ctrl+Delete and Ctrl+Backspace with nothing selected erase to the end or the start of the word
// in the text: the word is selected for the area's own handling, which erases a selection. False
// when there is nothing to erase, and the key is spent.
bool ParagraphPieces::selectWordToErase(QKeyEvent& event)
{
    const WordKey key = wordKey(event);
    QTextCursor cursor = m_area.textCursor();
    if ((key != WordKey::EraseForward && key != WordKey::EraseBackward) || cursor.hasSelection())
        return true;
    const qsizetype from = textPosition(cursor.position());
    const qsizetype to = wordStep(from, key == WordKey::EraseForward);
    if (to == from) {
        event.accept();
        return false;
    }
    cursor.setPosition(areaPosition(int(to)), QTextCursor::KeepAnchor);
    m_area.setTextCursor(cursor);
    return true;
}

// As QTextCursor moves by a word (NextWord, PreviousWord): over a paragraph's end to the next
// paragraph, else as the paragraph's own layout moves, over the text around the place, taken
// as far as the step may reach.
qsizetype ParagraphPieces::wordStep(qsizetype position, bool forward) const
{
    constexpr qsizetype kReach = 256;
    if (forward) {
        if (position >= m_history.size())
            return m_history.size();
        const qsizetype end = m_history.paragraphEnd(position);
        if (end == position)
            return position + 1;
        for (qsizetype reach = kReach;; reach *= 2) {
            const qsizetype to = std::min(end, position + reach);
            const QTextLayout words(m_history.characters(position, to));
            const qsizetype step = words.nextCursorPosition(0, QTextLayout::SkipWords);
            if (position + step < to || to == end)
                return position + step;
        }
    }
    if (position <= 0)
        return 0;
    const qsizetype start = m_history.paragraphStart(position);
    if (start == position)
        return position - 1;
    for (qsizetype reach = kReach;; reach *= 2) {
        const qsizetype from = std::max(start, position - reach);
        const QTextLayout words(m_history.characters(from, position));
        const qsizetype step = words.previousCursorPosition(int(position - from), QTextLayout::SkipWords);
        if (step > 0 || from == start)
            return from + step;
    }
}

// Whether the paragraph at the place runs from right to left, as its first piece says.
bool ParagraphPieces::rightToLeft(qsizetype position) const
{
    const QTextBlock first =
        m_area.document()->findBlock(areaPosition(int(m_history.paragraphStart(position))));
    return first.textDirection() == Qt::RightToLeft;
}

// The end of a line is the end of its paragraph, not of the piece the caret is in.
void ParagraphPieces::deleteToParagraphEnd()
{
    QTextCursor cursor = m_area.textCursor();
    const qsizetype position = textPosition(cursor.position());
    const qsizetype end = m_history.paragraphEnd(position);
    cursor.setPosition(areaPosition(int(end)), QTextCursor::KeepAnchor);
    m_area.setTextCursor(cursor);
    cursor.removeSelectedText();
    tidyPending();
    rememberSelection();
}

QMimeData* ParagraphPieces::mimeDataFromSelection() const
{
    const QTextCursor cursor = m_area.textCursor();
    const qsizetype from = textPosition(cursor.selectionStart());
    const qsizetype to = textPosition(cursor.selectionEnd());
    auto data = std::make_unique<QMimeData>();
    data->setText(PlainTextHistory::plainText(m_history.characters(from, to)));
    // The area takes the data over.
    return data.release();
}

void ParagraphPieces::adaptContextMenu(QMenu& menu)
{
    for (QAction* action : menu.actions()) {
        const QString name = action->objectName();
        if (name == QLatin1String("edit-cut") || name == QLatin1String("edit-copy") ||
            name == QLatin1String("edit-delete"))
            action->setEnabled(action->isEnabled() && hasSelectedText());
        const bool undoing = name == QLatin1String("edit-undo");
        if (!undoing && name != QLatin1String("edit-redo"))
            continue;
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this, [this, undoing] { undoing ? undo() : redo(); });
        action->setEnabled(undoing ? isUndoAvailable() : isRedoAvailable());
    }
}

void ParagraphPieces::undo()
{
    takeStep(true);
}

void ParagraphPieces::redo()
{
    takeStep(false);
}

void ParagraphPieces::takeStep(bool undo)
{
    tidyPending();
    QTextDocument& document = *m_area.document();
    int from = INT_MAX;
    int to = -1;
    ++m_changing;
    // One change of the document, laid out once, its pieces cut before.
    QTextCursor together(&document);
    together.beginEditBlock();
    const auto applied = [&](const PlainTextHistory::Change& change) {
        const auto [start, end, delta] = applyChange(change);
        if (to >= start)
            to += delta;
        from = std::min(from, start);
        to = std::max(to, end);
    };
    const qsizetype position = undo ? m_history.undo(applied) : m_history.redo(applied);
    if (to >= 0)
        tidy(from, to);
    together.endEditBlock();
    --m_changing;
    if (position < 0)
        return;
    QTextCursor cursor(&document);
    cursor.setPosition(areaPosition(int(position)));
    m_area.setTextCursor(cursor);
    rememberSelection();
}

// As a plain text area pastes text, but cut into pieces before the area lays it out: a paste of
// a megabyte would be laid out whole.
void ParagraphPieces::insertFromMimeData(const QMimeData& source)
{
    const QString characters = PlainTextHistory::documentCharacters(source.text());
    if (m_area.isReadOnly() || characters.isEmpty())
        return;
    tidyPending();
    const QTextCursor selection = m_area.textCursor();
    const qsizetype start = textPosition(selection.selectionStart());
    m_history.replace(start, textPosition(selection.selectionEnd()), characters, true);
    ++m_changing;
    QTextCursor together(m_area.document());
    together.beginEditBlock();
    const auto [from, end, delta] = putIn(selection.selectionStart(), selection.selectionEnd(), characters);
    tidy(from, end);
    together.endEditBlock();
    --m_changing;
    QTextCursor cursor(m_area.document());
    cursor.setPosition(areaPosition(start + characters.size(), false));
    m_area.setTextCursor(cursor);
    rememberSelection();
}

// ---- the text follows the document ----

void ParagraphPieces::documentChanged(int from, int removed, int added)
{
    if (m_changing)
        return;
    const int end = m_area.document()->characterCount() - 1;
    const qsizetype first = breakIndex(from);
    const qsizetype last = breakIndex(from + removed);
    const qsizetype textFrom = from - first;
    const qsizetype textTo = std::min<qsizetype>(from + removed - last, m_history.size());
    m_breaks.remove(first, last - first);
    for (qsizetype index = first; index < m_breaks.size(); ++index)
        m_breaks[index] += added - removed;
    QList<int> breaks;
    const int addedEnd = std::min(from + added, end);
    const QString characters = charactersBetween(from, addedEnd, breaks);
    m_breaks.insert(first, breaks.size(), 0);
    std::copy(breaks.cbegin(), breaks.cend(), m_breaks.begin() + first);
    recordChange(textFrom, textTo, characters);
    if (m_untidyFrom >= 0) {
        // The part still to tidy moves with the change.
        auto follow = [&](int& position) {
            if (position >= from + removed)
                position += added - removed;
            else if (position > from)
                position = from;
        };
        follow(m_untidyFrom);
        follow(m_untidyTo);
    }
    tidyLater(from, addedEnd);
}

// The edit the area made, taken into the text's history as a plain text area would record it:
// the selection replaced by what came in its place, or one or two letters erased.
void ParagraphPieces::recordChange(qsizetype from, qsizetype to, const QString& characters)
{
    const QString old = m_history.characters(from, to);
    if (m_key && m_key->erasesOne && characters.isEmpty()) {
        m_history.erase(from, to);
        return;
    }
    qsizetype start = from;
    qsizetype stop = to;
    QString inserted = characters;
    const qsizetype selectionStart = m_selection.start();
    const qsizetype selectionEnd = m_selection.end();
    const qsizetype insertedLength = characters.size() - (old.size() - (selectionEnd - selectionStart));
    const bool fromSelection =
        selectionStart >= from && selectionEnd <= to && insertedLength >= 0 &&
        QStringView(old).left(selectionStart - from) == QStringView(characters).left(selectionStart - from) &&
        QStringView(old).mid(selectionEnd - from) ==
            QStringView(characters).mid(selectionStart - from + insertedLength);
    if (fromSelection) {
        start = selectionStart;
        stop = selectionEnd;
        inserted = characters.mid(selectionStart - from, insertedLength);
    }
    if (start == stop && inserted.isEmpty()) {
        // No character changed: the area set a paragraph's format.
        if (old == characters)
            m_history.restyle(from);
        return;
    }
    if (!fromSelection && old == characters) {
        m_history.restyle(from);
        return;
    }
    const bool typed = m_key && !m_key->typed.isEmpty() && inserted == m_key->typed;
    if (typed && start == stop)
        m_history.type(start, inserted);
    else
        m_history.replace(start, stop, inserted, !typed);
}

// Return with a selection, the caret on an empty line: a plain text area sets the format of the
// paragraphs the selection touches, then that of the selected characters, each a step of its
// own, before the new line goes in place of the selection (QWidgetTextControl's
// insertParagraphSeparator). The text's history takes the two steps as it would; the area
// must not set the characters' format itself, which would take the marks of the pieces' ends.
bool ParagraphPieces::newLineOverSelection(QKeyEvent& event)
{
    QTextCursor cursor = m_area.textCursor();
    if (!event.matches(QKeySequence::InsertParagraphSeparator) || !cursor.hasSelection())
        return false;
    const qsizetype caret = textPosition(cursor.position());
    if (m_history.paragraphStart(caret) != m_history.paragraphEnd(caret))
        return false;
    const qsizetype from = textPosition(cursor.selectionStart());
    const qsizetype to = textPosition(cursor.selectionEnd());
    m_history.restyle(from, to);
    m_history.restyleCharacters(from, to);
    Key key;
    m_key = &key;
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    m_key = nullptr;
    m_area.setTextCursor(cursor);
    m_area.ensureCursorVisible();
    tidyPending();
    rememberSelection();
    event.accept();
    return true;
}

// The characters of the text between two positions of the document; the positions of the
// breaks between pieces there go to `breaks`.
QString ParagraphPieces::charactersBetween(int from, int to, QList<int>& breaks) const
{
    QString characters;
    if (to <= from)
        return characters;
    characters.reserve(to - from);
    QTextBlock block = m_area.document()->findBlock(from);
    int position = from;
    while (position < to && block.isValid()) {
        const int separator = block.position() + block.length() - 1;
        const int stop = std::min(to, separator);
        characters += QStringView(block.text()).mid(position - block.position(), stop - position);
        position = stop;
        block = block.next();
        if (position < to) {
            if (block.isValid() && block.charFormat().boolProperty(kEndsPiece))
                breaks.append(position);
            else
                characters += QChar::ParagraphSeparator;
            ++position;
        }
    }
    return characters;
}

// ---- the document follows the text ----

// Makes a change of the text in the document; answers the part of the document it put in and
// by how much the document grew.
std::tuple<int, int, int> ParagraphPieces::applyChange(const PlainTextHistory::Change& change)
{
    const int from = areaPosition(change.position, change.removed > 0);
    const int to = change.removed > 0 ? areaPosition(change.position + change.removed, false) : from;
    return putIn(from, to, change.inserted);
}

// Puts the characters in place of the part of the document between the two positions.
std::tuple<int, int, int> ParagraphPieces::putIn(int from, int to, const QString& characters)
{
    QTextCursor cursor(m_area.document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    // The breaks between the characters go with them.
    const qsizetype first = breakIndex(from);
    m_breaks.remove(first, breakIndex(to) - first);
    const int delta = int(characters.size()) - (to - from);
    for (qsizetype index = first; index < m_breaks.size(); ++index)
        m_breaks[index] += delta;
    if (characters.isEmpty())
        cursor.removeSelectedText();
    else
        cursor.insertText(characters, QTextCharFormat());
    return {from, from + int(characters.size()), delta};
}

void ParagraphPieces::rememberSelection()
{
    if (m_changing)
        return;
    const QTextCursor cursor = m_area.textCursor();
    m_selection = {textPosition(cursor.anchor()), textPosition(cursor.position())};
}

// A selection of nothing but a break between pieces selects no text: the keys treat it so.
void ParagraphPieces::collapseEmptySelection()
{
    QTextCursor cursor = m_area.textCursor();
    if (cursor.hasSelection() && textPosition(cursor.anchor()) == textPosition(cursor.position())) {
        cursor.clearSelection();
        m_area.setTextCursor(cursor);
    }
}

// ---- positions ----

int ParagraphPieces::textPosition(int areaPosition) const
{
    return int(areaPosition - breakIndex(areaPosition));
}

int ParagraphPieces::areaPosition(int textPosition) const
{
    return areaPosition(textPosition, true);
}

int ParagraphPieces::areaPosition(qsizetype textPosition, bool afterBreak) const
{
    // The breaks before the place: the text position of the break at index i is its document
    // position less the breaks before it.
    qsizetype low = 0;
    qsizetype high = m_breaks.size();
    while (low < high) {
        const qsizetype middle = (low + high) / 2;
        const qsizetype at = m_breaks[middle] - middle;
        if (at < textPosition || (afterBreak && at == textPosition))
            low = middle + 1;
        else
            high = middle;
    }
    return int(textPosition + low);
}

qsizetype ParagraphPieces::breakIndex(int areaPosition) const
{
    return std::lower_bound(m_breaks.cbegin(), m_breaks.cend(), areaPosition) - m_breaks.cbegin();
}

bool ParagraphPieces::isBreak(int areaPosition) const
{
    const qsizetype index = breakIndex(areaPosition);
    return index < m_breaks.size() && m_breaks[index] == areaPosition;
}

void ParagraphPieces::moveBreaks(int from, int delta)
{
    for (qsizetype index = breakIndex(from); index < m_breaks.size(); ++index)
        m_breaks[index] += delta;
}

// ---- the pieces ----

// Cuts what grew longer than a piece and joins pieces that became short, from the block before
// the part of the document between the positions to the block after it.
void ParagraphPieces::tidy(int from, int to)
{
    QTextDocument& document = *m_area.document();
    ++m_changing;
    QTextBlock block = document.findBlock(from);
    if (block.previous().isValid())
        block = block.previous();
    int limit = to;
    while (block.isValid()) {
        const QTextBlock next = block.next();
        if (next.isValid() && isBreak(next.position() - 1)) {
            const int length = block.length() - 1;
            const int nextLength = next.length() - 1;
            if (length == 0 || nextLength == 0 || length + nextLength <= kJoinLength ||
                !endsALetterAt(block, next)) {
                const int start = block.position();
                joinAt(next.position() - 1);
                if (limit > start)
                    --limit;
                block = document.findBlock(start);
                continue;
            }
        }
        if (block.length() - 1 > kPieceLength) {
            const int start = block.position();
            block = cutIntoPieces(block);
            if (limit >= start)
                limit += block.blockNumber() - document.findBlock(start).blockNumber();
        }
        if (block.position() > limit)
            break;
        block = block.next();
    }
    --m_changing;
}

void ParagraphPieces::tidyLater(int from, int to)
{
    m_untidyFrom = m_untidyFrom < 0 ? from : std::min(m_untidyFrom, from);
    m_untidyTo = std::max(m_untidyTo, to);
    if (m_tidyQueued)
        return;
    // Not from within the document's report of a change: the document is still making it.
    m_tidyQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_tidyQueued = false;
            tidyPending();
        },
        Qt::QueuedConnection);
}

void ParagraphPieces::tidyPending()
{
    if (m_untidyFrom < 0)
        return;
    const int from = m_untidyFrom;
    const int to = m_untidyTo;
    m_untidyFrom = m_untidyTo = -1;
    tidy(from, to);
}

// Whether a letter ends where the piece ends and the next begins: a mark typed or left at the
// start of a piece belongs to the letter before it, and the two pieces become one again.
bool ParagraphPieces::endsALetterAt(const QTextBlock& piece, const QTextBlock& next)
{
    constexpr int kContext = 32;
    const QString before = piece.text().right(kContext);
    return endsALetter(before + next.text().left(kContext), before.size());
}

// Cuts the block into pieces; answers the last.
QTextBlock ParagraphPieces::cutIntoPieces(const QTextBlock& block)
{
    if (block.length() - 1 <= kPieceLength)
        return block;
    const QList<qsizetype> ends = pieceEnds(block.text());
    const int start = block.position();
    QTextCursor cursor(m_area.document());
    // From the last cut back, so that each cut stands where it was found.
    for (auto end = ends.crbegin(); end != ends.crend(); ++end) {
        const int at = start + int(*end);
        cursor.setPosition(at);
        cursor.insertBlock(QTextBlockFormat(), pieceEndFormat());
        const qsizetype index = breakIndex(at);
        moveBreaks(at, 1);
        m_breaks.insert(index, at);
    }
    QTextBlock last = m_area.document()->findBlock(start);
    for (qsizetype piece = 0; piece < ends.size(); ++piece)
        last = last.next();
    return last;
}

void ParagraphPieces::joinAt(int areaPosition)
{
    QTextCursor cursor(m_area.document());
    cursor.setPosition(areaPosition);
    cursor.setPosition(areaPosition + 1, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    m_breaks.remove(breakIndex(areaPosition));
    moveBreaks(areaPosition, -1);
}

} // namespace platform
