#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace platform {

// The characters of a plain text document and the undo history a QTextDocument keeps of them,
// held apart from any document: for a text area that shows its text in another shape
// (ParagraphPieces), so that its undo and redo take the steps a plain text area takes. As
// there, letters typed one after another are undone together, so is a run of Backspace or of
// Delete over characters that came in together, a paste or a new line is a step of its own,
// and undo leaves the cursor where a plain text area leaves it.
//
// Characters are a document's own: a paragraph break is QChar::ParagraphSeparator, a position
// counts one for it, and the text ends without one.
class PlainTextHistory final {
public:
    // `removed` characters from `position` gave way to `inserted`.
    struct Change {
        qsizetype position = 0;
        qsizetype removed = 0;
        QString inserted;
    };
    using Listener = std::function<void(const Change&)>;

    // The characters a document makes of a plain text: each line break (\n, \r\n, \r and the
    // characters QTextCursor::insertText takes for one) a paragraph separator.
    static QString documentCharacters(const QString& plainText);
    // The plain text of document characters, as QTextDocument::toPlainText gives it.
    static QString plainText(QString characters);
    static bool isSeparator(QChar character) { return character == QChar::ParagraphSeparator; }

    qsizetype size() const { return m_size; }
    QString characters() const { return characters(0, m_size); }
    QString characters(qsizetype from, qsizetype to) const;
    // Where the paragraph that holds the position ends: the next separator, or the end; and
    // where it starts: after the separator before, or at 0.
    qsizetype paragraphEnd(qsizetype position) const;
    qsizetype paragraphStart(qsizetype position) const;

    // The characters set anew, with no history, as QPlainTextEdit::setPlainText sets them.
    void setCharacters(const QString& characters);

    // The text of a key typed with no selection: no paragraph separator in it.
    void type(qsizetype position, const QString& characters);
    // Backspace or Delete with no selection: the characters between the two positions.
    void erase(qsizetype from, qsizetype to);
    // Any other edit: the characters between the two positions replaced, as one step. `pasted`
    // when the new ones come as a paste or a drop does (QTextCursor::insertFragment), else as
    // typed text replacing a selection (QTextCursor::insertText).
    void replace(qsizetype from, qsizetype to, const QString& characters, bool pasted);
    // The format of the paragraph at the position set again (Return on an empty line does so):
    // a step that changes no character. With two positions, the format of every paragraph from
    // the one at the first to the one at the second, as one step.
    void restyle(qsizetype position) { restyle(position, position); }
    void restyle(qsizetype from, qsizetype to);
    // The format of the characters between the two positions set again, as one step (Return on
    // an empty line with a selection sets it, QTextCursor::setCharFormat).
    void restyleCharacters(qsizetype from, qsizetype to);

    bool isUndoAvailable() const { return m_done > 0; }
    bool isRedoAvailable() const { return m_done < m_records.size(); }
    // What QTextDocument::availableUndoSteps answers: the undo records, not the steps.
    qsizetype undoRecords() const { return m_done; }

    // The last step taken back, or the next one done again; `changed` hears each change of the
    // characters in turn. Answers where a plain text area puts its cursor then, or -1 when there
    // was no step.
    qsizetype undo(const Listener& changed);
    qsizetype redo(const Listener& changed);

private:
    enum class Command {
        Inserted,
        Removed,
        SeparatorInserted,
        SeparatorRemoved,
        Restyled,
        CharactersRestyled
    };
    // One undo record, as QTextDocument keeps it: the characters' place in the document and in
    // the store of every character ever put in, whose order decides what joins.
    struct Record {
        Command command;
        qsizetype position;
        qsizetype length;
        qsizetype source;
        bool inStep;
        bool endsStep;
    };
    // Characters of the text that lie one after another in the store, as QTextDocument keeps
    // them in its fragments, which are joined only where QTextDocument joins them, for removing
    // one is a record of its own. A separator is a fragment of its own there: one here may hold
    // several of QTextDocument's, the separators telling them apart.
    struct Fragment {
        qsizetype length;
        qsizetype source;
    };

    void insertText(qsizetype position, qsizetype source, qsizetype length);
    void removeText(qsizetype position, qsizetype length, bool join);
    qsizetype splitAt(qsizetype position);
    void joinFragments(qsizetype index);
    bool isSeparator(const Fragment& fragment) const { return isSeparator(m_store.at(fragment.source)); }
    void insertSeparator(qsizetype position);
    void insertTyped(qsizetype position, const QString& characters);
    void insertPasted(qsizetype position, const QString& characters);
    void insertLines(qsizetype position, const QString& characters,
                     const std::function<qsizetype(qsizetype from, qsizetype to)>& store);
    void removeRecorded(qsizetype from, qsizetype to);
    void record(Record record);
    static bool join(Record& last, const Record& next);
    void beginStep() { ++m_depth; }
    void endStep();
    void finishEdit();
    qsizetype takeStep(bool undo, const Listener& changed);
    void changeCharacters(qsizetype position, qsizetype delta);
    void changeFormat(qsizetype position, qsizetype length);
    void setCharacterFormat(qsizetype from, qsizetype to, bool recorded);
    qsizetype paragraphLength(qsizetype position) const;

    // The text is its fragments, in order: no character is moved as the text is edited.
    QString m_store;
    qsizetype m_size = 0;
    QList<Fragment> m_fragments;
    QList<Record> m_records;
    qsizetype m_done = 0;
    // Where the history stood when the text was set; -1 once no undo can come back to it.
    qsizetype m_unmodified = 0;
    bool m_modified = false;
    int m_depth = 0;
    // The part of the text the last step changed, as QTextDocument sums its changes up.
    qsizetype m_changeFrom = -1;
    qsizetype m_changeOldLength = 0;
    qsizetype m_changeLength = 0;
};

} // namespace platform
