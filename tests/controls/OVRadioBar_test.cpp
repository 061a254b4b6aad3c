/*
 * Checks the segmented radio bar: segments built from captions or icons and sized by the caption's
 * width, selected by clicks and stored as a display preference under the bar's valueKey, and drawn
 * from the piece pictures in the RadioBar resources folder. The fixture fills in captions from the
 * Open handler and records each Changed with its user flag and value, so the order of opening,
 * selecting and storing can be checked as text. Subclasses that read pieces from a scratch folder
 * let one test run with a missing piece and an unreadable one.
 */
#include "PictureTestSupport.h"
#include "controls/OVRadioBar.h"
#include "controls/OVRadioBarButton.h"
#include "core/OVFolders.h"
#include "platform/FontNames.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <gtest/gtest.h>
#include <limits>

using namespace picturetest;

namespace {

// A caption's segment is its text advance in the SmallSystem font plus 20 pixels; the caption
// itself starts at x 10.
int captionWidth(const QString& caption)
{
    return QFontMetrics(platform::FontNames::font(QStringLiteral("SmallSystem"))).horizontalAdvance(caption) +
           20;
}

// Reads a pixel straight from a shipped piece, for comparison with what the bar paints.
QRgb piecePixel(const char* name, int x, int y)
{
    const auto piece = platform::Picture::open(OVFolders::resourcesFolder()
                                                   .child(QStringLiteral("RadioBar"))
                                                   .child(QString::fromLatin1(name))
                                                   .path());
    return piece->colour().pixel(x, y);
}

// In these masks, 255 marks transparent and 0 marks opaque.
int grey(const platform::Picture& mask, int x, int y)
{
    return qGray(mask.colour().pixel(x, y));
}

// Segments that read their pieces from a folder of the test's choosing.
class FolderButton final : public OVRadioBarButton {
public:
    // Keeps the folder so picfolder can point every lookup of pieces there.
    FolderButton(const QString& caption, int position, QString folder)
        : OVRadioBarButton(caption, position), m_folder(std::move(folder))
    {
    }

protected:
    platform::FolderItem picfolder() override { return platform::FolderItem(m_folder); }

private:
    QString m_folder;
};

class FolderBar final : public OVRadioBar {
public:
    explicit FolderBar(QString folder, QWidget* parent) : OVRadioBar(parent), m_folder(std::move(folder)) {}

protected:
    // Overriding the factory makes every segment of the bar a FolderButton that reads the test's
    // folder.
    std::unique_ptr<OVRadioBarButton> makeButton(const QString& caption, int position) override
    {
        return std::make_unique<FolderButton>(caption, position, m_folder);
    }

private:
    QString m_folder;
};

class RadioBarTest : public ::testing::Test {
protected:
    RadioBarTest()
    {
        // Each fixture's bar gets its own name, ReportMode1, ReportMode2 and so on; the tests
        // expect a fresh bar to find nothing stored under its valueKey.
        bar.setObjectName(QStringLiteral("ReportMode%1").arg(++counter));
        bar.setGeometry(177, 8, 89, 22);
        // Captions are set only when Open runs, so segments exist only after the window is shown.
        bar.handlers.Open = [this] {
            events << QStringLiteral("Open");
            bar.captions = QStringLiteral("Edit,View");
        };
        bar.handlers.Changed = [this](bool user) {
            events << QStringLiteral("Changed %1 %2").arg(user ? "true" : "false").arg(bar.value());
        };
    }
    static inline int counter = 0;
    ControlWindow window;
    OVRadioBar bar{&window.window};
    QStringList events;
};

} // namespace

// Opening selects the first segment and reports it as a change not made by the user, but writes
// nothing to the preferences.
TEST_F(RadioBarTest, CaptionsMakeSegmentsAndOpeningSelectsTheFirstWithoutStoring)
{
    window.show();
    ASSERT_EQ(bar.segmentCount(), 2);
    EXPECT_EQ(bar.segment(0).position(), OVRadioBarButton::kFirst);
    EXPECT_EQ(bar.segment(1).position(), OVRadioBarButton::kLast);
    EXPECT_EQ(bar.segment(0).width(), captionWidth(QStringLiteral("Edit")));
    EXPECT_EQ(bar.segment(1).width(), captionWidth(QStringLiteral("View")));
    EXPECT_EQ(bar.width(), bar.segment(0).width() + bar.segment(1).width());
    EXPECT_EQ(bar.geometry().topLeft(), QPoint(177, 8));
    EXPECT_EQ(bar.height(), 22);
    EXPECT_EQ(events, (QStringList{QStringLiteral("Open"), QStringLiteral("Changed false 0")}));
    EXPECT_EQ(bar.segment(0).state(), OVRadioBarButton::kSelected);
    EXPECT_FALSE(stored(bar.valueKey()).isValid());
}

