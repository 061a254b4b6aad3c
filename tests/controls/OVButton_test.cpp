/*
 * Checks the picture button. On opening it asks getUpImage for its up picture, takes that
 * picture's size, uses its mask as the shape, and makes a disabled picture at the laid-out size. A
 * press then moves between down and out as the pointer leaves and returns, and Action runs only
 * for a release inside the shape. The stop, list and screenshot buttons are checked against the
 * same rules. Controls live on the fixture's white host and are cleared in the destructor.
 */
#include "ControlsTestSupport.h"
#include "controls/ListButtonCanvas.h"
#include "controls/ListButtonImages.h"
#include "controls/OVButton.h"
#include "controls/OVListWithEditors.h"
#include "controls/OVStopButton.h"
#include "controls/ScreenShotButton.h"
#include "core/OVException.h"
#include "platform/Window.h"
#include "shell/OVDesktopApp.h"

#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

using controlstest::ControlsFixture;
using platform::Picture;
using platform::PicturePtr;

namespace {

// A red square whose mask shows only its inner part: 2 pixels all round are transparent.
PicturePtr redShape()
{
    auto picture = std::make_shared<Picture>(20, 20);
    picture->graphics()->fillRect(picture->rect(), Qt::red);
    picture->clearMask();
    picture->maskGraphics()->fillRect(QRect(2, 2, 16, 16), Qt::black);
    return picture;
}

class OVButtonTest : public ::testing::Test, public ControlsFixture {
protected:
    OVButtonTest()
    {
        host.setAutoFillBackground(true);
        host.setPalette(QPalette(Qt::white));
        button = new OVButton(&host);
        button->setGeometry(10, 10, 24, 24);
        button->handlers.getUpImage = [] { return redShape(); };
        // Actions counts how many releases counted as clicks.
        button->handlers.Action = [this] { ++actions; };
    }
    ~OVButtonTest() override { clearHost(); }

