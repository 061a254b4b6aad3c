#include "LongText.h"
#include "platform/ParagraphPieces.h"
#include "platform/PiecedTextArea.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <gtest/gtest.h>
#include <memory>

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

void select(QPlainTextEdit& area, int from, int to)
{
    QTextCursor cursor = area.textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    area.setTextCursor(cursor);
}

// No line of the document is longer than a piece, and none is an empty piece.
void expectTidy(const PiecedTextArea& area, const char* name)
{
    for (QTextBlock block = area.document()->begin(); block.isValid(); block = block.next()) {
        EXPECT_LE(block.length() - 1, kPiece) << name << ", line " << block.blockNumber();
        const QTextBlock next = block.next();
        const bool pieceEnds = next.isValid() && area.pieces().textPosition(next.position()) ==
                                                     area.pieces().textPosition(next.position() - 1);
        if (pieceEnds) {
            EXPECT_GT(block.length(), 1) << name << ", line " << block.blockNumber();
            EXPECT_GT(next.length(), 1) << name << ", line " << next.blockNumber();
        }
    }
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
        PiecedTextArea area;
        area.setText(text);
        EXPECT_TRUE(area.text() == plainlyReadBack(text)) << name;
        expectTidy(area, name);
        for (const QString& block : blocksOf(*area.document())) {
            if (!block.isEmpty()) {
                EXPECT_FALSE(block.front().isLowSurrogate()) << name;
                EXPECT_NE(block.front().category(), QChar::Mark_NonSpacing) << name;
            }
        }
    }

    // A piece of words ends with a word.
    PiecedTextArea area;
    area.setText(prose);
    const QStringList pieces = blocksOf(*area.document());
    ASSERT_GT(pieces.size(), prose.size() / kPiece);
    for (qsizetype piece = 0; piece + 1 < pieces.size(); ++piece)
        EXPECT_TRUE(pieces[piece].endsWith(QLatin1Char(' '))) << piece;
}

