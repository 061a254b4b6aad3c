#pragma once

#include "platform/PlainTextHistory.h"

#include <QList>
#include <QObject>
#include <QString>
#include <algorithm>
#include <functional>
#include <tuple>

class QKeyEvent;
class QMenu;
class QMimeData;
class QPlainTextEdit;
class QTextBlock;

namespace platform {

// A text area lays a paragraph out whole at every change to it, and a paragraph of a megabyte
// takes seconds: typing into one would hang the program. The area's document holds a paragraph
// longer than a piece as pieces instead, blocks quick to lay out. On the screen a piece starts a
// new line, as where a long line wraps; the text has no break there. The text and its undo
// history are kept beside the document (PlainTextHistory), as a plain text area keeps them:
// every key, paste, cut, undo and redo changes the text as it changes a plain text area's, the
// document follows each change of the text, and the pieces are cut anew and joined as the
// paragraphs change, outside the history. The caret crosses the start of a piece as it crosses
// a letter, and Backspace and Delete there take the letter beside it; a piece never ends inside
// a letter (a mark stays with its letter), and a word goes on across a piece's end.
//
// The area's own undo history is off. Its owner (PiecedTextArea) sends its keys, its pastes,
// its context menu, what it copies and its undo and redo through here, and sets and reads its
// text here; any other edit of the area's document, a drop or a menu's Clear, is taken into the
// text as the document reports it.
class ParagraphPieces final : public QObject {
public:
    static constexpr int kPieceLength = 4096;

    explicit ParagraphPieces(QPlainTextEdit& area);

    // The text as QPlainTextEdit::toPlainText would give it.
    QString text() const;
    // Replaces the text as setPlainText does: the undo history goes, the cursor stands at the
    // start, the change is reported once. Nothing changes when the area holds the text.
    void setText(const QString& text);
    // The undo history goes, as setPlainText with the text the area holds would take it; the
    // text, the pieces and the cursor stay, and nothing is reported.
    void startHistory();
    // Whether the area's selection holds any of the text.
    bool hasSelectedText() const;

    // A key for the area; `handle` is the area's own handling (QPlainTextEdit::keyPressEvent).
    void keyPress(QKeyEvent& event, const std::function<void(QKeyEvent&)>& handle);
    // The text of the selection, for the clipboard and for a drag.
    QMimeData* mimeDataFromSelection() const;
    // A paste: the text of the data in place of the selection.
    void insertFromMimeData(const QMimeData& source);
    // The area's standard context menu, its Undo and Redo turned to the text's history, and
    // what needs a selection enabled by the text it holds.
    void adaptContextMenu(QMenu& menu);
    void undo();
    void redo();
    bool isUndoAvailable() const { return m_history.isUndoAvailable(); }
    bool isRedoAvailable() const { return m_history.isRedoAvailable(); }

    // Where a position of the area's document lies in the text; and the position in the document
    // of a place in the text, the start of the next piece where a piece ends there.
    int textPosition(int areaPosition) const;
    int areaPosition(int textPosition) const;

private:
    struct Selection {
        qsizetype anchor = 0;
        qsizetype position = 0;
        qsizetype start() const { return std::min(anchor, position); }
        qsizetype end() const { return std::max(anchor, position); }
    };
    // A key on its way through the area's own handling, and what it may do to the text.
    struct Key {
        bool erasesOne = false;
        QString typed;
    };

    void documentChanged(int from, int removed, int added);
    bool newLineOverSelection(QKeyEvent& event);
    void recordChange(qsizetype from, qsizetype to, const QString& characters);
    QString charactersBetween(int from, int to, QList<int>& breaks) const;
    std::tuple<int, int, int> applyChange(const PlainTextHistory::Change& change);
    std::tuple<int, int, int> putIn(int from, int to, const QString& characters);
    void takeStep(bool undo);
    void rememberSelection();
    void collapseEmptySelection();
    bool handleEditingKey(QKeyEvent& event);
    bool moveByWord(QKeyEvent& event, const std::function<void(QKeyEvent&)>& handle);
    bool selectWordToErase(QKeyEvent& event);
    qsizetype wordStep(qsizetype position, bool forward) const;
    bool rightToLeft(qsizetype position) const;
    void deleteToParagraphEnd();
    int stepOverBreak(QKeyEvent& event, int position) const;

    // The pieces.
    int areaPosition(qsizetype textPosition, bool afterBreak) const;
    qsizetype breakIndex(int areaPosition) const;
    bool isBreak(int areaPosition) const;
    void moveBreaks(int from, int delta);
    void tidy(int from, int to);
    void tidyLater(int from, int to);
    void tidyPending();
    QTextBlock cutIntoPieces(const QTextBlock& block);
    static bool endsALetterAt(const QTextBlock& piece, const QTextBlock& next);
    void joinAt(int areaPosition);

    QPlainTextEdit& m_area;
    PlainTextHistory m_history;
    // The document positions of the separators that end a piece, not a paragraph, in order.
    QList<int> m_breaks;
    // Non-zero while this changes the document itself: the text does not change.
    int m_changing = 0;
    const Key* m_key = nullptr;
    // The selection as it stood before the change the document reports, in text positions.
    Selection m_selection;
    // A part of the document changed by other than a key, to tidy once the change is over.
    int m_untidyFrom = -1;
    int m_untidyTo = -1;
    bool m_tidyQueued = false;
};

} // namespace platform
