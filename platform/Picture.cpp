/*
 * Loads pictures from files or bytes with size checks, and keeps each one as a colour plane plus
 * an optional grey mask. The combination of the two is cached as a premultiplied image for
 * drawing. Reading runs open, then fromData, then readFrom, then fromImage, which splits any alpha
 * channel into the mask. Every path that changes a plane calls changed(), so toImage rebuilds its
 * cache on the next draw.
 */
#include "platform/Picture.h"

#include "platform/SafeFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QString>
#include <algorithm>

namespace platform {

namespace {

constexpr uchar kOpaque = 0;
constexpr uchar kTransparent = 255;

std::optional<Picture> readFrom(QImageReader& reader)
{
    // Our volumes name some files after formats that Qt cannot write (".pict", ".gif" hold
    // PNG bytes), so the bytes decide, never the name.
    reader.setDecideFormatFromContent(true);
    // The size comes from the header before any decoding. It is invalid when the format cannot
    // tell it; a 5000×4000 header (20,000,000 pixels) is refused here.
    const QSize claimed = reader.size();
    if (claimed.isValid() && qint64(claimed.width()) * claimed.height() > Picture::kMaxPixels)
        return std::nullopt;
    // Where the format cannot tell its size beforehand, the reader's own limit stops a
    // decode that would need more than a picture of the largest size we accept.
    reader.setAllocationLimit(int(Picture::kMaxPixels * 4 / (1024 * 1024)) + 1);
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return std::nullopt;
    // The decoded size is checked again, since the header check is skipped when the size was
    // unknown beforehand.
    if (qint64(image.width()) * image.height() > Picture::kMaxPixels)
        return std::nullopt;
    return Picture::fromImage(image);
}

} // namespace

PictureGraphics::PictureGraphics(Picture& owner, QImage& plane) : QPainter(&plane), m_owner(&owner)
{
    // Marking at the start too means a draw while painting rebuilds from the pixels as they stand,
    // rather than reusing an older cache.
    m_owner->changed();
}

PictureGraphics::~PictureGraphics()
{
    // Painting is finished before the picture is marked changed, so the next toImage sees the
    // final pixels.
    if (isActive())
        end();
    m_owner->changed();
}

Picture::Picture(int width, int height)
    : m_colour(std::max(0, width), std::max(0, height), QImage::Format_RGB32)
{
    m_colour.fill(Qt::white);
}

Picture::Picture(QImage colour) : m_colour(std::move(colour))
{
}

Picture Picture::fromImage(const QImage& image)
{
    // Without alpha there is no mask, so the picture draws fully opaque.
    if (!image.hasAlphaChannel())
        return Picture(image.convertToFormat(QImage::Format_RGB32));
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QImage colour(argb.size(), QImage::Format_RGB32);
    QImage mask(argb.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(colour.scanLine(y));
        uchar* grey = mask.scanLine(y);
        for (int x = 0; x < argb.width(); ++x) {
            // The colour plane keeps only RGB with alpha forced to 255, while the transparency
            // moves to the mask: alpha 64 gives grey 191.
            out[x] = 0xff000000u | (in[x] & 0x00ffffffu);
            grey[x] = uchar(255 - qAlpha(in[x]));
        }
    }
    Picture picture(std::move(colour));
    picture.m_mask = std::move(mask);
    return picture;
}

std::optional<Picture> Picture::open(const QString& path)
{
    // Read whole first, as only a regular file and within a bound: the reader would wait on a
    // pipe in the file's place and read a device without end.
    const SafeFile::ReadBytes read = SafeFile::read(path, kMaxFileBytes);
    // A read cut short by the byte bound counts as a failure, just like an error.
    if (!read.cause.isEmpty() || !read.whole)
        return std::nullopt;
    return fromData(read.bytes);
}

std::optional<Picture> Picture::fromData(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readFrom(reader);
}

const QImage& Picture::mask()
{
    // Making the mask invalidates the cache, since toImage takes a different path once a mask
    // exists.
    if (!m_mask) {
        m_mask.emplace(m_colour.size(), QImage::Format_Grayscale8);
        m_mask->fill(kOpaque);
        changed();
    }
    return *m_mask;
}

void Picture::clearMask(const QRect& area)
{
    // Called only so that the mask exists before writing into it.
    mask();
    // The area is clipped to the picture, so an area outside it writes nothing.
    const QRect clipped = area.intersected(rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        std::fill_n(m_mask->scanLine(y) + clipped.left(), clipped.width(), kTransparent);
    changed();
}

std::unique_ptr<PictureGraphics> Picture::graphics()
{
    return std::unique_ptr<PictureGraphics>(new PictureGraphics(*this, m_colour));
}

std::unique_ptr<PictureGraphics> Picture::maskGraphics()
{
    mask();
    return std::unique_ptr<PictureGraphics>(new PictureGraphics(*this, *m_mask));
}

QImage Picture::toImage() const
{
    if (m_composedValid)
        return m_composed;
    if (!m_mask) {
        m_composed = m_colour.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    } else {
        m_composed = QImage(m_colour.size(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < m_colour.height(); ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(m_colour.constScanLine(y));
            const uchar* grey = m_mask->constScanLine(y);
            auto* out = reinterpret_cast<QRgb*>(m_composed.scanLine(y));
            for (int x = 0; x < m_colour.width(); ++x)
                out[x] = qPremultiply(qRgba(qRed(in[x]), qGreen(in[x]), qBlue(in[x]), 255 - grey[x]));
        }
    }
    m_composedValid = true;
    return m_composed;
}

void Picture::drawOn(QPainter& target, QPoint at) const
{
    target.drawImage(at, toImage());
}

void Picture::drawOn(QPainter& target, const QRect& targetRect, const QRect& sourceRect) const
{
    target.drawImage(targetRect, toImage(), sourceRect);
}

} // namespace platform
