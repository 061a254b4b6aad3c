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

} // namespace