TEST_F(RadioBarTest, ClickSelectsTheSegmentUnderThePointerAndStoresIt)
{
    window.show();
    events.clear();
    const int second = bar.segment(0).width();
    // Pressing at x equal to the first segment's width lands in the second segment's first column,
    // while one pixel left of that is still the first. Pressing the selected segment again reports
    // another change.
    press(bar, QPoint(second, 20));
    EXPECT_EQ(bar.value(), 1);
    EXPECT_EQ(stored(bar.valueKey()).toInt(), 1);
    press(bar, QPoint(second - 1, 1));
    press(bar, QPoint(0, 5));
    press(bar, QPoint(0, 5));
    EXPECT_EQ(events, (QStringList{QStringLiteral("Changed true 1"), QStringLiteral("Changed true 0"),
                                   QStringLiteral("Changed true 0"), QStringLiteral("Changed true 0")}));
    // Clearing the stored value first shows that the following setValue is what writes it.
    store(bar.valueKey(), QVariant());
    bar.setValue(false, 1);
    EXPECT_EQ(stored(bar.valueKey()).toInt(), 1) << "after opening, code assignments are stored too";
    EXPECT_EQ(events.last(), QStringLiteral("Changed false 1"));
}

// Stored text is read as an integer: unreadable text gives 0, a negative or too-large number
// selects no segment, and a value beyond 32 bits is clamped to the largest qint32.
TEST_F(RadioBarTest, StoredValuesAreRestoredAndDamagedOnesSelectNothingOrTheFirst)
{
    const struct {
        QVariant stored;
        qint32 value;
    } cases[] = {
        {QStringLiteral("1"), 1},
        {QStringLiteral("5"), 5},
        {QStringLiteral("abc"), 0},
        {QStringLiteral("-5"), -5},
        {QStringLiteral("99999999999"), std::numeric_limits<qint32>::max()},
        {QStringLiteral("NULL"), 0},
    };
    for (const auto& c : cases) {
        ControlWindow other;
        OVRadioBar restored(&other.window);
        restored.setObjectName(QStringLiteral("Restored"));
        restored.captions = QStringLiteral("Edit,View");
        // The value is stored before the window is shown, so opening reads it instead of selecting
        // the first segment.
        store(restored.valueKey(), c.stored);
        other.show();
        EXPECT_EQ(restored.value(), c.value) << qPrintable(c.stored.toString());
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(restored.segment(i).state() == OVRadioBarButton::kSelected, i == c.value)
                << qPrintable(c.stored.toString());
        }
        // Whatever was stored, the next click selects normally.
        press(restored, QPoint(restored.width() - 2, 5));
        EXPECT_EQ(restored.value(), 1);
        EXPECT_EQ(stored(restored.valueKey()).toInt(), 1);
    }
}

TEST_F(RadioBarTest, SelectedSegmentShowsTheHighlightedPiecesAndTheOtherTheNormal)
{
    window.show();
    // Clicking near the right edge selects the second segment, so the first is drawn normal and
    // the second highlighted.
    press(bar, QPoint(bar.width() - 2, 5));
    const QImage image = shown(bar);
    const int first = bar.segment(0).width();
    // Fill columns next to the dividers, below the caption's reach.
    EXPECT_EQ(image.pixel(first - 3, 20), piecePixel("normal-fill.tiff", 0, 20));
    EXPECT_EQ(image.pixel(first + 3, 20), piecePixel("hilite-fill.tiff", 0, 20));
    EXPECT_EQ(image.pixel(0, 11), piecePixel("normal-cap-left.tiff", 0, 11));
    EXPECT_NE(piecePixel("normal-fill.tiff", 0, 20), piecePixel("hilite-fill.tiff", 0, 20));

    // The caption is drawn in black from x 10 of its segment.
    int dark = 0;
    for (int y = 0; y < 22; ++y)
        for (int x = 10; x < first - 10; ++x)
            dark += qGray(image.pixel(x, y)) < 60;
    EXPECT_GT(dark, 5);
}

TEST_F(RadioBarTest, LastSegmentClearsItsCapAreaSoTheCapsCornerIsTransparent)
{
    window.show();
    auto& last = bar.segment(1);
    const auto mask = last.Mask();
    const int w = last.width();
    // The last segment's top right corner is transparent and the middle of its body opaque.
    EXPECT_EQ(grey(*mask, w - 1, 0), 255) << "the rounded corner";
    EXPECT_EQ(grey(*mask, w / 2, 11), 0) << "the body";
    auto& first = bar.segment(0);
    EXPECT_EQ(grey(*first.Mask(), 0, 0), 255);
    EXPECT_EQ(grey(*first.Mask(), first.width() - 1, 0), 0) << "a first segment ends in a divider, not a cap";
}

