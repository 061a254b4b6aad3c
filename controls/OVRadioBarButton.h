#pragma once

#include "platform/FolderItem.h"
#include "platform/Picture.h"

#include <QHash>
#include <QString>
#include <optional>

// One segment of a radio bar: a caption or a small picture on a background composed from
// the TIFF pieces of the "RadioBar" folder beside the image volumes (caps, dividers and a
// fill tile, normal or highlighted). Its picture and mask are composed afresh for its
// position and state on every request; the pieces are read once per segment.
class OVRadioBarButton {
public:
    static constexpr int kFirst = 1;
    static constexpr int kMiddle = 2;
    static constexpr int kLast = 3;
    static constexpr int kNormal = 1;
    static constexpr int kSelected = 3;
    static constexpr int kHeight = 23;

    OVRadioBarButton(const QString& caption, int position);
    OVRadioBarButton(platform::PicturePtr icon, int position);
    virtual ~OVRadioBarButton();
    OVRadioBarButton(const OVRadioBarButton&) = delete;
    OVRadioBarButton& operator=(const OVRadioBarButton&) = delete;

    // 1 not selected, 3 selected; shows at the next composition.
    void setState(int state) { myState = state; }
    int state() const { return myState; }
    int width() const { return myWidth; }
    int position() const { return myPosition; }
    QString caption() const { return mycaption; }

    // The segment's colours and its mask (a grey picture: black opaque, white transparent),
    // both myWidth by 23, composed now; null when the composition failed (logged).
    platform::PicturePtr Picture();
    platform::PicturePtr Mask();

protected:
    // The piece of that file name, or nil when it is missing (logged as a debug entry).
    virtual std::optional<platform::Picture> getTransparentTIFF(const QString& name);
    virtual platform::FolderItem picfolder();

    void resetpic();
    void buildPicAndMask();

private:
    void size();
    bool compose();
    void drawPieces();
    void drawContent();
    const platform::Picture& piece(const QString& name);
    QString pieceName(const char* piece) const;

    QString mycaption;
    platform::PicturePtr myIcon;
    int myPosition = kFirst;
    int myState = kNormal;
    int myWidth = 32;
    int myHeight = kHeight;
    platform::PicturePtr myPic;
    platform::PicturePtr mymask;
    QHash<QString, platform::Picture> pixCache;
};
