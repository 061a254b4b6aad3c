/*
 * Fills one host window with the kit's controls: a list with its add, remove and edit buttons, a
 * calendar, stop and screenshot buttons, a grip, a three-segment radio bar, a link, an icon and a
 * caption. The test selects a list row, disables the edit button and clicks the second radio
 * segment. It then takes a picture of the window, from the X server under xcb and from the
 * widgets' own rendering otherwise, and saves it to the HM_GALLERY_SHOT path when that is set.
 * Sampled pixels are compared with colours worked out from the controls' own pictures over the
 * 0xECECEC background, within 3 per channel.
 */
#include "ControlsTestSupport.h"
#include "controls/IconCanvas.h"
#include "controls/ListButtonCanvas.h"
#include "controls/ListDragger.h"
#include "controls/OVListWithEditors.h"
#include "controls/OVRadioBar.h"
#include "controls/OVRadioBarButton.h"
#include "controls/OVStopButton.h"
#include "controls/ScreenShotButton.h"
#include "controls/URLCanvas.h"
#include "controls/calCanvasClass.h"
#include "controls/listButtonBevel.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

// A window that shows each of the kit's controls at once, looked at as the user sees it.
// Run offscreen (ctest) it reads the window's own picture; run under a real X server
// (QT_QPA_PLATFORM=xcb, for example inside xvfb-run) it reads the screen itself. With
// HM_GALLERY_SHOT set, the picture is also saved to that file:
//   HM_GALLERY_SHOT=/tmp/controls.png xvfb-run -a env QT_QPA_PLATFORM=xcb
//       build/tests/test_controls --gtest_filter='GalleryTest.*'
// (one command line).
namespace {

// Every control is created with the host as its Qt parent, so the raw pointers below need no
// delete. The destructor only calls clearHost.
class GalleryTest : public ::testing::Test, public controlstest::ControlsFixture {
protected:
    GalleryTest()
    {
        host.setWindowTitle(QStringLiteral("Controls"));
        host.resize(460, 300);
        host.setAutoFillBackground(true);
        host.setPalette(QPalette(QColor(0xEC, 0xEC, 0xEC)));

        list = new OVListWithEditors(&host);
        list->setGeometry(10, 10, 180, 150);
        list->AlternateRowColors = true;
        for (const char* row : {"Email", "Meetings", "Planning", "Interruption"})
            list->addRow({QString::fromLatin1(row)});
        // The add button is only moved, so it keeps whatever size it gives itself.
        add = new listButtonBevel(&host);
        add->actionType = QStringLiteral("add");
        add->move(10, 164);
        remove = new ListButtonCanvas(&host);
        remove->action = QStringLiteral("remove");
        remove->setGeometry(34, 164, 32, 32);
        edit = new ListButtonCanvas(&host);
        edit->action = QStringLiteral("edit");
        edit->setGeometry(70, 164, 32, 32);
        // The list binds its three buttons to itself through its Bind handler.
        list->editorHandlers.Bind = [this] {
            list->bindTo(*add);
            list->bindTo(*remove);
            list->bindTo(*edit);
        };

        calendar = new calCanvasClass(&host);
        calendar->setGeometry(200, 10, 155, 175);
        calendar->theDate = QDateTime(QDate(2009, 2, 10), QTime(9, 0));

        stop = new OVStopButton(&host);
        stop->move(370, 10);
        camera = new ScreenShotButton(&host);
        camera->move(370, 40);
        grip = new ListDragger(&host);
        grip->setObjectName(QStringLiteral("GalleryGrip"));
        grip->setGeometry(10, 200, 180, 23);
        grip->handlers.Bind = [this] { grip->bindTo(list); };

        radio = new OVRadioBar(&host);
        radio->setObjectName(QStringLiteral("GalleryRadio"));
        radio->captions = QStringLiteral("Day,Week,Month");
        radio->move(200, 200);

        link = new URLCanvas(&host);
        link->setGeometry(200, 240, 200, 20);
        link->setUrlLabel(QStringLiteral("hourmark.invalid"));
        icon = new IconCanvas(&host);
        icon->setGeometry(400, 10, 48, 48);
        auto* caption = new QLabel(QStringLiteral("Hourmark controls"), &host);
        caption->move(10, 270);
    }
    ~GalleryTest() override { clearHost(); }

    QImage lookAtTheWindow()
    {
        QImage picture;
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            // What the X server shows, not what the widgets think they drew.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
            // After exposure, the extra 200 ms give the server time to draw the window before it
            // is grabbed.
            QTest::qWait(200);
            picture = host.screen()->grabWindow(host.winId()).toImage();
        } else {
            picture = host.grab().toImage();
        }
        if (const QString path = qEnvironmentVariable("HM_GALLERY_SHOT"); !path.isEmpty())
            picture.save(path);
        // The conversion comes after saving, so the saved file keeps the format of the grab.
        return picture.convertToFormat(QImage::Format_RGB32);
    }

    // What a picture looks like over the window's background.
    static QColor overBackground(const platform::Picture& picture, const QPoint& at)
    {
        // The canvas is the picture's size and filled with the host's background, so transparent
        // parts of the picture come out as they would on the window.
        QImage canvas(picture.size(), QImage::Format_RGB32);
        canvas.fill(QColor(0xEC, 0xEC, 0xEC));
        QPainter g(&canvas);
        picture.drawOn(g, 0, 0);
        g.end();
        return QColor(canvas.pixel(at));
    }

