/*
 * Checks the icon view. It opens on the program's own icon. Setting error to true or false draws a
 * stop or caution alert badge in its lower-left 32 by 32 square. A file set from its Open handler
 * survives the opening, and presses and keys go to its handlers before the view acts on them. Each
 * test places the view at 64 by 64 in a ControlWindow and reads what it shows through shown.
 */
#include "PictureTestSupport.h"
#include "controls/IconCanvas.h"
#include "core/OVFolders.h"

#include <QKeyEvent>
#include <QStyle>
#include <gtest/gtest.h>

using namespace picturetest;

namespace {

// The pixels of a standard alert icon as the control draws it, 32 by 32.
QImage alertIcon(QWidget& control, QStyle::StandardPixmap kind)
{
    // The alert is drawn over white at 32 by 32 so that it can be compared pixel by pixel with the
    // view's badge square.
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter g(&image);
    g.drawPixmap(0, 0, control.style()->standardIcon(kind, nullptr, &control).pixmap(32, 32));
    return image;
}

// Only pixels where the expected alert differs from the plain background are looked at. Among
// those, a mismatch fails only where the alert pixel is opaque. It answers false when no pixel was
// compared, so an alert that matched the background everywhere cannot pass.
bool sameOverWhite(const QImage& shownImage, QPoint at, const QImage& expected, const QImage& under)
{
    // The badge is drawn over the icon; compare where the badge is fully opaque.
    int compared = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            if (expected.pixel(x, y) == under.pixel(x, y))
                continue;
            ++compared;
            if (shownImage.pixel(at.x() + x, at.y() + y) != expected.pixel(x, y) &&
                qAlpha(expected.pixel(x, y)) == 255)
                return false;
        }
    }
    return compared > 0;
}

class IconCanvasTest : public ::testing::Test {
protected:
    IconCanvasTest() { view.setGeometry(10, 10, 64, 64); }
    ControlWindow window;
    IconCanvas view{&window.window};
};

} // namespace

TEST_F(IconCanvasTest, ShowsTheProgramsOwnIconFillingTheControlAndNoBadge)
{
    window.show();
    ASSERT_TRUE(view.iconFile());
    EXPECT_EQ(*view.iconFile(), IconCanvas::appFile());
    EXPECT_FALSE(view.error());
    const QImage image = shown(view);
    QImage expected(64, 64, QImage::Format_RGB32);
    // The corner pixel gives the background the view paints behind the icon, so the expected image
    // is the icon scaled over that same background across the full 64 by 64.
    expected.fill(image.pixel(0, 0));
    {
        QPainter g(&expected);
        QIcon(OVFolders::resourcesFolder().child(QStringLiteral("Hourmark.png")).path())
            .paint(&g, expected.rect());
    }
    EXPECT_EQ(image.pixel(32, 20), expected.pixel(32, 20));
    // (6, 50) lies in the lower-left 32 by 32 square where a badge would be drawn.
    EXPECT_EQ(image.pixel(6, 50), expected.pixel(6, 50)) << "no badge in the lower-left corner";
}

TEST_F(IconCanvasTest, BadgeCoversTheLowerLeftSquareAndSwitchesBetweenStopAndCaution)
{
    window.show();
    const QImage plain = shown(view);
    view.setError(true);
    const QImage stop = shown(view);
    QImage under(32, 32, QImage::Format_RGB32);
    under.fill(Qt::white);
    // The badge square starts at (0, 32), the left half of the view's lower half.
    EXPECT_TRUE(sameOverWhite(stop, QPoint(0, 32), alertIcon(view, QStyle::SP_MessageBoxCritical), under));
    EXPECT_EQ(stop.copy(0, 0, 64, 32), plain.copy(0, 0, 64, 32)) << "the upper half keeps the icon";
    view.setError(false);
    EXPECT_TRUE(
        sameOverWhite(shown(view), QPoint(0, 32), alertIcon(view, QStyle::SP_MessageBoxWarning), under));
    // A fresh view reports no value at all, so false here is a distinct state that shows the
    // caution badge.
    EXPECT_EQ(view.error(), std::optional<bool>(false));
}

TEST_F(IconCanvasTest, FileSetWhileOpeningIsKeptAndALaterFileShowsAtTheNextPaint)
{
    const platform::FolderItem folder(testsupport::makeScratchFolder(QStringLiteral("icon-folder")));
    // Open runs while the window is shown, so the folder it sets must not be replaced by the
    // default file the opening otherwise uses.
    view.handlers.Open = [&] { view.setIconFile(folder); };
    window.show();
    EXPECT_EQ(view.iconFile(), std::optional(folder));
    const QImage folderLook = shown(view);
    view.setIconFile(IconCanvas::appFile());
    // The later file must change the picture at the next grab, without the view being opened
    // again.
    EXPECT_NE(shown(view), folderLook);
}

TEST_F(IconCanvasTest, PressesAndKeysReachTheWindowFirst)
{
    window.show();
    QStringList events;
    bool pressHandled = false;
    view.handlers.MouseDown = [&](int x, int y) {
        events << QStringLiteral("MouseDown %1,%2").arg(x).arg(y);
        return pressHandled;
    };
    view.handlers.Delete = [&] { events << QStringLiteral("Delete"); };
    view.handlers.LostFocus = [&] { events << QStringLiteral("LostFocus"); };

    // Sent straight to the view, so acceptance reflects only the view's own decision. With
    // MouseDown answering false and focus not accepted, the press stays unaccepted and can reach
    // the parent.
    QMouseEvent unhandled(QEvent::MouseButtonPress, QPointF(3, 4), QPointF(3, 4), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &unhandled);
    EXPECT_FALSE(unhandled.isAccepted()) << "neither handled nor taking the focus";
    pressHandled = true;
    QMouseEvent handled(QEvent::MouseButtonPress, QPointF(3, 4), QPointF(3, 4), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &handled);
    EXPECT_TRUE(handled.isAccepted());

    // Only Backspace is consumed, and it runs Delete; the Delete key and letters are left
    // unaccepted. Once KeyDown answers true, the Backspace sent afterwards no longer reaches
    // Delete, so the events list holds a single Delete.
    const struct {
        Qt::Key key;
        QString text;
        bool consumed;
    } keys[] = {{Qt::Key_Backspace, QStringLiteral("\b"), true},
                {Qt::Key_Delete, QStringLiteral("\x7f"), false},
                {Qt::Key_A, QStringLiteral("a"), false}};
    for (const auto& k : keys) {
        QKeyEvent key(QEvent::KeyPress, k.key, Qt::NoModifier, k.text);
        QCoreApplication::sendEvent(&view, &key);
        EXPECT_EQ(key.isAccepted(), k.consumed) << qPrintable(k.text);
    }
    view.handlers.KeyDown = [](const QString&) { return true; };
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    QCoreApplication::sendEvent(&view, &backspace);
    EXPECT_EQ(events, (QStringList{QStringLiteral("MouseDown 3,4"), QStringLiteral("MouseDown 3,4"),
                                   QStringLiteral("Delete")}));

    // With focus accepted and no MouseDown handler, a real click gives the view focus, and
    // clearing that focus runs LostFocus.
    view.setAcceptFocus(true);
    view.handlers.MouseDown = nullptr;
    window.window.activateWindow();
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(view.hasFocus());
    view.clearFocus();
    EXPECT_EQ(events.last(), QStringLiteral("LostFocus"));
}