TEST(ParagraphPiecesTest, SettingATextIsOneChangeThatCannotBeUndone)
{
    PiecedTextArea area;
    int changes = 0;
    QObject::connect(&area, &QPlainTextEdit::textChanged, [&changes] { ++changes; });
    QTest::keyClicks(&area, QStringLiteral("typed"));
    changes = 0;
    const QString note(100'000, QLatin1Char('m'));
    area.setText(note);
    EXPECT_EQ(changes, 1);
    area.setText(note);
    EXPECT_EQ(changes, 1) << "the same text again changes nothing";
    EXPECT_FALSE(area.pieces().isUndoAvailable());
    EXPECT_FALSE(area.document()->isModified());
    EXPECT_EQ(area.textCursor().position(), 0);
}

// Pastes among the pieces of a paragraph held in three, at positions of the document (each
// break between pieces takes one): the text reads back as edited, undo gives the paragraph back
// and redo the edit, and the pieces are cut anew.
TEST(ParagraphPiecesTest, PastesAmongPiecesKeepTheTextAndUndo)
{
    const QString paragraph(10'000, QLatin1Char('m'));
    struct Case {
        const char* edit;
        int from;
        int to;
        QString pasted;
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
        PiecedTextArea area;
        area.setText(paragraph);
        ASSERT_EQ(area.document()->blockCount(), 3);
        select(area, c.from, c.to);
        QGuiApplication::clipboard()->setText(c.pasted);
        QTest::keyClick(&area, Qt::Key_V, Qt::ControlModifier);
        EXPECT_TRUE(area.text() == c.expected) << c.edit;
        expectTidy(area, c.edit);
        QTest::keyClick(&area, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(area.text() == paragraph) << c.edit << ", undone";
        QTest::keyClick(&area, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(area.text() == c.expected) << c.edit << ", redone";
        expectTidy(area, c.edit);
    }
}

// Where one piece ends and the next starts, the text has one place: the caret crosses it with
// one key, Backspace at the start of a piece takes the letter before it and leaves the caret at
// the start of the line, Delete at the end of one takes the letter after it; undo puts each
// letter back. A piece that grows longer than a piece as letters are typed is cut again.
TEST(ParagraphPiecesTest, KeysWhereAPieceStartsWorkAsOverALetter)
{
    QString paragraph;
    for (int letter = 0; letter < 10'000; ++letter)
        paragraph += QChar(u'a' + letter % 26);
    PiecedTextArea area;
    area.setText(paragraph);
    const int second = area.document()->findBlockByNumber(1).position();
    const int end = area.pieces().textPosition(second);
    ASSERT_EQ(end, kPiece);

    select(area, second, second);
    QTest::keyClick(&area, Qt::Key_Left);
    EXPECT_EQ(area.pieces().textPosition(area.textCursor().position()), end - 1);
    QTest::keyClick(&area, Qt::Key_Right);
    QTest::keyClick(&area, Qt::Key_Right);
    EXPECT_EQ(area.pieces().textPosition(area.textCursor().position()), end + 1);

    select(area, second, second);
    QTest::keyClick(&area, Qt::Key_Backspace);
    EXPECT_TRUE(area.text() == paragraph.left(end - 1) + paragraph.mid(end));
    EXPECT_EQ(area.textCursor().position(), area.document()->findBlockByNumber(1).position());
    select(area, second - 2, second - 2);
    QTest::keyClick(&area, Qt::Key_Delete);
    EXPECT_TRUE(area.text() == paragraph.left(end - 1) + paragraph.mid(end + 1));
    QTest::keyClick(&area, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&area, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(area.text() == paragraph);

    select(area, 10, 10);
    QTest::keyClicks(&area, QString(300, QLatin1Char('t')));
    EXPECT_TRUE(area.text() == paragraph.left(10) + QString(300, QLatin1Char('t')) + paragraph.mid(10));
    expectTidy(area, "typed into a full piece");
}

TEST(ParagraphPiecesTest, WhatIsCopiedReadsWithoutTheBreaksBetweenPieces)
{
    const QString paragraph = repeated(QStringLiteral("abcdefghij"), 10'000) + QStringLiteral("\nend");
    PiecedTextArea area;
    area.setText(paragraph);
    const int characters = area.document()->characterCount() - 1;
    struct Case {
        int from;
        int to;
        QString expected;
    };
    for (const Case& c :
         {Case{0, 5, paragraph.left(5)}, Case{kPiece - 3, kPiece + 4, paragraph.mid(kPiece - 3, 6)},
          Case{characters - 10, characters, paragraph.right(10)}}) {
        select(area, c.from, c.to);
        QTest::keyClick(&area, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.expected) << c.from;
    }
}

// Edits the area makes by itself, outside any key: the text follows them, they are undone as a
// step, and the pieces are put right once the events are handled.
TEST(ParagraphPiecesTest, EditsOutsideTheKeysAreTextAndUndoneToo)
{
    const QString paragraph = QString(6'000, QLatin1Char('m')) + QStringLiteral("\nend");
    PiecedTextArea area;
    area.setText(paragraph);
    const QTextBlock second = area.document()->findBlockByNumber(1);
    const QString cleared =
        paragraph.left(area.pieces().textPosition(second.position())) + QStringLiteral("\nend");
    select(area, second.position(), second.position() + second.length() - 1);
    area.textCursor().removeSelectedText();
    QApplication::processEvents();
    EXPECT_TRUE(area.text() == cleared);
    expectTidy(area, "a piece cleared");

    area.insertPlainText(QString(9'000, QLatin1Char('p')));
    QApplication::processEvents();
    EXPECT_EQ(area.text().size(), cleared.size() + 9'000);
    expectTidy(area, "a paragraph put in");

    area.undo();
    EXPECT_TRUE(area.text() == cleared);
    area.undo();
    EXPECT_TRUE(area.text() == paragraph);
    area.redo();
    EXPECT_TRUE(area.text() == cleared);
}

// The area's context menu undoes and redoes the text's history, as its keys do.
TEST(ParagraphPiecesTest, TheContextMenuUndoesTheText)
{
    PiecedTextArea area;
    area.setText(QString(5'000, QLatin1Char('m')));
    QTest::keyClicks(&area, QStringLiteral("abc"));
    // The menu as the area shows it: its Undo and Redo, and whether each is on.
    auto menuItem = [&area](const char* name) {
        const std::unique_ptr<QMenu> menu(area.createStandardContextMenu());
        area.pieces().adaptContextMenu(*menu);
        for (QAction* action : menu->actions()) {
            if (action->objectName() == QLatin1String(name)) {
                const bool enabled = action->isEnabled();
                action->trigger();
                return enabled;
            }
        }
        ADD_FAILURE() << "no " << name;
        return false;
    };
    EXPECT_FALSE(menuItem("edit-redo"));
    EXPECT_TRUE(menuItem("edit-undo"));
    EXPECT_TRUE(area.text() == QString(5'000, QLatin1Char('m')));
    EXPECT_TRUE(menuItem("edit-redo"));
    EXPECT_TRUE(area.text() == QStringLiteral("abc") + QString(5'000, QLatin1Char('m')));
}

} // namespace
