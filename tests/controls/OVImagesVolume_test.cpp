/*
 * Checks the picture volume against a scratch folder. A masked strip splits into its left half as
 * picture and its right half as mask. A "mask" or "_mask" file beside a picture is used when
 * present, and cached lookups hand out one object per path whatever its case. Missing or
 * unreadable paths, or paths with ".", ".." or empty components, give the 16 by 16 placeholder
 * with one level 1 entry. An unopenable volume logs once at level 4 and answers the placeholder to
 * every lookup.
 */
#include "PictureTestSupport.h"
#include "controls/OVImagesVolume.h"

#include <QUrl>
#include <gtest/gtest.h>

using namespace picturetest;
using platform::FolderItem;

namespace {

// A volume folder with the shapes the lookups meet: a masked strip, a picture with both
// kinds of mask file, one with the underscore kind only, one with none.
class VolumeTest : public ::testing::Test, public LoggedTest {
protected:
    void SetUp() override
    {
        root = testsupport::makeScratchFolder(QStringLiteral("volume"));
        // 40 by 20: the left 20 columns are the red picture and the right 20 its mask.
        QImage strip = solid(40, 20, Qt::red);
        {
            QPainter g(&strip);
            g.fillRect(QRect(20, 0, 20, 20), Qt::white); // mask: transparent...
            g.fillRect(QRect(20, 0, 10, 20), Qt::black); // ...but its left half opaque
        }
        writePicture(path("Control Images/warning_prefs_masked.tif"), strip);
        writePicture(path("Control Images/iconadd.tif"), solid(8, 8, Qt::blue));
        writePicture(path("Control Images/iconaddmask.tif"), leftHalfBlack(8, 8));
        // iconadd has both mask files with different contents, so which one is used shows in its
        // right half.
        writePicture(path("Control Images/iconadd_mask.tif"), solid(8, 8, Qt::white));
        writePicture(path("Control Images/iconedit.tif"), solid(8, 8, Qt::green));
        writePicture(path("Control Images/iconedit_mask.tif"), leftHalfBlack(8, 8));
        writePicture(path("Control Images/iconremove.tif"), solid(8, 8, Qt::yellow));
        // PNG bytes stored under a ".pict" name, to check that the content decides how the file is
        // read.
        writePicture(path("Control Images/StopIconMasks.pict"), solid(39, 13, Qt::black), "png");
    }

    QString path(const QString& inside) const { return root + QLatin1Char('/') + inside; }
    static QImage leftHalfBlack(int width, int height)
    {
        QImage image = solid(width, height, Qt::white);
        QPainter g(&image);
        g.fillRect(QRect(0, 0, width / 2, height), Qt::black);
        return image;
    }
    // Log entries name the volume as an encoded file URL with a trailing slash, so the expected
    // text is built the same way.
    QString url() const { return QUrl::fromLocalFile(root).toString(QUrl::FullyEncoded) + QLatin1Char('/'); }

    QString root;
};

} // namespace

TEST_F(VolumeTest, MaskedStripGivesItsLeftHalfWithTheRightHalfAsMask)
{
    OVImagesVolume volume{FolderItem(root)};
    auto picture = volume.image(QStringLiteral("Control Images/warning_prefs_masked.tif"), true);
    ASSERT_EQ(picture->size(), QSize(20, 20));
    // Column 3 maps to mask column 23, in the black part, so red shows. Column 15 maps to 35, in
    // the white part, so the white background shows.
    EXPECT_EQ(shownOverWhite(*picture, 3, 10), 0xff0000u);
    EXPECT_EQ(shownOverWhite(*picture, 15, 10), 0xffffffu);
    EXPECT_TRUE(recorder->messages.isEmpty()) << qPrintable(recorder->messages.join(QLatin1Char('\n')));
}

TEST_F(VolumeTest, MaskFilesTakeTheirTurnsAndAreOptional)
{
    OVImagesVolume volume{FolderItem(root)};
    // Both kinds present: "mask" wins, so the left half shows and the right half does not.
    auto add = volume.image(QStringLiteral("Control Images/iconadd.tif"), true);
    // In an 8-wide picture column 6 is in the right half, which the "mask" file leaves white.
    EXPECT_EQ(shownOverWhite(*add, 1, 1), 0x0000ffu);
    EXPECT_EQ(shownOverWhite(*add, 6, 1), 0xffffffu);
    // iconedit has only the "_mask" file, and it is the one applied.
    auto edit = volume.image(QStringLiteral("Control Images/iconedit.tif"), true);
    EXPECT_EQ(shownOverWhite(*edit, 1, 1), 0x00ff00u);
    EXPECT_EQ(shownOverWhite(*edit, 6, 1), 0xffffffu);
    auto remove = volume.image(QStringLiteral("Control Images/iconremove.tif"), true);
    // With no mask file the picture has no mask, so every pixel shows.
    EXPECT_FALSE(remove->hasMask());
    EXPECT_EQ(shownOverWhite(*remove, 6, 1), 0xffff00u);
    // A ".pict" holding PNG bytes is read by its content.
    EXPECT_EQ(volume.image(QStringLiteral("Control Images/StopIconMasks.pict"), true)->size(), QSize(39, 13));
}

