/*
 * Loads pictures from a folder volume by slash-separated path. setVolume marks the volume valid
 * only for an existing folder and otherwise logs an error. image looks up the case-folded path in
 * the cache, walks the path one part at a time, builds the picture together with any mask, and
 * caches it on request. A failure is logged as a debug entry and answers a shared question-mark
 * picture, so callers never get null.
 */
#include "controls/OVImagesVolume.h"

#include "core/OVException.h"
#include "core/OVFolderItemExtensions.h"
#include "core/OVLog.h"
#include "platform/LocalizedText.h"

#include <QUrl>

using platform::FolderItem;
using platform::Picture;
using platform::PicturePtr;

namespace {

const QString kLocation = QStringLiteral("OVImagesVolume.volume=");

// The child of that name, matched exactly or else without regard to case (the program's
// paths were written for a file system that ignores case). Empty, "." and ".." name
// nothing: a path must never climb out of its volume.
std::optional<FolderItem> findChild(const FolderItem& folder, const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return std::nullopt;
    if (!folder.isFolder())
        return std::nullopt;
    // Trying the exact name first avoids listing the folder in the usual case.
    const FolderItem exact = folder.child(name);
    if (exact.exists())
        return exact;
    for (const FolderItem& item : folder.items()) {
        if (item.name().compare(name, Qt::CaseInsensitive) == 0)
            return item;
    }
    return std::nullopt;
}

} // namespace

OVImagesVolume::OVImagesVolume(const std::optional<FolderItem>& file)
{
    setVolume(file);
}

OVImagesVolume::~OVImagesVolume() = default;

QString OVImagesVolume::kCannotLocatePictures()
{
    return platform::localized(
        "OVImagesVolume.kCannotLocatePictures",
        "I am not able to locate some pictures. The program file may be corrupted. You may be able to "
        "fix this by re-downloading this program.");
}

void OVImagesVolume::setVolume(const std::optional<FolderItem>& file)
{
    // Cleared first so a volume that fails keeps answering the missing picture.
    myValid = false;
    myFile = file;
    try {
        // Volumes ship as folders; a plain file would be a single-file container, which
        // this program cannot open.
        if (!file || !file->exists() || !file->isFolder()) {
            OVException problem(kCannotLocatePictures());
            problem.setLevel(OVLogLevel::Error);
            problem.setSuppressDebugInfo(true);
            throw problem;
        }
        myValid = true;
    } catch (...) {
        // Logged rather than raised, so construction always completes and a static volume still
        // exists.
        OVLog::process(std::current_exception(), kLocation, false);
    }
}

PicturePtr OVImagesVolume::image(const QString& path, bool useCache)
{
    if (!myValid)
        return missingPicture();
    // Folding case lets paths that differ only in case share one cache entry, matching the
    // case-blind lookup in findChild.
    const QString key = path.toCaseFolded();
    if (useCache) {
        const auto cached = myImages.constFind(key);
        if (cached != myImages.constEnd())
            return *cached;
    }
    QString failure;
    try {
        if (const auto file = walk(path, failure)) {
            if (auto picture = getPicture(*file)) {
                auto shared = std::make_shared<Picture>(std::move(*picture));
                if (useCache)
                    myImages.insert(key, shared);
                return shared;
            }
            // Reached when the path resolved but the file would not open as a picture.
            failure = QStringLiteral("File ") + path + QStringLiteral(" in ") + urlPath() +
                      QStringLiteral(" isn't a picture.");
        }
    } catch (const platform::RuntimeException& e) {
        failure = e.message();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // walk fills the message when a part is missing, so each way here leaves text to log.
    OVLog::AddDebugEntry(failure);
    return missingPicture();
}

std::optional<FolderItem> OVImagesVolume::walk(const QString& path, QString& failure) const
{
    FolderItem item = *myFile;
    // Each part must name a child: "a/b.tif" looks for a in the volume, then b.tif inside a; a
    // leading or doubled slash gives an empty part and fails.
    for (const QString& part : path.split(QLatin1Char('/'))) {
        const auto child = findChild(item, part);
        if (!child) {
            failure = QStringLiteral("Couldn't find ") + part + QStringLiteral(" of ") + path +
                      QStringLiteral(" in ") + urlPath();
            return std::nullopt;
        }
        item = *child;
    }
    return item;
}

QString OVImagesVolume::urlPath() const
{
    if (!myFile)
        return {};
    QString url = QUrl::fromLocalFile(myFile->path()).toString(QUrl::FullyEncoded);
    // A folder's URL gets a trailing slash so messages read as a location inside it.
    if (myFile->isFolder() && !url.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    return url;
}

std::optional<Picture> OVImagesVolume::getPicture(const FolderItem& file)
{
    try {
        const QString shortName = OVFolderItemExtensions::shortName(file);
        // A short name ending in _masked holds the picture and its mask side by side in one file.
        if (shortName.endsWith(QLatin1String("_masked"), Qt::CaseInsensitive))
            return maskedStrip(file);

        auto picture = openPicture(file);
        if (!picture)
            return std::nullopt;
        const QString extension = OVFolderItemExtensions::extension(file);
        const QString suffix = extension.isEmpty() ? QString() : QLatin1Char('.') + extension;
        const auto folder = file.parent();
        if (!folder)
            return picture;
        // A separate mask is tried as the short name plus "mask", then plus "_mask", with the same
        // extension; short name add with extension tif tries addmask.tif, then add_mask.tif.
        std::optional<FolderItem> maskFile = folder->child(shortName + QStringLiteral("mask") + suffix);
        if (!maskFile->exists())
            maskFile = folder->child(shortName + QStringLiteral("_mask") + suffix);
        if (maskFile->exists()) {
            // The mask is drawn into the picture's mask plane; an unreadable mask leaves the
            // picture unmasked.
            if (const auto mask = openPicture(*maskFile))
                mask->drawOn(*picture->maskGraphics(), 0, 0);
        }
        return picture;
    } catch (const std::exception&) {
        // Reported by the caller as "isn't a picture".
        return std::nullopt;
    }
}

std::optional<Picture> OVImagesVolume::maskedStrip(const FolderItem& file)
{
    const auto strip = openPicture(file);
    if (!strip)
        return std::nullopt;
    // The left half is the picture and the right half its mask; a 33-pixel strip gives halves of
    // 16, leaving the last column unused.
    const int width = int(strip->width() / 2.0);
    const int height = strip->height();
    Picture picture(width, height);
    strip->drawOn(*picture.graphics(), 0, 0);
    // The right half is copied into the mask plane at the origin.
    strip->drawOn(*picture.maskGraphics(), QRect(0, 0, width, height), QRect(width, 0, width, height));
    return picture;
}

std::optional<Picture> OVImagesVolume::openPicture(const FolderItem& file)
{
    if (file.isFolder())
        return std::nullopt;
    return Picture::open(file.path());
}

PicturePtr OVImagesVolume::missingPicture()
{
    if (!myMissingPicture) {
        // Made once per volume and shared by every failed lookup.
        myMissingPicture = std::make_shared<Picture>(16, 16);
        auto g = myMissingPicture->graphics();
        g->drawText(0, 14, QStringLiteral("?"));
    }
    return myMissingPicture;
}