TEST_F(RadioBarTest, PictureSegmentsShowABlackSilhouetteAndNullPicturesAreSkipped)
{
    // A 16 by 16 all-black icon, so its silhouette shows black in the bar.
    auto icon = std::make_shared<platform::Picture>(16, 16);
    icon->graphics()->fillRect(icon->rect(), Qt::black);
    bar.handlers.Open = [&] {
        bar.captions = QStringLiteral("ignored,too");
        // Icons replace captions entirely and null entries make no segment, so three entries give
        // one segment of 16 + 20 = 36 pixels.
        bar.icons = {nullptr, icon, nullptr};
    };
    window.show();
    ASSERT_EQ(bar.segmentCount(), 1);
    EXPECT_EQ(bar.segment(0).width(), 36);
    EXPECT_EQ(bar.segment(0).position(), OVRadioBarButton::kFirst);
    const QImage image = shown(bar);
    // The icon is drawn from x 10 and y (22 - 16) / 2 = 3, so (10, 3) and (25, 18) are its
    // corners, and x 9 and x 26 lie just outside it.
    EXPECT_EQ(image.pixel(10, 3) & 0xffffff, 0u);
    EXPECT_EQ(image.pixel(25, 18) & 0xffffff, 0u);
    EXPECT_NE(image.pixel(9, 10) & 0xffffff, 0u);
    EXPECT_NE(image.pixel(26, 10) & 0xffffff, 0u);
}

TEST_F(RadioBarTest, MissingPiecesAreLoggedAndTheSegmentStillTakesItsPlace)
{
    LoggedTest log;
    const QString folder = testsupport::makeScratchFolder(QStringLiteral("radio-pieces"));
    const QDir shipped(OVFolders::resourcesFolder().child(QStringLiteral("RadioBar")).path());
    // Copies every shipped piece except normal-fill, so segments in the normal look have no fill
    // picture.
    for (const QString& name : shipped.entryList(QDir::Files)) {
        if (name != QLatin1String("normal-fill.tiff"))
            QFile::copy(shipped.filePath(name), folder + QLatin1Char('/') + name);
    }
    // The highlighted look's fill gets a file that is not a readable picture.
    testsupport::writeFile(folder + QStringLiteral("/hilite-fill.tiff"), "II*\0broken");
    FolderBar partial(folder, &window.window);
    partial.setObjectName(QStringLiteral("Partial"));
    partial.captions = QStringLiteral("A,B,C");
    window.show();

    log.recorder->messages.clear();
    // Composing a normal segment logs the missing file and then the segment's own trouble message,
    // in that order, yet still returns a picture.
    ASSERT_TRUE(partial.segment(1).Picture());
    const QString missing = QStringLiteral("Missing image ") + folder + QStringLiteral("/normal-fill.tiff");
    EXPECT_EQ(log.recorder->messages,
              (QStringList{missing, QStringLiteral("OVRadioBarButton.Picture trouble getting pic")}));
    log.recorder->messages.clear();
    partial.segment(1).Mask();
    // The missing piece is not remembered, so composing the mask looks it up and logs it again.
    EXPECT_EQ(log.recorder->messages.count(missing), 1) << "looked up again on every composition";

    // The selected segment's fill is unreadable: its background is transparent but the
    // segment keeps its width and its clicks.
    const int left = partial.segment(0).width();
    press(partial, QPoint(left + 1, 5));
    EXPECT_EQ(partial.value(), 1);
    EXPECT_GT(partial.segment(1).width(), 20);
}

TEST_F(RadioBarTest, AClickBeforeAnyPaintSelectsNothingAndCenteringUsesTheWindow)
{
    // This bar has no window and is never painted, so a click finds no segment to select: the
    // event is accepted but Changed never fires.
    OVRadioBar hidden;
    hidden.captions = QStringLiteral("Edit,View");
    int changes = 0;
    hidden.handlers.Changed = [&](bool) { ++changes; };
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&hidden, &click);
    EXPECT_TRUE(click.isAccepted());
    EXPECT_EQ(changes, 0);

    window.show();
    bar.centerInWindow();
    // Centering uses the window's width of 600, the ControlWindow default, so x is (600 -
    // totalWidth) / 2.
    EXPECT_EQ(bar.x(), (600 - bar.totalWidth()) / 2);
}
