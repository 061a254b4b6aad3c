#include "platform/ParagraphPieces.h"

#include <QList>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace platform::ParagraphPieces {

namespace {

// The mark of a block that goes on from the block before. Undo and redo bring a block back
// with its format, so a break they restore keeps what it was.
constexpr int kGoesOn = QTextFormat::UserProperty + 1;

bool goesOn(const QTextBlock& block)
{
    return block.blockFormat().boolProperty(kGoesOn);
}

void setGoesOn(const QTextBlock& block, bool on)
{
    if (goesOn(block) == on)
        return;
    QTextBlockFormat format = block.blockFormat();
    if (on)
        format.setProperty(kGoesOn, true);
    else
        format.clearProperty(kGoesOn);
    QTextCursor(block).setBlockFormat(format);
}

// The characters that QTextDocument::toPlainText gives in a plainer form.
QString plain(QString text)
{
    for (QChar& letter : text) {
        switch (letter.unicode()) {
        case 0xFDD0: // the start of a frame
        case 0xFDD1: // the end of a frame
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
            letter = QLatin1Char('\n');
            break;
        case QChar::Nbsp:
            letter = QLatin1Char(' ');
            break;
        default:
            break;
        }
    }
    return text;
}

bool startsAPair(const QString& text, qsizetype at)
{
    const QChar letter = text.at(at);
    return letter.isLowSurrogate() || letter.category() == QChar::Mark_NonSpacing ||
           letter.category() == QChar::Mark_SpacingCombining || letter.category() == QChar::Mark_Enclosing;
}

// Where a paragraph is cut into pieces: after a blank in the last quarter of a piece, so that
// a piece of words ends with a word, else at a piece's length, never inside a letter.
QList<qsizetype> pieceEnds(const QString& paragraph)
{
    QList<qsizetype> ends;
    qsizetype start = 0;
    while (paragraph.size() - start > kPieceLength) {
        qsizetype end = start + kPieceLength;
        const qsizetype earliest = start + kPieceLength * 3 / 4;
        qsizetype blank = end;
        while (blank > earliest && !paragraph.at(blank - 1).isSpace())
            --blank;
        if (blank > earliest) {
            end = blank;
        } else {
            while (end > start + 1 && startsAPair(paragraph, end))
                --end;
        }
        ends.append(end);
        start = end;
    }
    return ends;
}

// Cuts the block into pieces; answers the last.
QTextBlock cutIntoPieces(const QTextBlock& block)
{
    if (block.length() - 1 <= kPieceLength)
        return block;
    const QList<qsizetype> ends = pieceEnds(block.text());
    QTextBlockFormat format = block.blockFormat();
    format.setProperty(kGoesOn, true);
    // From the last cut back, so that each cut stands where it was found.
    QTextCursor cursor(block);
    for (auto end = ends.crbegin(); end != ends.crend(); ++end) {
        cursor.setPosition(block.position() + int(*end));
        cursor.insertBlock(format);
    }
    QTextBlock last = block;
    for (qsizetype piece = 0; piece < ends.size(); ++piece)
        last = last.next();
    return last;
}

bool hasLongParagraph(const QString& text)
{
    qsizetype length = 0;
    for (const QChar letter : text) {
        const bool breaks =
            letter == QLatin1Char('\n') || letter == QLatin1Char('\r') || letter == QChar::ParagraphSeparator;
        length = breaks ? 0 : length + 1;
        if (length > kPieceLength)
            return true;
    }
    return false;
}

bool hasPieces(const QTextDocument& document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (goesOn(block))
            return true;
    }
    return false;
}

} // namespace

QString text(const QTextDocument& document)
{
    if (!hasPieces(document))
        return document.toPlainText();
    return text(document, 0, document.characterCount() - 1);
}

QString text(const QTextDocument& document, int from, int to)
{
    QString result;
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        const int start = std::max(from, block.position());
        const int end = std::min(to, block.position() + block.length() - 1);
        if (block.position() > from && !goesOn(block))
            result += QLatin1Char('\n');
        result += QStringView(block.text()).mid(start - block.position(), end - start);
    }
    return plain(std::move(result));
}

bool joinsPieces(const QTextDocument& document, int from, int to)
{
    for (QTextBlock block = document.findBlock(from).next(); block.isValid() && block.position() <= to;
         block = block.next()) {
        if (goesOn(block))
            return true;
    }
    return false;
}

void setText(QPlainTextEdit& area, const QString& text)
{
    QTextDocument& document = *area.document();
    if (ParagraphPieces::text(document) == text)
        return;
    if (!hasLongParagraph(text)) {
        area.setPlainText(text);
        return;
    }
    {
        // Emptied first, as setPlainText would, but reported only once the text is in.
        const QSignalBlocker quiet(&area);
        area.setPlainText(QString());
    }
    const bool undoing = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    QTextCursor cursor(&document);
    insert(cursor, text);
    document.setUndoRedoEnabled(undoing);
    document.setModified(false);
    area.setTextCursor(QTextCursor(&document));
}

void insert(QTextCursor& cursor, const QString& text)
{
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    const int first = cursor.blockNumber();
    cursor.insertText(text);
    const QTextDocument& document = *cursor.document();
    // A block made for a line break of the text takes the format of the block it was made in,
    // which may be a piece; it is a line of its own.
    for (QTextBlock block = document.findBlockByNumber(first); block.isValid(); block = block.next()) {
        if (block.blockNumber() > first)
            setGoesOn(block, false);
        block = cutIntoPieces(block);
        if (block.position() + block.length() > cursor.position())
            break;
    }
    cursor.endEditBlock();
}

} // namespace platform::ParagraphPieces
