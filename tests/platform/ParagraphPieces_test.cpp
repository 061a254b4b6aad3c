#include "LongText.h"
#include "platform/ParagraphPieces.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <gtest/gtest.h>

using namespace platform;

namespace {

constexpr int kPiece = ParagraphPieces::kPieceLength;

// What a text area reads back when it is given the text the ordinary way.
QString plainlyReadBack(const QString& text)
{
    QPlainTextEdit area;
    area.setPlainText(text);
    return area.toPlainText();
}

QStringList blocksOf(const QTextDocument& document)
{
    QStringList blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        blocks << block.text();
    return blocks;
}

TEST(ParagraphPiecesTest, ATextReadsBackAsItWasSetHoweverItIsCut)
{
    const QString prose = repeated(QStringLiteral("Met the client about the spring campaign. "), 200'000);
    const QList<std::pair<const char*, QString>> texts{
        {"empty", QString()},
        {"short", QStringLiteral("Kick-off, then lunch")},
        {"short lines", QStringLiteral("one\ntwo\r\nthree\n\n")},
        {"a megabyte without a break", QString(1'000'000, QLatin1Char('m'))},
        {"prose", prose},
        {"long paragraphs among short ones", QStringLiteral("start\n") + QString(10'000, QLatin1Char('x')) +
                                                 QStringLiteral("\n\n") + QString(9'000, QLatin1Char('y')) +
                                                 QStringLiteral("\nend")},
        {"no-break spaces", repeated(QStringLiteral("a\u00A0b "), 20'000)},
        {"surrogate pairs", repeated(QStringLiteral("\U0001F600"), 20'000)},
        {"combining marks", repeated(QStringLiteral("e\u0301\u0323"), 20'000)},
    };
    for (const auto& [name, text] : texts) {
        QPlainTextEdit area;
        ParagraphPieces::setText(area, text);
        EXPECT_TRUE(ParagraphPieces::text(*area.document()) == plainlyReadBack(text)) << name;
        for (const QString& block : blocksOf(*area.document())) {
            EXPECT_LE(block.size(), kPiece) << name;
            if (!block.isEmpty()) {
                EXPECT_FALSE(block.front().isLowSurrogate()) << name;
                EXPECT_NE(block.front().category(), QChar::Mark_NonSpacing) << name;
            }
        }
    }

    // A piece of words ends with a word.
    QPlainTextEdit area;
    ParagraphPieces::setText(area, prose);
    const QStringList pieces = blocksOf(*area.document());
    ASSERT_GT(pieces.size(), prose.size() / kPiece);
    for (qsizetype piece = 0; piece + 1 < pieces.size(); ++piece)
        EXPECT_TRUE(pieces[piece].endsWith(QLatin1Char(' '))) << piece;
}

TEST(ParagraphPiecesTest, SettingATextIsOneChangeThatCannotBeUndone)
{
    QPlainTextEdit area;
    int changes = 0;
    QObject::connect(&area, &QPlainTextEdit::textChanged, [&changes] { ++changes; });
    area.insertPlainText(QStringLiteral("typed"));
    changes = 0;
    const QString note(100'000, QLatin1Char('m'));
    ParagraphPieces::setText(area, note);
    EXPECT_EQ(changes, 1);
    ParagraphPieces::setText(area, note);
    EXPECT_EQ(changes, 1) << "the same text again changes nothing";
    EXPECT_FALSE(area.document()->isUndoAvailable());
    EXPECT_FALSE(area.document()->isModified());
    EXPECT_EQ(area.textCursor().position(), 0);
}

// Edits of a paragraph held in three pieces, at positions of the document (each break between
// pieces takes one): the text reads back as edited, undo gives the paragraph back and redo
// the edit.
TEST(ParagraphPiecesTest, EditsAmongPiecesKeepTheTextAndUndo)
{
    const QString paragraph(10'000, QLatin1Char('m'));
    struct Case {
        const char* edit;
        int from;
        int to;
        QString inserted;
        QString expected;
    };
    const QString lines =
        QString(9'000, QLatin1Char('a')) + QStringLiteral("\n") + QString(9'000, QLatin1Char('b'));
    const QList<Case> cases{
        {"a letter inside the second piece", kPiece + 11, kPiece + 11, QStringLiteral("X"),
         paragraph.left(kPiece + 10) + QStringLiteral("X") + paragraph.mid(kPiece + 10)},
        {"a line break inside the second piece", kPiece + 11, kPiece + 11, QStringLiteral("X\nY"),
         paragraph.left(kPiece + 10) + QStringLiteral("X\nY") + paragraph.mid(kPiece + 10)},
        {"a line break at the start of the second piece", kPiece + 1, kPiece + 1, QStringLiteral("\n"),
         paragraph.left(kPiece) + QStringLiteral("\n") + paragraph.mid(kPiece)},
        {"long lines inside the first piece", 5, 5, lines, paragraph.left(5) + lines + paragraph.mid(5)},
        {"a selection over a break replaced", kPiece - 2, kPiece + 3, QStringLiteral("Z"),
         paragraph.left(kPiece - 2) + QStringLiteral("Z") + paragraph.mid(kPiece + 2)},
    };
    for (const Case& c : cases) {
        QPlainTextEdit area;
        ParagraphPieces::setText(area, paragraph);
        ASSERT_EQ(area.document()->blockCount(), 3);
        QTextCursor cursor(area.document());
        cursor.setPosition(c.from);
        cursor.setPosition(c.to, QTextCursor::KeepAnchor);
        ParagraphPieces::insert(cursor, c.inserted);
        EXPECT_TRUE(ParagraphPieces::text(*area.document()) == c.expected) << c.edit;
        for (const QString& block : blocksOf(*area.document()))
            EXPECT_LE(block.size(), kPiece) << c.edit;
        area.undo();
        EXPECT_TRUE(ParagraphPieces::text(*area.document()) == paragraph) << c.edit << ", undone";
        area.redo();
        EXPECT_TRUE(ParagraphPieces::text(*area.document()) == c.expected) << c.edit << ", redone";
    }
}

// The keys Qt handles itself: a letter typed into a piece, and a backspace at a piece's
// start, which takes the break away and no letter; undo puts the break back as a break
// between pieces.
TEST(ParagraphPiecesTest, TypingAmongPieces)
{
    const QString paragraph(10'000, QLatin1Char('m'));
    QPlainTextEdit area;
    ParagraphPieces::setText(area, paragraph);
    QTextCursor cursor = area.textCursor();
    cursor.setPosition(kPiece + 1);
    area.setTextCursor(cursor);
    QTest::keyClick(&area, Qt::Key_Backspace);
    EXPECT_TRUE(ParagraphPieces::text(*area.document()) == paragraph);
    EXPECT_EQ(area.document()->blockCount(), 2);
    QTest::keyClicks(&area, QStringLiteral("ab"));
    const QString typed = paragraph.left(kPiece) + QStringLiteral("ab") + paragraph.mid(kPiece);
    EXPECT_TRUE(ParagraphPieces::text(*area.document()) == typed);
    area.undo();
    area.undo();
    EXPECT_TRUE(ParagraphPieces::text(*area.document()) == paragraph);
    EXPECT_EQ(area.document()->blockCount(), 3);
}

TEST(ParagraphPiecesTest, APartReadsWithoutTheBreaksBetweenPieces)
{
    const QString paragraph = repeated(QStringLiteral("abcdefghij"), 10'000) + QStringLiteral("\nend");
    QPlainTextEdit area;
    ParagraphPieces::setText(area, paragraph);
    const QTextDocument& document = *area.document();
    struct Case {
        int from;
        int to;
        QString expected;
        bool joins;
    };
    for (const Case& c :
         {Case{0, 5, paragraph.left(5), false},
          Case{kPiece - 3, kPiece + 4, paragraph.mid(kPiece - 3, 6), true},
          Case{2 * kPiece - 3, document.characterCount() - 1, paragraph.mid(2 * kPiece - 4), true},
          Case{10'002, document.characterCount() - 1, QStringLiteral("\nend"), false}}) {
        EXPECT_EQ(ParagraphPieces::text(document, c.from, c.to), c.expected) << c.from;
        EXPECT_EQ(ParagraphPieces::joinsPieces(document, c.from, c.to), c.joins) << c.from;
    }
}

} // namespace