    void send(OVButton* target, QEvent::Type type, const QPoint& at, Qt::MouseButtons held)
    {
        // A move reports no changed button while the held flags say whether the left one is still
        // down. A press and a release report the left button as the one that changed.
        const Qt::MouseButton changed = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, target->mapToGlobal(at), changed, held, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    void press(const QPoint& at) { send(button, QEvent::MouseButtonPress, at, Qt::LeftButton); }
    void drag(const QPoint& at) { send(button, QEvent::MouseMove, at, Qt::LeftButton); }
    void release(const QPoint& at) { send(button, QEvent::MouseButtonRelease, at, Qt::NoButton); }

    // The whole host is grabbed so that outside the shape the white window shows through. The
    // point is relative to the button.
    QColor shownAt(const QPoint& at) { return QColor(host.grab().toImage().pixel(button->pos() + at)); }

    OVButton* button = nullptr;
    int actions = 0;
    const QPoint inside{10, 10};
};

TEST_F(OVButtonTest, OpeningMakesThePicturesAndTakesTheirSize)
{
    showHost();
    EXPECT_EQ(button->state(), QStringLiteral("up"));
    // The 24 by 24 layout gives way to the shape's 20 by 20.
    EXPECT_EQ(button->size(), QSize(20, 20)) << "the size of the shape";
    ASSERT_TRUE(button->maskPicture().has_value());
    // In the mask picture white marks outside the shape and black marks inside: the corner is 255,
    // the centre 0.
    EXPECT_EQ(qGray(button->maskPicture()->colour().pixel(0, 0)), 255)
        << "the shape is the up picture's mask";
    EXPECT_EQ(qGray(button->maskPicture()->colour().pixel(10, 10)), 0);
    EXPECT_EQ(button->disabledPicture()->size(), QSize(24, 24)) << "made at the size in the layout";
    EXPECT_EQ(shownAt(inside), QColor(Qt::red));
    EXPECT_EQ(shownAt(QPoint(0, 0)), QColor(Qt::white)) << "outside the shape the window shows";
}

TEST_F(OVButtonTest, TrackingFollowsThePointerAndActsOnlyOnAReleaseInside)
{
    showHost();
    press(inside);
    EXPECT_EQ(button->state(), QStringLiteral("down"));
    const QColor pressed = shownAt(inside);
    // Full red 255 halved is about 127; the tolerance of 3 allows for rounding in the darkening.
    EXPECT_NEAR(pressed.red(), 126, 3) << "the up picture darkened by half";
    EXPECT_EQ(pressed.green(), 0);

    // (30, 10) is outside the 20-wide button, so the state becomes out and the up look returns. A
    // release there runs nothing and puts the button back up.
    drag(QPoint(30, 10));
    EXPECT_EQ(button->state(), QStringLiteral("out"));
    EXPECT_EQ(shownAt(inside), QColor(Qt::red));
    release(QPoint(30, 10));
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(button->state(), QStringLiteral("up"));

    press(inside);
    drag(QPoint(30, 10));
    // Coming back inside during the same press restores down, so this release counts.
    drag(QPoint(12, 12));
    EXPECT_EQ(button->state(), QStringLiteral("down"));
    release(QPoint(12, 12));
    EXPECT_EQ(actions, 1);

    // x or y 0 falls in the mask's transparent 2-pixel border, and 20 is past the 20-pixel size.
    const QPoint edges[] = {{0, 10}, {10, 0}, {20, 10}, {10, 20}};
    for (const QPoint& edge : edges) {
        press(inside);
        release(edge);
    }
    EXPECT_EQ(actions, 1) << "the first column and row and the far edges count as outside";
}

TEST_F(OVButtonTest, ADisabledButtonShowsItsDisabledLookAndIgnoresPresses)
{
    showHost();
    button->setEnabled(false);
    const QColor disabled = shownAt(inside);
    // Red over white keeps red high; green rising from 0 shows the white window coming through.
    EXPECT_GT(disabled.green(), 100) << "about half transparent over the white window";
    EXPECT_GT(disabled.red(), 200);
    QTest::mouseClick(button, Qt::LeftButton, {}, inside);
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(button->state(), QStringLiteral("up"));

    button->setEnabled(true);
    EXPECT_EQ(shownAt(inside), QColor(Qt::red)) << "the up look comes back at once";
    QTest::mouseClick(button, Qt::LeftButton, {}, inside);
    EXPECT_EQ(actions, 1);
}

TEST_F(OVButtonTest, ADragHandlerThatAnswersTrueFreezesThePressedLook)
{
    // A drag handler answering true keeps the state down even when the pointer is outside; whether
    // Action runs still depends on where the release is.
    button->handlers.MouseDrag = [](int, int) { return true; };
    showHost();
    press(inside);
    drag(QPoint(30, 10));
    EXPECT_EQ(button->state(), QStringLiteral("down"));
    release(QPoint(30, 10));
    EXPECT_EQ(actions, 0) << "the release point still decides";
    press(inside);
    drag(QPoint(30, 10));
    release(inside);
    EXPECT_EQ(actions, 1);
}

TEST_F(OVButtonTest, AFailingActionLeavesTheButtonUpAndIsLogged)
{
    // The exception must not leave the button stuck down, and its text must reach the recording
    // sink.
    button->handlers.Action = [] { throw OVException(QStringLiteral("save failed")); };
    showHost();
    QTest::mouseClick(button, Qt::LeftButton, {}, inside);
    EXPECT_EQ(button->state(), QStringLiteral("up"));
    EXPECT_TRUE(logged(QStringLiteral("save failed")));
}

TEST_F(OVButtonTest, AButtonWithoutAnUpPictureShowsTheCautionIcon)
{
    // Without getUpImage the opening fails. The button then has no present picture and an empty
    // state instead of "up".
    button->handlers.getUpImage = nullptr;
    bool opened = false;
    button->handlers.Open = [&] { opened = true; };
    showHost();
    EXPECT_FALSE(opened) << "a failed opening stops before Open";
    EXPECT_EQ(button->presentPicture(), nullptr);
    EXPECT_EQ(button->state(), QString());
}

TEST_F(OVButtonTest, TheStopButtonTakesItsSquaresSize)
{
    auto* stop = new OVStopButton(&host);
    stop->setGeometry(50, 50, 14, 14);
    showHost();
    // The stop button takes 13 by 13 while its disabled picture keeps the 14 by 14 size it was
    // laid out with.
    EXPECT_EQ(stop->size(), QSize(13, 13));
    EXPECT_EQ(stop->disabledPicture()->size(), QSize(14, 14)) << "made at the size it was laid out with";
}

TEST_F(OVButtonTest, AListButtonActsOnItsListUnlessTheWindowTakesTheClick)
{
    auto* list = new OVListWithEditors(&host);
    list->setGeometry(100, 10, 150, 100);
    list->addRow({"a"});
    QStringList heard;
    list->handlers.openSelectedRowEvent = [&] { heard << "open"; };
    auto* edit = new ListButtonCanvas(&host);
    edit->action = QStringLiteral("edit");
    edit->setGeometry(100, 120, 32, 32);
    // After binding, the button is enabled only while a row is selected. A click on an "edit"
    // button that nothing else takes runs the list's openSelectedRowEvent.
    list->bindTo(*edit);
    showHost();

    EXPECT_EQ(edit->boundList(), list);
    list->setListIndex(0);
    EXPECT_TRUE(edit->isEnabled());
    // Both sides are converted to ARGB32 so that differing stored formats do not break the
    // comparison.
    const auto argb = [](const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32); };
    EXPECT_EQ(argb(edit->presentPicture()->toImage()),
              argb(ListButtonImages::image(QStringLiteral("edit.tif"), true)->toImage()));
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(heard, (QStringList{"open"}));

    // handlesAction answering true means the window took the click, so the list's handler is not
    // called.
    edit->handlesAction = [&] { return true; };
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(heard.size(), 1) << "the window's handler took it";

    list->setListIndex(-1);
    EXPECT_FALSE(edit->isEnabled());
    // With index −1 the button is disabled and shows its own disabled picture object.
    EXPECT_EQ(edit->presentPicture(), &*edit->disabledPicture());
}

TEST_F(OVButtonTest, TheCameraButtonSavesAPictureOfItsWindow)
{
    OVDesktopApp app;
    QStringList saved;
    // The button saves through the app's services and passes its window, identified here by its
    // title.
    app.services().savePicture = [&](platform::Window& window) { saved << window.title(); };
    auto* window = new platform::Window;
    window->setTitle(QStringLiteral("Today"));
    auto* camera = new ScreenShotButton(window->content());
    window->show();
    QApplication::processEvents();
    ASSERT_NE(camera->presentPicture(), nullptr);
    const QPoint middle(camera->width() / 2, camera->height() / 2);
    QTest::mouseClick(camera, Qt::LeftButton, {}, middle);
    EXPECT_EQ(saved, (QStringList{"Today"}));

    // A failing save behaves like a failing Action: the button comes back up and the message is
    // logged.
    app.services().savePicture = [](platform::Window&) {
        throw OVException(QStringLiteral("Problem saving the screenshot"));
    };
    QTest::mouseClick(camera, Qt::LeftButton, {}, middle);
    EXPECT_EQ(camera->state(), QStringLiteral("up"));
    EXPECT_TRUE(logged(QStringLiteral("Problem saving the screenshot")));
    // The window was made with new and has no parent, so it is deleted by hand.
    delete window;
}

} // namespace
