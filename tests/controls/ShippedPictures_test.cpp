/*
 * Checks the pictures shipped in the resources folder: each picture the program asks for opens
 * from its images volume with the expected size and mask, file contents match their suffixes, the
 * radio bar pieces share one height, module volumes hand back cached pictures, and the picture
 * generator is byte-for-byte repeatable. A LoggedTest records log entries, so any lookup failure
 * shows up as a message.
 */
#include "PictureTestSupport.h"
#include "controls/ListButtonImages.h"
#include "controls/OVFrameworkImages.h"
#include "controls/OVImagesVolume.h"
#include "core/OVFolders.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <gtest/gtest.h>

using namespace picturetest;
using platform::FolderItem;

namespace {

// Volume folder under resources, path inside that volume, size in pixels, and whether the picture
// comes with a mask.
struct Expected {
    const char* volume;
    const char* path;
    QSize size;
    bool masked;
};

// Every picture the program asks for, with the size its layouts need.
const Expected kPictures[] = {
    {"Framework images", "Control Images/StopIconMasks.pict", {39, 13}, false},
    {"Framework images", "Control Images/iconcamera.tif", {16, 16}, true},
    {"Framework images", "Control Images/iconadd.tif", {16, 16}, true},
    {"Framework images", "Control Images/iconremove.tif", {16, 16}, true},
    {"Framework images", "Control Images/iconedit.tif", {16, 16}, true},
    {"Framework images", "Control Images/warning_prefs_masked.tif", {27, 23}, true},
    {"Framework images", "Template Images/search.gif", {14, 14}, false},
    {"Framework images", "Template Images/ov_logo.tif", {120, 45}, false},
    {"List Buttons.images", "add.tif", {32, 32}, false},
    {"List Buttons.images", "remove.tif", {32, 32}, false},
    {"List Buttons.images", "edit.tif", {32, 32}, false},
    {"List Buttons.images", "dragger.tif", {15, 23}, false},
    {"List Buttons.images", "left.tif", {1, 23}, false},
    {"List Buttons.images", "middle.tif", {1, 23}, false},
    {"Hourmark.images", "background.tif", {64, 256}, false},
    {"Hourmark.images", "list_selected.tif", {64, 24}, false},
    {"Hourmark.images", "list_unselected.tif", {64, 24}, false},
    {"Hourmark.images", "pull_tab_masked.tif", {48, 10}, true},
    {"Toolbar.images", "new_tag_masked.tif", {32, 32}, true},
    {"Toolbar.images", "all_off_masked.tif", {32, 32}, true},
    {"Toolbar.images", "interruption_masked.tif", {32, 32}, true},
    {"Toolbar.images", "recent_masked.tif", {32, 32}, true},
    {"Toolbar.images", "reports_masked.tif", {32, 32}, true},
    {"Toolbar.images", "preferences_masked.tif", {32, 32}, true},
    {"Toolbar.images", "help_masked.tif", {32, 32}, true},
    {"Toolbar.images", "goback_masked.bmp", {32, 32}, true},
    {"Toolbar.images", "goforward_masked.bmp", {32, 32}, true},
};

// Names the format found from the file's bytes, ignoring its suffix.
QString formatOf(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return QString::fromLatin1(reader.format());
}

} // namespace

TEST(ShippedPictures, EveryPictureTheProgramAsksForIsThereWithItsShape)
{
    LoggedTest log;
    const FolderItem resources = OVFolders::resourcesFolder();
    for (const Expected& e : kPictures) {
        OVImagesVolume volume(resources.child(QString::fromUtf8(e.volume)));
        ASSERT_TRUE(volume.isValid()) << e.volume;
        auto picture = volume.image(QString::fromUtf8(e.path), false);
        EXPECT_EQ(picture->size(), e.size) << e.path;
        EXPECT_EQ(picture->hasMask(), e.masked) << e.path;
        // A masked picture must have a transparent top left corner and more than a twelfth of its
        // pixels near opaque: for 32 by 32, that is more than 1024 / 12 = 85 pixels with a grey
        // below 40.
        if (e.masked) {
            // Shapes are cut out: the corner lets the background through, much of the rest not.
            EXPECT_EQ(maskGrey(*picture, 0, 0), 255) << e.path;
            int opaque = 0;
            for (int y = 0; y < e.size.height(); ++y)
                for (int x = 0; x < e.size.width(); ++x)
                    opaque += maskGrey(*picture, x, y) < 40;
            EXPECT_GT(opaque, e.size.width() * e.size.height() / 12) << e.path;
        }
    }
    // Any lookup that failed along the way would have left a message here.
    EXPECT_TRUE(log.recorder->messages.isEmpty())
        << qPrintable(log.recorder->messages.join(QLatin1Char('\n')));
}

