#include "LongText.h"
#include "platform/ShownText.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// The first drawing of glyphs new to the painter's cache may differ by a few pixels from every
// later drawing of the same text, whatever was cut; what is compared is the settled drawing.
template <typename Draw> QImage settled(Draw draw)
{
    draw();
    return draw();
}

// The lines of the box as Graphics lays a text out in them, wrapped at word boundaries or
// anywhere inside a word longer than a line.
QImage laidOut(const QString& text, const QFont& font, int width, int lines)
{
    return settled([&] {
        QImage image(width, int(lines * QFontMetricsF(font).height()), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QTextLayout layout(QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator), font, &image);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        double y = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        layout.draw(&painter, QPointF(0, 0));
        return image;
    });
}

// One line of the text as a list's cell shows it, elided at the width.
QImage elided(const QString& text, const QFont& font, int width)
{
    return settled([&] {
        const QFontMetricsF metrics(font);
        QImage image(width, int(metrics.height()), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.drawText(QPointF(0, metrics.ascent()), metrics.elidedText(text, Qt::ElideRight, width));
        return image;
    });
}

// Every letter of the text followed by the given number of marks, taken in turn from the set.
QString withMarks(const QString& letters, QStringView marks, int perLetter)
{
    QString text;
    for (const QChar letter : letters) {
        text += letter;
        for (int i = 0; i < perLetter; ++i)
            text += marks[i % marks.size()];
    }
    return text;
}

// The cut text wraps in lines and elides in one line as the whole text does, at narrow and
// wide places of one to five lines.
void expectDrawnAsWhole(const char* name, const QString& text)
{
    const QFont font = QApplication::font();
    const QFontMetricsF metrics(font);
    for (const int width : {40, 180, 500}) {
        for (const int lines : {1, 2, 5}) {
            const QString cut = ShownText::cut(text, metrics, width, lines);
            ASSERT_LT(cut.size(), text.size()) << name << " " << width << " " << lines;
            EXPECT_TRUE(text.startsWith(cut));
            EXPECT_EQ(laidOut(cut, font, width, lines), laidOut(text, font, width, lines))
                << name << " wrapped at " << width << " in " << lines << " lines";
        }
        const QString line = ShownText::cutLine(text, metrics, width);
        EXPECT_TRUE(text.startsWith(line));
        EXPECT_EQ(elided(line, font, width), elided(text, font, width)) << name << " elided at " << width;
    }
}

TEST(ShownTextTest, TheCutShowsWhatTheWholeTextShows)
{
    const QList<std::pair<const char*, QString>> texts{
        {"prose", repeated(QStringLiteral("Met the client about the spring campaign, "), 6000)},
        {"one unbroken word", QString(6000, QLatin1Char('m'))},
        {"wide letters", QString(6000, QLatin1Char('W'))},
        {"narrow letters", repeated(QStringLiteral("il.|"), 6000)},
        {"narrow words", repeated(QStringLiteral("i l. ii, "), 6000)},
        {"a short start, then a long word", QStringLiteral("Notes: ") + QString(6000, QLatin1Char('x'))},
        {"many short lines", repeated(QStringLiteral("a\n"), 6000)},
        {"empty lines", QString(6000, QLatin1Char('\n'))},
        {"right to left",
         repeated(QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD "), 6000)},
        {"ideographs", repeated(QStringLiteral("\u4F1A\u8BAE\u8BB0\u5F55"), 6000)},
        {"combining marks", repeated(QStringLiteral("e\u0301\u0323 "), 12000)},
        {"surrogate pairs", repeated(QStringLiteral("\U0001F600\U0001D400 "), 6000)},
    };
    for (const auto& [name, text] : texts)
        expectDrawnAsWhole(name, text);
}

// Thousands of characters that take no room on a line, or none at its end, may come before the
// first word, and a letter may carry many marks.
TEST(ShownTextTest, WhatTakesNoRoomDoesNotShortenTheCut)
{
    const QString prose = repeated(QStringLiteral("Met the client about the spring campaign, "), 6000);
    const QList<std::pair<const char*, QString>> runs{
        {"zero-width spaces", QString(5000, QChar(0x200B))},
        {"zero-width joiners", repeated(QStringLiteral("\u200C\u200D"), 5000)},
        {"word joiners and byte-order marks", repeated(QStringLiteral("\u2060\uFEFF"), 5000)},
        {"soft hyphens", QString(5000, QChar(0x00AD))},
        {"direction marks", repeated(QStringLiteral("\u200E\u200F\u061C"), 5000)},
        {"direction embeddings", repeated(QStringLiteral("\u202A\u202C\u2066\u2069"), 5000)},
        {"variation selectors", QString(5000, QChar(0xFE0F))},
        {"variation selectors beyond the first plane", repeated(QStringLiteral("\U000E0100"), 5000)},
        {"combining marks", QString(2000, QChar(0x0301))},
        {"combining marks of every kind", repeated(QStringLiteral("\u0300\u0323\u20DD\u0489\u034F"), 3000)},
        {"spaces, which hang past the line's end", QStringLiteral("Start") + QString(5000, QLatin1Char(' '))},
        {"line breaks, which take no room in an elided line", QString(5000, QLatin1Char('\n'))},
    };
    for (const auto& [name, run] : runs)
        expectDrawnAsWhole(name, run + prose);

    // Letters with many marks each, of one kind or of several, above and below.
    const QString letters = repeated(QStringLiteral("Met the client about the spring campaign, "), 2500);
    expectDrawnAsWhole("letters with a dozen marks", withMarks(letters, u"\u0301", 12));
    expectDrawnAsWhole("letters with twenty marks of several kinds",
                       withMarks(letters, u"\u0300\u0301\u0302\u0308\u0323\u0330\u0489", 20));
}

// However little of it takes room, what is laid out stays bounded.
TEST(ShownTextTest, ATextOfNothingThatTakesRoomIsStillCut)
{
    const QFontMetricsF metrics(QApplication::font());
    const QList<std::pair<const char*, QString>> texts{
        {"zero-width spaces", QString(1'000'000, QChar(0x200B))},
        {"soft hyphens", QString(1'000'000, QChar(0x00AD))},
        {"marks on no letter", QString(1'000'000, QChar(0x0301))},
        {"one letter under all its marks", QLatin1Char('e') + QString(999'999, QChar(0x0301))},
        {"spaces", QString(1'000'000, QLatin1Char(' '))},
        {"variation selectors beyond the first plane", repeated(QStringLiteral("\U000E0100"), 1'000'000)},
    };
    for (const auto& [name, text] : texts) {
        const QString cut = ShownText::cut(text, metrics, 300, 3);
        EXPECT_LT(cut.size(), 50'000) << name;
        EXPECT_TRUE(text.startsWith(cut)) << name;
        EXPECT_FALSE(cut.back().isHighSurrogate()) << name;
        EXPECT_LT(ShownText::cutLine(text, metrics, 300).size(), 50'000) << name;
    }
    EXPECT_LT(ShownText::cutLine(QString(1'000'000, QLatin1Char('\n')), metrics, 300).size(), 50'000);
}

TEST(ShownTextTest, OnlyALongTextIsCutAndNeverInsideALetter)
{
    const QFontMetricsF metrics(QApplication::font());
    const QString note(1'000'000, QLatin1Char('m'));
    EXPECT_LT(ShownText::cut(note, metrics, 300, 3).size(), 10'000);
    EXPECT_LT(ShownText::cut(note, metrics, 0, 0).size(), 100) << "a place that shows nothing";
    EXPECT_LT(ShownText::cut(note, metrics, -5, -1).size(), 100);

    const QString shortNote = QStringLiteral("Design : kick-off");
    EXPECT_EQ(ShownText::cut(shortNote, metrics, 0, 0), shortNote);

    // A surrogate pair stays whole wherever the count ends.
    const QString faces = repeated(QStringLiteral("\U0001F600"), 100'000);
    for (const int width : {1, 2, 3, 50, 51}) {
        const QString cut = ShownText::cut(faces, metrics, width, 1);
        EXPECT_FALSE(cut.back().isHighSurrogate()) << width;
    }
}

TEST(ShownTextTest, LinesInAHeight)
{
    const QFontMetricsF metrics(QApplication::font());
    EXPECT_EQ(ShownText::linesIn(metrics, 0), 0);
    EXPECT_EQ(ShownText::linesIn(metrics, -20), 0);
    EXPECT_GE(ShownText::linesIn(metrics, 1), 1);
    EXPECT_GE(ShownText::linesIn(metrics, 10 * metrics.height()), 10);
}

} // namespace
