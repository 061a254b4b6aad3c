#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <memory>
#include <optional>

class QByteArray;
class QString;

namespace platform {

class Picture;

// Painting into one plane of a picture. Ending it (destroying it) tells the picture that
// its look changed; a picture drawn elsewhere while one of these is still painting into it
// may show the state it had before.
class PictureGraphics final : public QPainter {
public:
    ~PictureGraphics();
    PictureGraphics(const PictureGraphics&) = delete;
    PictureGraphics& operator=(const PictureGraphics&) = delete;

private:
    friend class Picture;
    PictureGraphics(Picture& owner, QImage& plane);
    Picture* m_owner;
};

// A picture as the controls use it: a colour plane and, once asked for, a grey mask of the
// same size. In the mask black is opaque, white transparent and greys partly transparent;
// drawing a picture elsewhere lets each pixel through with alpha = 255 - its mask grey.
// A new picture is white and has no mask (it draws fully opaque); the mask, made on demand,
// starts fully opaque. Painting into graphics() touches only the colours, painting into
// maskGraphics() only the mask.
class Picture final {
public:
    // Pictures larger than this many pixels are refused when read from a file: a damaged or
    // hostile header must not make the program allocate gigabytes.
    static constexpr qint64 kMaxPixels = 4096 * 4096;
    // Nor is a file longer than such a picture's pixels with room for a header.
    static constexpr qint64 kMaxFileBytes = kMaxPixels * 4 + 1024 * 1024;

    // A new white picture without mask; negative sizes count as 0.
    Picture(int width, int height);
    // The colours of a decoded image; an image with an alpha channel gives its transparency
    // as the mask.
    static Picture fromImage(const QImage& image);
    // Reads a picture file, its format decided by its content, not its name. Nil when the
    // file is missing, no regular file, not a picture, damaged, longer than kMaxFileBytes or
    // larger than kMaxPixels.
    static std::optional<Picture> open(const QString& path);
    static std::optional<Picture> fromData(const QByteArray& bytes);

    int width() const { return m_colour.width(); }
    int height() const { return m_colour.height(); }
    QSize size() const { return m_colour.size(); }
    QRect rect() const { return m_colour.rect(); }

    // The colour plane (32 bits, no alpha).
    const QImage& colour() const { return m_colour; }
    bool hasMask() const { return m_mask.has_value(); }
    // The mask plane (8-bit grey); made fully opaque when the picture has none yet.
    const QImage& mask();
    // The mask when there is one, else null; never makes one.
    const QImage* maskIfAny() const { return m_mask ? &*m_mask : nullptr; }
    // Makes the mask white (fully transparent) over the rectangle, making it first if need be.
    void clearMask(const QRect& area);
    void clearMask() { clearMask(rect()); }

    std::unique_ptr<PictureGraphics> graphics();
    std::unique_ptr<PictureGraphics> maskGraphics();

    // The picture with its mask applied, as an image with alpha (premultiplied).
    QImage toImage() const;
    // Draws the picture through its mask: whole, at its own size, with its top-left corner
    // at the point.
    void drawOn(QPainter& target, QPoint at) const;
    void drawOn(QPainter& target, int x, int y) const { drawOn(target, QPoint(x, y)); }
    // Draws the source part of the picture into the target rectangle, scaled to fit it.
    void drawOn(QPainter& target, const QRect& targetRect, const QRect& sourceRect) const;

private:
    friend class PictureGraphics;
    explicit Picture(QImage colour);
    void changed() { m_composedValid = false; }

    QImage m_colour;
    std::optional<QImage> m_mask;
    mutable QImage m_composed;
    mutable bool m_composedValid = false;
};

using PicturePtr = std::shared_ptr<Picture>;

} // namespace platform
