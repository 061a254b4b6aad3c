/*
 * Builds one segment's picture and mask on demand. compose makes fresh pictures, and drawPieces
 * lays the background from cached TIFF pieces into both: a left cap on the first segment, fill
 * tiles, dividers, and a right cap on the last. drawContent then puts the caption or the icon's
 * silhouette on top. Pieces are found in pixCache under a state-prefixed name and loaded through
 * getTransparentTIFF from picfolder on first use. A failure while drawing pieces is logged and the
 * content still drawn, while any other failure makes Picture and Mask return null.
 */
#include "controls/OVRadioBarButton.h"

#include "core/OVException.h"
#include "core/OVFolders.h"
#include "core/OVLog.h"
#include "platform/FontNames.h"
#include "platform/RuntimeException.h"

#include <QFontMetrics>
#include <QPainter>

using platform::FolderItem;
using platform::PicturePtr;

namespace {

QFont captionFont()
{
    return platform::FontNames::font(QStringLiteral("SmallSystem"));
}

} // namespace

OVRadioBarButton::OVRadioBarButton(const QString& caption, int position)
    : mycaption(caption), myPosition(position)
{
    resetpic();
    // Ten pixels on each side of the text, which drawContent starts at x 10.
    myWidth = QFontMetrics(captionFont()).horizontalAdvance(mycaption) + 20;
    setState(kNormal);
}

OVRadioBarButton::OVRadioBarButton(PicturePtr icon, int position)
    : myIcon(std::move(icon)), myPosition(position)
{
    resetpic();
    myWidth = platform::deref(myIcon.get(), "segment picture").width() + 20;
    setState(kNormal);
}

OVRadioBarButton::~OVRadioBarButton() = default;

void OVRadioBarButton::resetpic()
{
    // New pictures at the current width on every composition, so nothing from the previous state
    // remains.
    myPic = std::make_shared<platform::Picture>(myWidth, myHeight);
    mymask = std::make_shared<platform::Picture>(myWidth, myHeight);
}

PicturePtr OVRadioBarButton::Picture()
{
    // Picture and Mask each compose anew, so asking for both composes twice, and each returns its
    // own composition's picture.
    return compose() ? myPic : nullptr;
}

PicturePtr OVRadioBarButton::Mask()
{
    return compose() ? mymask : nullptr;
}

bool OVRadioBarButton::compose()
{
    try {
        resetpic();
        buildPicAndMask();
        return true;
    } catch (...) {
        // The failure is only logged as a debug entry with its message and this context, and the
        // caller gets null.
        const OVException wrapped(std::current_exception(), QStringLiteral("OVRadioBarButton.picture"));
        OVLog::AddDebugEntry(wrapped.originalMessage() + QStringLiteral(" in OVRadioBarButton.picture"));
        return false;
    }
}

void OVRadioBarButton::buildPicAndMask()
{
    try {
        // A piece that throws ends the background at that point; pieces already drawn stay.
        drawPieces();
    } catch (...) {
        // A piece that is missing or cannot be drawn ends the background where it stands;
        // the caption or picture still shows.
        OVLog::AddDebugEntry(QStringLiteral("OVRadioBarButton.Picture trouble getting pic"));
    }
    drawContent();
}

QString OVRadioBarButton::pieceName(const char* piece) const
{
    // For example, "fill" gives "hilite-fill.tiff" when selected and "normal-fill.tiff" in any
    // other state.
    return (myState == kSelected ? QStringLiteral("hilite-") : QStringLiteral("normal-")) +
           QLatin1String(piece) + QStringLiteral(".tiff");
}

const platform::Picture& OVRadioBarButton::piece(const QString& name)
{
    const auto cached = pixCache.constFind(name);
    if (cached != pixCache.constEnd())
        return *cached;
    auto picture = getTransparentTIFF(name);
    // Only pieces that load are cached, so a missing piece is looked up and logged again on each
    // composition.
    if (!picture)
        throw platform::NilObjectException(QStringLiteral("nil piece ") + name);
    return *pixCache.insert(name, std::move(*picture));
}