TEST_F(VolumeTest, CacheHandsOutOneObjectPerPathWithoutRegardToCase)
{
    OVImagesVolume volume{FolderItem(root)};
    const QString name = QStringLiteral("Control Images/iconadd.tif");
    auto first = volume.image(name, true);
    EXPECT_EQ(volume.image(name, true), first);
    EXPECT_EQ(volume.image(QStringLiteral("control images/ICONADD.TIF"), true), first);

    // An uncached lookup makes a new object each time.
    auto fresh = volume.image(QStringLiteral("Control Images/iconremove.tif"), false);
    auto again = volume.image(QStringLiteral("Control Images/iconremove.tif"), false);
    EXPECT_NE(fresh, again);
    auto cached = volume.image(QStringLiteral("Control Images/iconremove.tif"), true);
    EXPECT_NE(cached, fresh) << "an uncached lookup left nothing in the cache";
}

TEST_F(VolumeTest, MissingAndUnreadablePathsGiveThePlaceholderAndADebugEntry)
{
    OVImagesVolume volume{FolderItem(root)};
    testsupport::writeFile(path("Control Images/empty.tif"), {});
    testsupport::writeFile(path("Control Images/words.gif"), "GIF? no.");
    writePicture(path("Other/secret.tif"), solid(4, 4, Qt::red));
    // A misspelt folder gives the 16 by 16 placeholder. The same object must come back for every
    // failure below.
    auto placeholder = volume.image(QStringLiteral("Contrl Images/iconadd.tif"), true);
    EXPECT_EQ(placeholder->size(), QSize(16, 16));

    const struct {
        const char* path;
        QString entry;
    } cases[] = {
        {"Contrl Images/iconadd.tif", "Couldn't find Contrl Images of Contrl Images/iconadd.tif in " + url()},
        {"Control Images/nothing.tif", "Couldn't find nothing.tif of Control Images/nothing.tif in " + url()},
        {"Control Images", "File Control Images in " + url() + " isn't a picture."},
        {"Control Images/empty.tif", "File Control Images/empty.tif in " + url() + " isn't a picture."},
        {"Control Images/words.gif", "File Control Images/words.gif in " + url() + " isn't a picture."},
        {"Control Images/../Other/secret.tif",
         "Couldn't find .. of Control Images/../Other/secret.tif in " + url()},
        {"./Control Images/iconadd.tif", "Couldn't find . of ./Control Images/iconadd.tif in " + url()},
        {"Control Images//iconadd.tif", "Couldn't find  of Control Images//iconadd.tif in " + url()},
        {"", "Couldn't find  of  in " + url()},
    };
    for (const auto& c : cases) {
        recorder->messages.clear();
        recorder->levels.clear();
        EXPECT_EQ(volume.image(QString::fromUtf8(c.path), true), placeholder) << c.path;
        EXPECT_EQ(recorder->messages, QStringList{c.entry}) << c.path;
        EXPECT_EQ(recorder->levels, QList<int>{1}) << c.path;
    }
}

TEST_F(VolumeTest, FailedPathIsTriedAgainOnceTheFileIsThere)
{
    OVImagesVolume volume{FolderItem(root)};
    // A failed lookup is not remembered: once the file exists, the next lookup reads it.
    auto before = volume.image(QStringLiteral("Control Images/late.tif"), true);
    EXPECT_EQ(before->size(), QSize(16, 16));
    writePicture(path("Control Images/late.tif"), solid(5, 7, Qt::red));
    EXPECT_EQ(volume.image(QStringLiteral("Control Images/late.tif"), true)->size(), QSize(5, 7));
}

TEST_F(VolumeTest, AnUnopenableVolumeLogsOnceAndAnswersThePlaceholder)
{
    testsupport::writeFile(path("plain file.images"), "not a folder");
    // No folder at all, a folder that is absent, and a plain file each make the volume invalid.
    const std::optional<FolderItem> volumes[] = {std::nullopt, FolderItem(path("absent")),
                                                 FolderItem(path("plain file.images"))};
    for (const auto& file : volumes) {
        recorder->messages.clear();
        recorder->levels.clear();
        OVImagesVolume volume(file);
        EXPECT_FALSE(volume.isValid());
        EXPECT_EQ(recorder->messages, QStringList{OVImagesVolume::kCannotLocatePictures()});
        EXPECT_EQ(recorder->levels, QList<int>{4});
        auto placeholder = volume.image(QStringLiteral("Control Images/iconadd.tif"), true);
        EXPECT_EQ(volume.image(QStringLiteral("anything"), false), placeholder);
        EXPECT_EQ(placeholder->size(), QSize(16, 16));
        // Only the entry made when the volume was opened remains.
        EXPECT_EQ(recorder->messages.size(), 1) << "lookups on an invalid volume log nothing";
    }
}

TEST_F(VolumeTest, PlaceholderShowsAQuestionMark)
{
    OVImagesVolume volume{std::nullopt};
    auto placeholder = volume.image(QStringLiteral("x"), true);
    // Counts pixels darker than mid-grey over white. More than 3 and fewer than half shows a drawn
    // mark, neither blank nor filled.
    int dark = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            dark += qGray(shownOverWhite(*placeholder, x, y)) < 128;
    EXPECT_GT(dark, 3);
    EXPECT_LT(dark, 16 * 16 / 2);
}
