#pragma once

#include "platform/FolderItem.h"
#include "platform/Picture.h"

#include <QHash>
#include <QString>
#include <optional>

// The reader of one image volume: a folder of pictures that ship beside the program, asked
// for by "/"-separated paths ("Control Images/iconadd.tif") from the top of the volume.
//
// A picture gets its mask in one of two ways: a file whose short name ends in "_masked"
// holds the picture in its left half and the mask in its right half; otherwise a file beside
// it named with "mask" or "_mask" after its short name ("iconaddmask.tif", then
// "iconadd_mask.tif") gives the mask.
//
// A lookup never fails towards its caller: anything missing or unreadable gives the 16 by
// 16 "?" placeholder and a debug entry in the log. Found pictures can be kept in a cache by
// path (without regard to case); the cached picture is the very object handed to every
// later caller, and a failed path is never cached, so it is tried again next time.
class OVImagesVolume {
public:
    // Opens the volume (see setVolume); returns normally even when it cannot.
    explicit OVImagesVolume(const std::optional<platform::FolderItem>& file);
    virtual ~OVImagesVolume();
    OVImagesVolume(const OVImagesVolume&) = delete;
    OVImagesVolume& operator=(const OVImagesVolume&) = delete;

    // Points the object at a volume folder. A missing volume, or a plain file in its place
    // (a single-file volume, which this program does not read), is logged once at level 4 and
    // leaves the object invalid: every lookup then answers the placeholder.
    void setVolume(const std::optional<platform::FolderItem>& file);
    bool isValid() const { return myValid; }

    // The picture at the path; never null.
    platform::PicturePtr image(const QString& path, bool useCache);

    // The text shown to the user when a volume cannot be opened.
    static QString kCannotLocatePictures();

protected:
    // The placeholder: made once per volume object, then the same picture every time.
    virtual platform::PicturePtr missingPicture();
    // One picture file as it stands, without any mask rule; nil when it cannot be read.
    virtual std::optional<platform::Picture> openPicture(const platform::FolderItem& file);

private:
    std::optional<platform::Picture> getPicture(const platform::FolderItem& file);
    std::optional<platform::Picture> maskedStrip(const platform::FolderItem& file);
    // The item at the path, or the reason why there is none.
    std::optional<platform::FolderItem> walk(const QString& path, QString& failure) const;
    QString urlPath() const;

    std::optional<platform::FolderItem> myFile;
    bool myValid = false;
    QHash<QString, platform::PicturePtr> myImages;
    platform::PicturePtr myMissingPicture;
};