TEST(ShippedPictures, FormatsFollowTheNamesWhereQtCanWriteThem)
{
    const QString root = OVFolders::resourcesFolder().path();
    QDirIterator files(root,
                       {QStringLiteral("*.tif"), QStringLiteral("*.tiff"), QStringLiteral("*.bmp"),
                        QStringLiteral("*.pict"), QStringLiteral("*.gif")},
                       QDir::Files, QDirIterator::Subdirectories);
    int count = 0;
    while (files.hasNext()) {
        const QString path = files.next();
        const QString suffix = QFileInfo(path).suffix();
        // Files ending in tif or tiff must hold TIFF and bmp files BMP; pict and gif files are
        // expected to hold PNG.
        const QString expected = suffix.startsWith(QLatin1String("tif")) ? QStringLiteral("tiff")
                                 : suffix == QLatin1String("bmp")        ? QStringLiteral("bmp")
                                                                         : QStringLiteral("png");
        EXPECT_EQ(formatOf(path), expected) << qPrintable(path);
        ++count;
    }
    // At least 40 such files are expected under resources, subfolders included.
    EXPECT_GE(count, 40);
}

TEST(ShippedPictures, RadioPiecesAre23HighWithTransparency)
{
    const FolderItem folder = OVFolders::resourcesFolder().child(QStringLiteral("RadioBar"));
    int count = 0;
    // Two looks times five pieces make the ten files counted below, each 23 pixels high and
    // masked.
    for (const char* look : {"normal", "hilite"}) {
        for (const char* piece : {"cap-left", "cap-right", "divider-left", "divider-right", "fill"}) {
            const QString name = QStringLiteral("%1-%2.tiff").arg(QLatin1String(look), QLatin1String(piece));
            const auto picture = platform::Picture::open(folder.child(name).path());
            ASSERT_TRUE(picture) << qPrintable(name);
            EXPECT_EQ(picture->height(), 23) << qPrintable(name);
            EXPECT_GE(picture->width(), 1) << qPrintable(name);
            EXPECT_TRUE(picture->hasMask()) << qPrintable(name);
            ++count;
        }
    }
    EXPECT_EQ(count, 10);
    // The caps are rounded: their outer corner is transparent.
    auto cap = platform::Picture::open(folder.child(QStringLiteral("normal-cap-left.tiff")).path());
    EXPECT_EQ(maskGrey(*cap, 0, 0), 255);
    // The left cap's outer corner is transparent, and a point inside it at (5, 11) is opaque.
    EXPECT_EQ(maskGrey(*cap, 5, 11), 0);
}

TEST(ShippedPictures, ModuleVolumesAreOpenedOnceAndCache)
{
    EXPECT_TRUE(OVFrameworkImages::volume().isValid());
    auto camera = OVFrameworkImages::image(QStringLiteral("Control Images/iconcamera.tif"));
    // Repeated lookups return the same shared picture, whether made through the module or straight
    // from its volume.
    EXPECT_EQ(OVFrameworkImages::image(QStringLiteral("Control Images/iconcamera.tif")), camera);
    // The module's lookups are served by the one volume object, from its cache.
    EXPECT_EQ(OVFrameworkImages::volume().image(QStringLiteral("Control Images/iconcamera.tif"), true),
              camera);
    auto add = ListButtonImages::image(QStringLiteral("add.tif"), true);
    EXPECT_EQ(ListButtonImages::vol().image(QStringLiteral("add.tif"), true), add);
    EXPECT_EQ(add->size(), QSize(32, 32));
    // Lookups ignore case in the file name: ADD.tif finds the picture cached for add.tif.
    EXPECT_EQ(ListButtonImages::image(QStringLiteral("ADD.tif"), true), add);
}

TEST(ShippedPictures, TheGeneratorDrawsTheSameFilesEveryTime)
{
    // The generator lives in the build folder named by HM_BUILD_DIR and takes its output folder as
    // its only argument.
    const QString generator = QStringLiteral(HM_BUILD_DIR "/app/hm_make_pictures");
    const QString first = testsupport::makeScratchFolder(QStringLiteral("pictures-1"));
    const QString second = testsupport::makeScratchFolder(QStringLiteral("pictures-2"));
    // Both runs must exit with 0 before their outputs are compared.
    for (const QString& folder : {first, second})
        ASSERT_EQ(QProcess::execute(generator, {folder}), 0);
    QDirIterator files(first, QDir::Files, QDirIterator::Subdirectories);
    int count = 0;
    while (files.hasNext()) {
        const QString path = files.next();
        // The twin is the same relative path under the second folder, found by replacing the first
        // folder's prefix.
        const QString twin = second + path.mid(first.size());
        EXPECT_EQ(testsupport::readFile(path), testsupport::readFile(twin)) << qPrintable(path);
        ++count;
    }
    // The generator writes 42 files.
    EXPECT_EQ(count, 42);
}
