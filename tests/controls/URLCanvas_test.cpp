/*
 * Drives a URLCanvas link label inside a 400 by 300 test window. It checks how the label sizes and
 * centres itself when shown, how a press, drag and release inside or outside becomes a click, and
 * how the window's Action and MouseUp handlers can take that click. It also checks which addresses
 * reach the opener. The fixture replaces the platform's URL opener with one that records each
 * address in opened and reports success. The Action handler records into events and returns
 * actionHandled, so each test chooses whether the window claims the click.
 */
#include "PictureTestSupport.h"
#include "controls/URLCanvas.h"
#include "platform/DesktopServices.h"

#include <QFontMetricsF>
#include <QUrl>
#include <gtest/gtest.h>

using namespace picturetest;

namespace {

class URLCanvasTest : public ::testing::Test {
protected:
    URLCanvasTest()
    {
        // The opener lambda captures this, so the destructor must put a null opener back before
        // the fixture's lists go away.
        platform::DesktopServices::setUrlOpener([this](const QUrl& url) {
            opened << url.toString();
            return true;
        });
        // The y of 100 is expected to survive showing, while the width of 147 is expected to be
        // replaced by the width of the label's text.
        link.setGeometry(20, 100, 147, 30);
        link.label = QStringLiteral("Visit the web site");
        link.url = QStringLiteral("https://www.hourmark.invalid/");
        // Returning actionHandled lets a test decide the outcome: true means the window took the
        // click and no address opens.
        link.handlers.Action = [this] {
            events << QStringLiteral("Action");
            return actionHandled;
        };
    }
    ~URLCanvasTest() override { platform::DesktopServices::setUrlOpener(nullptr); }

    // Centre in the label's own coordinates, e.g. 147 by 30 gives (73, 15); used for the presses
    // and releases that should count as inside.
    QPoint middle() const { return QPoint(link.width() / 2, link.height() / 2); }

    ControlWindow window{QSize(400, 300)};
    // Declared after window, so it is built after the window it is parented to and destroyed
    // before it.
    URLCanvas link{&window.window};
    QStringList opened;
    QStringList events;
    bool actionHandled = false;
};

} // namespace