void OVRadioBarButton::drawPieces()
{
    const int w = myWidth;
    auto colours = myPic->graphics();
    auto mask = mymask->graphics();
    // A piece "with its mask" puts its colours into the picture and its transparency into
    // the mask at the same place; "without" leaves the mask alone.
    const auto withMask = [&](const platform::Picture& piece, int x) {
        colours->drawImage(x, 0, piece.colour());
        if (const QImage* transparency = piece.maskIfAny())
            mask->drawImage(x, 0, *transparency);
        else
            mask->fillRect(QRect(x, 0, piece.width(), piece.height()), Qt::black);
    };
    const auto withoutMask = [&](const platform::Picture& piece, int x) {
        colours->drawImage(x, 0, piece.colour());
    };

    // On the first segment the fill starts after the left cap.
    int x0 = 0;
    if (myPosition == kFirst) {
        const platform::Picture& cap = piece(pieceName("cap-left"));
        withMask(cap, 0);
        x0 = cap.width();
    }
    const platform::Picture& fill = piece(pieceName("fill"));
    // A fill of width 0 would never advance x in the loop below; the throw ends drawPieces
    // instead.
    if (fill.width() < 1)
        throw platform::OutOfBoundsException(QStringLiteral("fill tile without width"));
    // Tiles repeat from x0 until they reach the width. With a width of 60, a cap of 5 and a fill
    // of 8, tiles start at 5, 13, …, 53.
    for (int x = x0; x < w; x += fill.width())
        withMask(fill, x);
    // The dividers go over the fill and leave the mask as the fill made it: left on every segment
    // but the first, right on every segment but the last.
    if (myPosition != kFirst)
        withoutMask(piece(pieceName("divider-left")), 0);
    if (myPosition != kLast) {
        const platform::Picture& divider = piece(pieceName("divider-right"));
        withoutMask(divider, w - divider.width());
    }
    if (myPosition == kLast) {
        const platform::Picture& cap = piece(pieceName("cap-right"));
        const QRect capArea(w - cap.width(), 0, cap.width(), myHeight);
        // White in both pictures first, so the fill under the cap's transparent corners becomes
        // transparent before the cap's own mask is laid over it.
        colours->fillRect(capArea, Qt::white);
        mask->fillRect(capArea, Qt::white);
        withMask(cap, capArea.left());
    }
}

void OVRadioBarButton::drawContent()
{
    if (myIcon) {
        // The picture shows as a black silhouette whose opacity follows its darkness.
        platform::Picture silhouette(myIcon->width(), myIcon->height());
        // The icon is drawn into the mask of an all-black picture, so its dark pixels make the
        // black opaque and its light ones clear. The result is centred: a width of 36 and an icon
        // of 16 give x 10.
        silhouette.graphics()->fillRect(silhouette.rect(), Qt::black);
        myIcon->drawOn(*silhouette.maskGraphics(), 0, 0);
        silhouette.drawOn(*myPic->graphics(), (myWidth - silhouette.width()) / 2,
                          (myHeight - silhouette.height()) / 2);
        return;
    }
    auto g = myPic->graphics();
    g->setFont(captionFont());
    g->setPen(Qt::black);
    // The baseline sits at the ascent plus 3, so the text's top is about three pixels down.
    g->drawText(10, QFontMetrics(g->font()).ascent() + 3, mycaption);
}

std::optional<platform::Picture> OVRadioBarButton::getTransparentTIFF(const QString& name)
{
    try {
        const FolderItem file = picfolder().child(name);
        // A missing file is logged with its path and gives nullopt.
        if (!file.exists()) {
            OVLog::AddDebugEntry(QStringLiteral("Missing image ") + file.path());
            return std::nullopt;
        }
        auto picture = platform::Picture::open(file.path());
        // The result of open is returned either way; an unreadable file is only logged here.
        if (!picture)
            OVLog::AddDebugEntry(QStringLiteral("Unreadable image ") + file.path());
        return picture;
    } catch (...) {
        // Any other exception is passed to OVLog::reraise with this method's name.
        OVLog::reraise(std::current_exception(), QStringLiteral("OVRadioBarButton.getTransparentTIFF"));
    }
}

FolderItem OVRadioBarButton::picfolder()
{
    try {
        // The pieces live in the "RadioBar" folder of the resources folder.
        return OVFolders::resourcesFolder().child(QStringLiteral("RadioBar"));
    } catch (...) {
        OVLog::reraise(std::current_exception(), QStringLiteral("OVRadioBarButton.picfolder"));
    }
}
