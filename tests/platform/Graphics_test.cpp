#include "platform/Graphics.h"
#include "support/PaintedText.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// A text of a million letters is drawn only as far as the surface shows it, and measured only
// as far as the surface is high.
TEST(GraphicsTest, AWrappedTextIsLaidOutOnlyAsFarAsTheSurfaceShowsIt)
{
    const QString note(1'000'000, QLatin1Char('m'));
    const QSize size(200, 60);
    struct Case {
        const char* where;
        double y;
        qsizetype most;
    };
    for (const Case& c : {Case{"at the top", 12, 5000}, Case{"at the bottom", 58, 2000},
                          Case{"below the surface", 200, 200}}) {
        testsupport::PaintedText painted(size);
        QPainter painter(&painted);
        Graphics g(painter, size.width(), size.height());
        g.drawString(note, 0, c.y, size.width());
        painter.end();
        EXPECT_LT(painted.text().size(), c.most) << c.where;
        EXPECT_TRUE(note.startsWith(painted.text())) << c.where;
    }

    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    Graphics g(painter, size.width(), size.height());
    EXPECT_GT(g.stringHeight(note, size.width()), size.height());
    const double line = g.stringHeight(QStringLiteral("m"), size.width());
    EXPECT_DOUBLE_EQ(g.stringHeight(QStringLiteral("m\nm\nm"), size.width()), 3 * line);
}

// A text drawn page after page, each page taking the whole lines that fit and the next one
// going on where it stopped, is drawn whole and once, whatever ends its lines.
TEST(GraphicsTest, LinesGoOnWherePreviousPageStopped)
{
    QString text;
    QString expected;
    for (int i = 0; i < 60; ++i) {
        const QString line = QStringLiteral("line %1").arg(i, 3, 10, QLatin1Char('0'));
        text += line + (i % 3 == 0   ? QStringLiteral("\r\n")
                        : i % 3 == 1 ? QStringLiteral("\n")
                                     : QStringLiteral("\r"));
        expected += line;
    }
    text += QStringLiteral("and a last line long enough to wrap at the width of the surface");
    expected += QStringLiteral("and a last line long enough to wrap at the width of the surface");
    const QSize size(200, 60);
    testsupport::PaintedText painted(size);
    QPainter painter(&painted);
    Graphics g(painter, size.width(), size.height());
    int pages = 0;
    double height = 0;
    for (qsizetype from = 0; from < text.size(); ++pages) {
        const Graphics::DrawnLines drawn = g.drawLines(text, from, 0, g.textAscent(), size.width());
        ASSERT_GT(drawn.next, from) << "a page always takes some of the text";
        EXPECT_LE(drawn.height, size.height());
        height += drawn.height;
        from = drawn.next;
    }
    // No page begins with the end of the line before it, as an empty line.
    EXPECT_DOUBLE_EQ(height, Graphics(painter, size.width(), 1'000'000).stringHeight(text, size.width()));
    painter.end();
    EXPECT_GT(pages, 10);
    EXPECT_EQ(QString(painted.text()).remove(QLatin1Char(' ')), expected.remove(QLatin1Char(' ')));
}

} // namespace
