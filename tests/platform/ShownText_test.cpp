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

// The lines of the box as Graphics lays a text out in them, wrapped at word boundaries or
// anywhere inside a word longer than a line.
QImage laidOut(const QString& text, const QFont& font, int width, int lines)
{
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
}

// One line of the text as a list's cell shows it, elided at the width.
QImage elided(const QString& text, const QFont& font, int width)
{
    const QFontMetricsF metrics(font);
    QImage image(width, int(metrics.height()), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.drawText(QPointF(0, metrics.ascent()), metrics.elidedText(text, Qt::ElideRight, width));
    return image;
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
        {"combining marks", repeated(QStringLiteral("e\u0301\u0323 "), 6000)},
        {"surrogate pairs", repeated(QStringLiteral("\U0001F600\U0001D400 "), 6000)},
    };
    const QFont font = QApplication::font();
    const QFontMetricsF metrics(font);
    for (const auto& [name, text] : texts) {
        for (const int width : {40, 180, 500}) {
            for (const int lines : {1, 2, 5}) {
                const QString cut = ShownText::cut(text, metrics, width, lines);
                ASSERT_LT(cut.size(), text.size()) << name << " " << width << " " << lines;
                EXPECT_TRUE(text.startsWith(cut));
                EXPECT_EQ(laidOut(cut, font, width, lines), laidOut(text, font, width, lines))
                    << name << " wrapped at " << width << " in " << lines << " lines";
            }
            EXPECT_EQ(elided(ShownText::cut(text, metrics, width, 1), font, width), elided(text, font, width))
                << name << " elided at " << width;
        }
    }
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