TEST_F(URLCanvasTest, OpeningSizesTheLabelToItsTextAndCentresIt)
{
    link.keepCentered = true;
    window.show();
    const QFontMetricsF metrics(link.labelFont());
    // horizontalAdvance returns a qreal and the cast truncates, so the expected width is the text
    // width rounded down.
    EXPECT_EQ(link.width(), int(metrics.horizontalAdvance(link.label)));
    EXPECT_GE(link.height(), int(metrics.height()) + 4);
    // Together with the line above, this bounds the height to one line plus 4 pixels. For example,
    // with a height of 15 and a line spacing of 17, the allowed range is 19 up to, but not
    // including, 36.
    EXPECT_LT(link.height(), int(metrics.height() + metrics.lineSpacing()) + 4) << "one line";
    // With keepCentered the x is half the spare window width by integer division, e.g. a width of
    // 101 gives (400 - 101) / 2 = 149.
    EXPECT_EQ(link.x(), (400 - link.width()) / 2);
    EXPECT_EQ(link.y(), 100);
    EXPECT_EQ(link.toolTip(), link.url);
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(URLCanvasTest, ClickInsideOpensTheAddressUnlessTheWindowHandlesIt)
{
    window.show();
    dragTo(link, middle()); // the pointer comes over the label before it presses
    EXPECT_TRUE(link.pointerInside());
    press(link, middle());
    EXPECT_EQ(link.textColour(), URLCanvas::pressedColour());
    release(link, middle());
    EXPECT_EQ(events, QStringList{QStringLiteral("Action")});
    EXPECT_EQ(opened, QStringList{link.url});
    EXPECT_EQ(link.textColour(), URLCanvas::restColour());

    actionHandled = true;
    // With actionHandled now true the Action handler still runs and is recorded, but the opener is
    // not called again.
    QTest::mouseClick(&link, Qt::LeftButton, Qt::NoModifier, middle());
    EXPECT_EQ(events.size(), 2);
    EXPECT_EQ(opened.size(), 1) << "a handled click opens nothing";
}

TEST_F(URLCanvasTest, DraggingOutAndBackDecidesWhetherTheReleaseIsAClick)
{
    window.show();
    press(link, middle());
    // Leaving the label while the button is held drops the pressed colour, and the release out
    // there is no click.
    dragTo(link, QPoint(link.width() + 20, 5));
    EXPECT_FALSE(link.pointerInside());
    EXPECT_EQ(link.textColour(), URLCanvas::restColour());
    release(link, QPoint(link.width() + 20, 5));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(opened.isEmpty());

    press(link, middle());
    dragTo(link, QPoint(-5, 5));
    // Going out and back in while still held restores the pressed colour, and the release inside
    // then counts as a click.
    dragTo(link, middle());
    EXPECT_EQ(link.textColour(), URLCanvas::pressedColour());
    const QImage pressed = shown(link);
    // Counts pixels that are strongly red with little blue, as a rough check that the pressed
    // colour is what actually gets painted.
    int red = 0;
    for (int y = 0; y < pressed.height(); ++y)
        for (int x = 0; x < pressed.width(); ++x)
            red += qRed(pressed.pixel(x, y)) > 200 && qBlue(pressed.pixel(x, y)) < 80;
    EXPECT_GT(red, 5) << "the text shows red while pressed inside";
    release(link, middle());
    EXPECT_EQ(events, QStringList{QStringLiteral("Action")});

    // The first column and row count as outside.
    press(link, middle());
    release(link, QPoint(0, 5));
    press(link, middle());
    release(link, QPoint(5, 0));
    // Only the earlier release in the middle produced an Action; the releases on x 0 and y 0 added
    // none.
    EXPECT_EQ(events.size(), 1);
}

TEST_F(URLCanvasTest, WindowsMouseUpCanTakeTheRelease)
{
    // A MouseUp handler returning true claims the release, so neither Action nor the opener runs
    // and the label stays down.
    link.handlers.MouseUp = [](int, int) { return true; };
    window.show();
    press(link, middle());
    release(link, middle());
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(link.isDown()) << "the window took the release, so the press stays";
}

TEST_F(URLCanvasTest, AddressFromTheWindowAndOnlyWebAddressesOpen)
{
    // With no address set, showing asks getURL exactly once and keeps its answer as both the
    // address and the tooltip.
    link.url.clear();
    int asked = 0;
    link.handlers.getURL = [&] {
        ++asked;
        return QStringLiteral("http://example.invalid/page");
    };
    window.show();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(link.url, QStringLiteral("http://example.invalid/page"));
    EXPECT_EQ(link.toolTip(), link.url);

    const struct {
        const char* url;
        bool opens;
    } cases[] = {
        {"HTTPS://Example.invalid/x?y=1", true},
        {"", false},
        {"   ", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.invalid", false},
        {"smb://server/share", false},
        {"http://", false},
        {"/usr/bin/xterm", false},
    };
    // Only the https address opens, its scheme in capitals. Blank addresses, other schemes, http
    // with no host and a bare path open nothing. The tooltip keeps the address set while showing.
    for (const auto& c : cases) {
        opened.clear();
        link.url = QString::fromUtf8(c.url);
        QTest::mouseClick(&link, Qt::LeftButton, Qt::NoModifier, middle());
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0) << c.url;
    }
    EXPECT_EQ(link.toolTip(), QStringLiteral("http://example.invalid/page"))
        << "a later address keeps the tooltip";
}

TEST_F(URLCanvasTest, AnEmptyLabelHasNoWidthSoNothingIsInside)
{
    window.show();
    // Clearing the label shrinks the width to 0, so even the point (0, 1) lies outside.
    link.setUrlLabel(QString());
    EXPECT_EQ(link.width(), 0);
    EXPECT_FALSE(link.isInside(0, 1));
}
