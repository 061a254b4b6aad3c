/*
 * Checks PlainTextHistory against a QPlainTextEdit document used as the reference. The first test
 * compares its conversion of plain text into a document's characters, and back into plain text,
 * with what the area itself stores and returns. The second drives random edits through QTextCursor
 * calls on the document. It mirrors each one into the history with the matching type, erase,
 * replace, restyle, undo or redo call, then checks after every step that characters, undo record
 * counts and undo or redo cursor positions agree.
 */
#include "platform/PlainTextHistory.h"

#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <functional>
#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(PlainTextHistoryTest, TextsReadAsADocumentReadsThem)
{
    // Every form of line break, \n, \r\n, a lone \r and U+2029, becomes U+2029, while the line
    // separator U+2028 and the no-break space stay as they are.
    const QString text = QStringLiteral("a\nb\r\nc\rd\u2029e\u2028f\u00A0g");
    EXPECT_EQ(PlainTextHistory::documentCharacters(text),
              QStringLiteral("a\u2029b\u2029c\u2029d\u2029e\u2028f\u00A0g"));
    QPlainTextEdit area;
    area.setPlainText(text);
    EXPECT_EQ(area.document()->toRawText(), PlainTextHistory::documentCharacters(text));
    EXPECT_EQ(PlainTextHistory::plainText(PlainTextHistory::documentCharacters(text)), area.toPlainText());
}

// The history beside a plain text area's document, given the same edits through the cursor
// calls its keys make: after every edit, undo and redo the two hold the same characters, keep
// the same number of undo records (so the same edits joined), and undo and redo leave the
// cursor at the same place.
TEST(PlainTextHistoryTest, EditsUndoAndRedoAsAPlainTextAreasDocument)
{
    // A fixed seed makes every run replay the same sequences, and the seed is printed with each
    // failure; at most three failing sequences are reported.
    constexpr quint32 seed = 4711;
    QRandomGenerator random(seed);
    auto someText = [&random] {
        QString text;
        for (int count = random.bounded(1, 4); count > 0; --count)
            text += random.bounded(5) == 0 ? QChar(u'\n') : QChar(u'p' + random.bounded(3));
        return text;
    };
    int failed = 0;
    for (int sequence = 0; sequence < 1000 && failed < 3; ++sequence) {
        QPlainTextEdit area;
        QTextDocument& document = *area.document();
        QString start;
        for (int count = random.bounded(30); count > 0; --count)
            start += random.bounded(6) == 0 ? QChar(u'\n') : QChar(u'a' + random.bounded(5));
        area.setPlainText(start);
        PlainTextHistory history;
        history.setCharacters(PlainTextHistory::documentCharacters(start));
        const auto ignore = [](const PlainTextHistory::Change&) {};
        // The position carries over between steps, and only one step in three jumps elsewhere, so
        // letters typed one after another land side by side and test whether the history joins
        // them as the document does.
        int position = 0;
        QStringList edits;
        for (int step = 0; step < 40; ++step) {
            // One less than characterCount, leaving out the document's closing paragraph
            // separator; position is clamped to it because deletions shrink the text.
            const int length = document.characterCount() - 1;
            if (random.bounded(3) == 0)
                position = random.bounded(length + 1);
            position = std::min(position, length);
            QTextCursor cursor(&document);
            cursor.setPosition(position);
            // The selection end lies 0 to 4 characters further on, never past the text.
            const int to = std::min(length, position + random.bounded(0, 5));
            auto selectTo = [&] { cursor.setPosition(to, QTextCursor::KeepAnchor); };
            qsizetype expectedPosition = -1;
            bool stepped = false;
            switch (random.bounded(11)) {
            case 0:
            case 1: {
                const QString letter(QChar(u'x' + random.bounded(3)));
                cursor.insertText(letter);
                history.type(position, letter);
                edits << QStringLiteral("type");
                break;
            }
            case 2:
                if (position > 0) {
                    cursor.deletePreviousChar();
                    // Backspace at position p removes the one character in [p-1, p); only
                    // single-unit characters are generated, so one character is one position.
                    history.erase(position - 1, position);
                    edits << QStringLiteral("backspace");
                }
                break;
            case 3:
                if (position < length) {
                    cursor.deleteChar();
                    history.erase(position, position + 1);
                    edits << QStringLiteral("delete");
                }
                break;
            case 4: {
                const QString text = someText();
                selectTo();
                cursor.insertFragment(QTextDocumentFragment::fromPlainText(text));
                history.replace(position, to, PlainTextHistory::documentCharacters(text), true);
                edits << QStringLiteral("paste");
                break;
            }
            case 5:
                selectTo();
                cursor.insertBlock();
                history.replace(position, to, QString(QChar::ParagraphSeparator), true);
                edits << QStringLiteral("return");
                break;
            case 6:
                if (to > position) {
                    selectTo();
                    cursor.insertText(QStringLiteral("y"));
                    history.replace(position, to, QStringLiteral("y"), false);
                    edits << QStringLiteral("type over");
                }
                break;
            case 7:
                if (to > position) {
                    selectTo();
                    cursor.removeSelectedText();
                    history.replace(position, to, QString(), true);
                    edits << QStringLiteral("cut");
                }
                break;
            case 8:
                // This changes no characters; history.restyle stands for it so the undo record
                // counts can still be compared.
                cursor.setBlockFormat(QTextBlockFormat());
                history.restyle(position);
                edits << QStringLiteral("restyle");
                break;
            case 9:
                document.undo(&cursor);
                // ignore takes each Change the history reports; here only the returned cursor
                // position matters.
                expectedPosition = history.undo(ignore);
                stepped = true;
                edits << QStringLiteral("undo");
                break;
            default:
                document.redo(&cursor);
                expectedPosition = history.redo(ignore);
                stepped = true;
                edits << QStringLiteral("redo");
                break;
            }
            // After undo or redo the next edit starts where the history placed the cursor, and
            // after any other step it starts where the document's cursor ended. A negative result
            // from undo or redo leaves the position as it was.
            if (expectedPosition >= 0)
                position = int(expectedPosition);
            else if (!stepped)
                position = cursor.position();
            // The cursor is compared only when the history gave a position.
            const bool same = document.toRawText() == history.characters() &&
                              document.availableUndoSteps() == history.undoRecords() &&
                              (expectedPosition < 0 || cursor.position() == expectedPosition);
            if (!same) {
                ++failed;
                ADD_FAILURE() << "seed " << seed << ", sequence " << sequence << ", after "
                              << edits.join(QLatin1Char(' ')).toStdString();
                // The first mismatch ends the sequence, and the list of edits so far is printed so
                // the sequence can be replayed.
                break;
            }
        }
    }
}

} // namespace
