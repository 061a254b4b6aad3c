/*
 * Builds one window with a list and its grip, a two-segment radio bar, an icon, a link and a tag
 * dial. It presses the bar's right segment and sets the dial to half its maximum. It then grabs
 * the screen's picture of the window and falls back to the window's own rendering when that grab
 * is null or the wrong size. Pixels are compared with the radio bar's fill pictures and with fixed
 * colours.
 */
#include "PictureTestSupport.h"
#include "controls/ActiveTagDial.h"
#include "controls/IconCanvas.h"
#include "controls/ListDragger.h"
#include "controls/OVRadioBar.h"
#include "controls/OVRadioBarButton.h"
#include "controls/URLCanvas.h"
#include "core/OVFolders.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

using namespace picturetest;

// One window with each of these controls, as a user sees it. Under a real display server
// (xvfb-run -a env QT_QPA_PLATFORM=xcb build/tests/test_controls
// --gtest_filter=ControlGallery*) the picture is the screen's; offscreen it is the window's
// own rendering.
TEST(ControlGallery, EachControlShowsAndTheSelectedRadioSegmentIsHighlighted)
{
    ControlWindow gallery(QSize(420, 200));
    QWidget list(&gallery.window);
    list.setGeometry(0, 0, 214, 177);
    ListDragger grip(&gallery.window);
    grip.setObjectName(QStringLiteral("GalleryGrip"));
    grip.setGeometry(64, 177, 150, 23);
    grip.handlers.Bind = [&] { grip.bindTo(&list); };
    OVRadioBar bar(&gallery.window);
    bar.setObjectName(QStringLiteral("GalleryMode"));
    bar.captions = QStringLiteral("Edit,View");
    bar.setGeometry(230, 8, 89, 22);
    IconCanvas icon(&gallery.window);
    icon.setGeometry(230, 50, 48, 48);
    URLCanvas link(&gallery.window);
    link.label = QStringLiteral("hourmark.invalid");
    link.setGeometry(230, 110, 147, 20);
    ActiveTagDial dial(&gallery.window);
    dial.setGeometry(300, 60, 14, 14);
    gallery.show();
    gallery.window.raise();
    // Three pixels from the bar's right edge lies inside its last, second, segment.
    press(bar, QPoint(bar.width() - 3, 5));
    dial.setMaximum(30);
    dial.setValue(15);
    QCoreApplication::processEvents();

    QPixmap shot = gallery.window.screen()->grabWindow(gallery.window.winId());
    if (shot.isNull() || shot.size() != gallery.window.size())
        shot = gallery.window.grab();
    // Both the screen grab and the fallback rendering are brought to RGB32, so pixel() values
    // compare the same way whichever path was taken.
    const QImage image = shot.toImage().convertToFormat(QImage::Format_RGB32);

    const auto hilite = platform::Picture::open(
        OVFolders::resourcesFolder().child(QStringLiteral("RadioBar/hilite-fill.tiff")).path());
    const auto normal = platform::Picture::open(
        OVFolders::resourcesFolder().child(QStringLiteral("RadioBar/normal-fill.tiff")).path());
    // The window x where the second segment begins: the bar's left edge plus the first segment's
    // width.
    const int second = bar.x() + bar.segment(0).width();
    EXPECT_EQ(image.pixel(second + 3, bar.y() + 20), hilite->colour().pixel(0, 20)) << "the selected segment";
    EXPECT_EQ(image.pixel(second - 3, bar.y() + 20), normal->colour().pixel(0, 20)) << "the other one";
    // Both expected widths are 50 pixels less than the geometries set above, the grip from 150 and
    // the list from 214.
    EXPECT_EQ(grip.width(), 100);
    EXPECT_EQ(list.width(), 164);
    // Point (5,190) lies below the list and left of the grip, which starts at x 64, so it shows
    // the bare window.
    EXPECT_NE(image.pixel(icon.x() + 24, icon.y() + 10), image.pixel(5, 190)) << "the icon shows";
    // The mask drops the alpha byte that RGB32 pixels carry, leaving only the colour to compare.
    EXPECT_EQ(image.pixel(dial.x() + 10, dial.y() + 4) & 0xffffff, 0x555493u) << "the dial half full";
}