    // A difference of up to 3 per channel is accepted, which allows for rounding in the blends
    // computed here.
    static bool near(const QColor& a, const QColor& b)
    {
        return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
               std::abs(a.blue() - b.blue()) <= 3;
    }

    OVListWithEditors* list = nullptr;
    listButtonBevel* add = nullptr;
    ListButtonCanvas* remove = nullptr;
    ListButtonCanvas* edit = nullptr;
    calCanvasClass* calendar = nullptr;
    OVStopButton* stop = nullptr;
    ScreenShotButton* camera = nullptr;
    ListDragger* grip = nullptr;
    OVRadioBar* radio = nullptr;
    URLCanvas* link = nullptr;
    IconCanvas* icon = nullptr;
};

// What a segment of the radio bar looks like at a point over the window's background.
QColor segmentOverBackground(OVRadioBarButton& segment, const QPoint& at)
{
    // The mask's grey level weights the blend. At 0 the segment's own colour shows, and at 255
    // only the background. For example, with mask 128 a red of 0 gives (0·127 + 236·128) / 255 =
    // 118.
    const QColor colour(segment.Picture()->colour().pixel(at));
    const int mask = qGray(segment.Mask()->colour().pixel(at));
    const auto mix = [&](int c, int background) { return (c * (255 - mask) + background * mask) / 255; };
    return QColor(mix(colour.red(), 0xEC), mix(colour.green(), 0xEC), mix(colour.blue(), 0xEC));
}

TEST_F(GalleryTest, EachControlShowsAsTheUserSeesIt)
{
    showHost();
    list->setListIndex(1);
    list->setRowSelected(3, false);
    edit->setEnabled(false);
    // The click lands 5 pixels into the second segment. The assert stops the test unless that
    // segment became the value, because every radio check below assumes segment 1 is selected.
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(radio->segment(0).width() + 5, 5));
    ASSERT_EQ(radio->value(), 1);
    const QImage shown = lookAtTheWindow();

    // The selected segment shows its highlighted fill, the others their normal one.
    const int firstWidth = radio->segment(0).width();
    // The point (3,20) is in segment 1's own coordinates. It is shifted by the first segment's
    // width to find it within the bar.
    const QPoint selectedFill(3, 20);
    const QColor selectedShown(shown.pixel(radio->pos() + QPoint(firstWidth, 0) + selectedFill));
    const QColor normalShown(shown.pixel(radio->pos() + QPoint(firstWidth - 3, 20)));
    EXPECT_TRUE(near(selectedShown, segmentOverBackground(radio->segment(1), selectedFill)))
        << qPrintable(selectedShown.name());
    // The sample point is 3 pixels left of the first segment's right edge, given in segment 0's
    // own coordinates.
    EXPECT_TRUE(near(normalShown, segmentOverBackground(radio->segment(0), QPoint(firstWidth - 3, 20))))
        << qPrintable(normalShown.name());
    EXPECT_FALSE(near(selectedShown, normalShown));

    // The disabled button shows its disabled picture, the enabled one its up picture.
    const QPoint middle(remove->width() / 2, remove->height() / 2);
    const QColor disabledShown(shown.pixel(edit->pos() + middle));
    const QColor enabledShown(shown.pixel(remove->pos() + middle));
    EXPECT_TRUE(near(disabledShown, overBackground(*edit->disabledPicture(), middle)))
        << qPrintable(disabledShown.name());
    EXPECT_TRUE(near(enabledShown, overBackground(*remove->presentPicture(), middle)))
        << qPrintable(enabledShown.name());
    EXPECT_FALSE(near(disabledShown, enabledShown)) << "the disabled look differs from the enabled one";

    // The calendar's selected day and the list's alternate row.
    const QPoint day = calendar->pos() + calendar->cellOrigin(24) + QPoint(calendar->cellSize() / 2, 1);
    EXPECT_EQ(QColor(shown.pixel(day)), calCanvasClass::highlightColor());
    // Rows are sampled 4 pixels inside their right edge at their vertical middle, mapped from the
    // viewport to the host. Row 2 is expected to be white and row 3 the alternate colour.
    const QRect row2 = list->visualItemRect(list->topLevelItem(2));
    const QPoint rowPoint = list->viewport()->mapTo(&host, QPoint(row2.right() - 4, row2.center().y()));
    EXPECT_EQ(QColor(shown.pixel(rowPoint)).name(), QColor(0xFF, 0xFF, 0xFF).name()) << "an even row";
    const QRect row3 = list->visualItemRect(list->topLevelItem(3));
    const QPoint oddPoint = list->viewport()->mapTo(&host, QPoint(row3.right() - 4, row3.center().y()));
    EXPECT_EQ(QColor(shown.pixel(oddPoint)), OVList::alternateRowColor());

    EXPECT_EQ(stop->size(), QSize(13, 13));
    EXPECT_TRUE(camera->presentPicture() != nullptr);
    EXPECT_TRUE(grip->isOpen());
}

} // namespace
