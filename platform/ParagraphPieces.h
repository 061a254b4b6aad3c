#pragma once

#include <QString>

class QPlainTextEdit;
class QTextCursor;
class QTextDocument;

namespace platform {

// A text area lays a paragraph out whole at every change to it, and a paragraph of a
// megabyte takes seconds: typing into one would hang the program. A paragraph longer than a
// piece is held in the area's document as pieces instead, blocks marked as going on from the
// block before, each quick to lay out. On the screen a piece starts a new line; the text read
// back has no break there. Text goes into and out of such an area only through here, or a
// piece would be read as a line break of its own.
namespace ParagraphPieces {

constexpr int kPieceLength = 4096;

// The document's text as QTextDocument::toPlainText gives it, its pieces joined again.
QString text(const QTextDocument& document);
// The same for the part between two positions of the document.
QString text(const QTextDocument& document, int from, int to);
// Whether a break between two pieces lies between the two positions.
bool joinsPieces(const QTextDocument& document, int from, int to);

// Replaces the area's text as setPlainText does: the undo history goes, the cursor stands at
// the start, the change is reported once. Nothing changes when the area holds the text.
void setText(QPlainTextEdit& area, const QString& text);
// Puts the text in at the cursor, in place of its selection, as one step to undo: each line
// break of the text is a line break, a long paragraph goes in as pieces.
void insert(QTextCursor& cursor, const QString& text);

} // namespace ParagraphPieces

} // namespace platform
