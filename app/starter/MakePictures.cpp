// Draws the program's own pictures into the resources folder: the image volumes "Framework
// images", "List Buttons.images", "Hourmark.images" and "Toolbar.images", the radio bar's
// pieces in "RadioBar" and the application icon. Everything is drawn here with shapes (no
// text, so no dependence on the fonts a machine has), so two runs give the same files.
// Usage:
//   hm_make_pictures RESOURCES_FOLDER
//
// The file names are the ones the program asks for; the formats follow the names where Qt
// can write them (TIFF, BMP) and are PNG bytes behind ".pict" and ".gif" names, which the
// program's picture reader takes by content.
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <cstdio>
#include <functional>

namespace {

// kShadow outlines most shapes below (pencil, arrow, badge, the new tag), while kInk and kPale
// fill the glyphs and backgrounds.
const QColor kInk(0x55, 0x54, 0x93);  // the program's dark slate blue
const QColor kPale(0xd7, 0xe1, 0xf1); // and its pale blue-grey
const QColor kShadow(0x3a, 0x39, 0x6a);

using Drawing = std::function<void(QPainter&)>;

// A transparent picture with the drawing done on it, antialiased.
QImage drawn(int width, int height, const Drawing& draw)
{
    // ARGB32 keeps the alpha that maskPart reads. The fill is needed because a freshly made QImage
    // holds uninitialised pixels.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter g(&image);
    // Antialiasing is on by default; the list button turns it off for its one-pixel frame and back
    // on for its glyph.
    g.setRenderHint(QPainter::Antialiasing);
    draw(g);
    return image;
}

// The colours of a transparent picture laid on white, and its transparency as a grey mask
// (black opaque, white transparent).
QImage colourPart(const QImage& argb)
{
    // Transparent pixels come out white, and partly transparent ones are blended toward white by
    // drawImage's default source-over mode. A kInk pixel at half alpha lands about halfway between
    // kInk and white.
    QImage colour(argb.size(), QImage::Format_RGB32);
    colour.fill(Qt::white);
    QPainter g(&colour);
    g.drawImage(0, 0, argb);
    return colour;
}

QImage maskPart(const QImage& argb)
{
    QImage mask(argb.size(), QImage::Format_RGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            // Alpha 255 (opaque) gives grey 0, black; alpha 0 gives 255, white; alpha 128 gives
            // 127.
            const int grey = 255 - qAlpha(argb.pixel(x, y));
            mask.setPixel(x, y, qRgb(grey, grey, grey));
        }
    }
    return mask;
}

// A "_masked" picture: the colours in the left half, the mask in the right half.
QImage maskedStrip(const QImage& argb)
{
    // A 32 by 32 icon gives a 64 by 32 strip, with the colours in x 0 to 31 and the mask in x 32
    // to 63. Both halves are opaque RGB32 images that cover the strip completely, so no pixel is
    // left unwritten.
    QImage strip(argb.width() * 2, argb.height(), QImage::Format_RGB32);
    QPainter g(&strip);
    g.drawImage(0, 0, colourPart(argb));
    g.drawImage(argb.width(), 0, maskPart(argb));
    return strip;
}

QLinearGradient vertical(int top, int bottom, const QColor& from, const QColor& to)
{
    // The gradient varies only along y, in the painter's coordinates, so every column of a filled
    // area gets the same colours.
    QLinearGradient gradient(0, top, 0, bottom);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    return gradient;
}

QPen pen(const QColor& colour, qreal width)
{
    // Round caps stretch each line half a pen width past its ends. The 16-pixel plus with arm 5
    // and width 3.2 reaches 6.6 from its centre at 8, spanning 1.4 to 14.6 inside the picture.
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// --- shapes used in several pictures ---

void plus(QPainter& g, QPointF centre, qreal arm, qreal width, const QColor& colour)
{
    g.setPen(pen(colour, width));
    g.drawLine(QPointF(centre.x() - arm, centre.y()), QPointF(centre.x() + arm, centre.y()));
    g.drawLine(QPointF(centre.x(), centre.y() - arm), QPointF(centre.x(), centre.y() + arm));
}

void minus(QPainter& g, QPointF centre, qreal arm, qreal width, const QColor& colour)
{
    g.setPen(pen(colour, width));
    g.drawLine(QPointF(centre.x() - arm, centre.y()), QPointF(centre.x() + arm, centre.y()));
}

void pencil(QPainter& g, const QRectF& box, const QColor& body)
{
    // Everything is scaled by the box's width alone; callers pass square boxes (14 by 14 and 16 by
    // 16).
    const qreal s = box.width();
    g.save();
    g.translate(box.center());
    // Rotating about the box's centre lays the pencil on the diagonal. With s = 14 the shaft is
    // 3.92 wide and runs from 5.88 above the centre to 2.8 below, and the tip ends 6.16 below.
    g.rotate(45);
    const QRectF shaft(-s * 0.14, -s * 0.42, s * 0.28, s * 0.62);
    g.setPen(pen(kShadow, s / 16));
    g.setBrush(body);
    g.drawRect(shaft);
    QPainterPath tip;
    tip.moveTo(shaft.left(), shaft.bottom());
    tip.lineTo(shaft.right(), shaft.bottom());
    // The tip's point lies on the shaft's axis, 0.24 s past the shaft's end.
    tip.lineTo(0, shaft.bottom() + s * 0.24);
    tip.closeSubpath();
    g.setBrush(QColor(0xf0, 0xd8, 0xa8));
    g.drawPath(tip);
    g.restore();
}

void gear(QPainter& g, QPointF centre, qreal radius, const QColor& colour)
{
    QPainterPath outline;
    // Sixteen steps of pi/8 (22.5 degrees) alternate between the full radius and 0.78 of it,
    // giving eight teeth with gaps between them. With radius 9 the gaps lie at 7.02.
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal angle = i * M_PI / teeth;
        const qreal r = (i % 2 == 0) ? radius : radius * 0.78;
        // Each step adds two vertices, 0.2 radians either side of its angle, so teeth and gaps
        // have flat ends rather than points.
        const QPointF a = centre + QPointF(qCos(angle - 0.2) * r, qSin(angle - 0.2) * r);
        const QPointF b = centre + QPointF(qCos(angle + 0.2) * r, qSin(angle + 0.2) * r);
        // The first vertex starts the path; every later one continues it, and closeSubpath joins
        // the last back to it.
        if (i == 0)
            outline.moveTo(a);
        else
            outline.lineTo(a);
        outline.lineTo(b);
    }
    outline.closeSubpath();
    QPainterPath hole;
    // The hole is cut out of the path rather than painted over, so it stays transparent and shows
    // white in the mask. With radius 13 it is 4.16 across each way from the centre.
    hole.addEllipse(centre, radius * 0.32, radius * 0.32);
    g.setPen(Qt::NoPen);
    g.setBrush(colour);
    g.drawPath(outline.subtracted(hole));
}

void arrow(QPainter& g, const QRectF& box, bool pointsLeft, const QColor& colour)
{
    const qreal s = box.width();
    QPainterPath path;
    // dir mirrors every x offset, so a single outline serves both directions. With s = 28 the tip
    // lies 10.08 from the centre, the head is 16.8 high and the shaft 6.72.
    const qreal dir = pointsLeft ? -1 : 1;
    const QPointF c = box.center();
    path.moveTo(c + QPointF(dir * s * 0.36, 0));
    path.lineTo(c + QPointF(dir * s * 0.02, -s * 0.30));
    path.lineTo(c + QPointF(dir * s * 0.02, -s * 0.12));
    path.lineTo(c + QPointF(-dir * s * 0.34, -s * 0.12));
    path.lineTo(c + QPointF(-dir * s * 0.34, s * 0.12));
    path.lineTo(c + QPointF(dir * s * 0.02, s * 0.12));
    path.lineTo(c + QPointF(dir * s * 0.02, s * 0.30));
    path.closeSubpath();
    g.setPen(pen(kShadow, s / 24));
    g.setBrush(colour);
    g.drawPath(path);
}

// A question mark made of an arc, a stem and a dot.
void questionMark(QPainter& g, const QRectF& box, const QColor& colour)
{
    const qreal s = box.width();
    g.setPen(pen(colour, s * 0.12));
    g.setBrush(Qt::NoBrush);
    const QRectF arc(box.center().x() - s * 0.18, box.top() + s * 0.16, s * 0.36, s * 0.32);
    // Qt arc angles are in sixteenths of a degree. The arc starts at 160 degrees and sweeps 250
    // clockwise, ending at -90 degrees, the arc's bottom centre, where the stem then begins.
    g.drawArc(arc, 160 * 16, -250 * 16);
    g.drawLine(QPointF(box.center().x(), arc.bottom()), QPointF(box.center().x(), box.top() + s * 0.62));
    g.setPen(Qt::NoPen);
    g.setBrush(colour);
    // The dot sits at 0.78 s from the box's top, below the stem's end at 0.62 s.
    g.drawEllipse(QPointF(box.center().x(), box.top() + s * 0.78), s * 0.07, s * 0.07);
}

// A round badge filled with a soft gradient, the background of the toolbar's pictures.
void badge(QPainter& g, const QRectF& box, const QColor& top, const QColor& bottom)
{
    g.setPen(pen(kShadow, 1.2));
    // vertical takes whole numbers, so the box's top and bottom are truncated to ints for the
    // gradient.
    g.setBrush(vertical(int(box.top()), int(box.bottom()), top, bottom));
    g.drawEllipse(box);
}

// Writes every picture below one resources folder and counts the files it could not write.
class PictureMaker {
public:
    explicit PictureMaker(QString root) : m_root(std::move(root)) {}
    // The count of files that could not be written; main turns any non-zero count into exit code
    // 1.
    int failures() const { return m_failures; }

    void frameworkImages()
    {
        const QString controls = QStringLiteral("Framework images/Control Images/");
        // Each control icon becomes two files: the colours on white and a separate grey mask.
        saveWithMaskFile(controls, QStringLiteral("iconadd"), drawn(16, 16, [](QPainter& g) {
                             plus(g, QPointF(8, 8), 5, 3.2, QColor(0x2f, 0x8a, 0x3c));
                         }));
        saveWithMaskFile(controls, QStringLiteral("iconremove"), drawn(16, 16, [](QPainter& g) {
                             minus(g, QPointF(8, 8), 5, 3.2, QColor(0xb8, 0x2c, 0x2c));
                         }));
        saveWithMaskFile(controls, QStringLiteral("iconedit"), drawn(16, 16, [](QPainter& g) {
                             pencil(g, QRectF(1, 1, 14, 14), QColor(0xe8, 0xb8, 0x3a));
                         }));
        saveWithMaskFile(controls, QStringLiteral("iconcamera"), drawn(16, 16, [](QPainter& g) {
                             g.setPen(pen(kShadow, 1));
                             g.setBrush(kInk);
                             g.drawRoundedRect(QRectF(1.5, 4.5, 13, 9), 2, 2);
                             g.drawRect(QRectF(5.5, 2.5, 5, 2));
                             g.setBrush(kPale);
                             g.drawEllipse(QPointF(8, 9), 3, 3);
                         }));
        // Three 13 by 13 masks side by side; the stop button cuts its up and pressed looks from
        // the second and the third.
        save(controls + QStringLiteral("StopIconMasks.pict"),
             colourPart(drawn(39, 13,
                              [](QPainter& g) {
                                  g.setPen(Qt::NoPen);
                                  for (int cell = 0; cell < 3; ++cell) {
                                      // Each 12-pixel disc starts half a pixel into its 13-pixel
                                      // cell, so the three cells do not touch.
                                      const QRectF disc(cell * 13 + 0.5, 0.5, 12, 12);
                                      g.setBrush(Qt::black);
                                      g.drawEllipse(disc);
                                      if (cell > 0) {
                                          g.setPen(pen(Qt::white, cell == 1 ? 2 : 2.6));
                                          g.drawLine(disc.topLeft() + QPointF(3.5, 3.5),
                                                     disc.bottomRight() - QPointF(3.5, 3.5));
                                          g.drawLine(disc.topRight() + QPointF(-3.5, 3.5),
                                                     disc.bottomLeft() + QPointF(3.5, -3.5));
                                          // The pen is cleared again so the next disc is drawn
                                          // without an outline.
                                          g.setPen(Qt::NoPen);
                                      }
                                  }
                              })),
             "png");
        save(controls + QStringLiteral("warning_prefs_masked.tif"),
             maskedStrip(drawn(27, 23,
                               [](QPainter& g) {
                                   // The gear spans x 3 to 21. The triangle, drawn afterwards,
                                   // covers its lower right from x 16 to 26.
                                   gear(g, QPointF(12, 12), 9, kInk);
                                   QPainterPath triangle;
                                   triangle.moveTo(21, 12);
                                   triangle.lineTo(26, 21.5);
                                   triangle.lineTo(16, 21.5);
                                   triangle.closeSubpath();
                                   g.setPen(pen(QColor(0x80, 0x50, 0x00), 1));
                                   g.setBrush(QColor(0xf4, 0xc0, 0x30));
                                   g.drawPath(triangle);
                                   g.setPen(pen(Qt::black, 1.3));
                                   // A short stroke and a point, both in black, inside the
                                   // triangle.
                                   g.drawLine(QPointF(21, 15), QPointF(21, 18));
                                   g.drawPoint(QPointF(21, 20));
                               })),
             "tiff");

        const QString templates = QStringLiteral("Framework images/Template Images/");
        // On white, since the about window lets the white of this picture show the window.
        save(templates + QStringLiteral("search.gif"),
             colourPart(drawn(14, 14,
                              [](QPainter& g) {
                                  g.setPen(pen(kInk, 1.6));
                                  g.setBrush(kPale);
                                  g.drawEllipse(QPointF(5.5, 5.5), 4, 4);
                                  g.setPen(pen(kShadow, 2.4));
                                  g.drawLine(QPointF(8.6, 8.6), QPointF(12.5, 12.5));
                              })),
             "png");
        save(templates + QStringLiteral("ov_logo.tif"),
             colourPart(drawn(120, 45,
                              [](QPainter& g) {
                                  g.setPen(Qt::NoPen);
                                  g.setBrush(kPale);
                                  // Inset 2 pixels, so the rounded panel leaves a white margin
                                  // round the 120 by 45 logo.
                                  g.drawRoundedRect(QRectF(2, 2, 116, 41), 10, 10);
                                  g.setPen(pen(kInk, 6));
                                  g.setBrush(Qt::NoBrush);
                                  g.drawEllipse(QPointF(40, 22.5), 13, 13);
                                  QPainterPath vee;
                                  vee.moveTo(62, 10);
                                  vee.lineTo(73, 35);
                                  vee.lineTo(84, 10);
                                  g.drawPath(vee);
                                  g.setPen(Qt::NoPen);
                                  g.setBrush(kShadow);
                                  g.drawEllipse(QPointF(96, 31), 3.5, 3.5);
                              })),
             "tiff");
    }

    void listButtonImages()
    {
        const QString folder = QStringLiteral("List Buttons.images/");
        // Square bevelled buttons of the list foot, 32 by 32 as the windows lay them out.
        const auto button = [](const Drawing& glyph) {
            // Capturing glyph by reference is enough, since drawn calls the drawing before button
            // returns.
            return colourPart(drawn(32, 32, [&](QPainter& g) {
                // Without antialiasing, the one-pixel pen drawRect(0, 0, 31, 31) covers exactly
                // the 32 by 32 pixels, with a white highlight row just inside the top edge.
                g.setRenderHint(QPainter::Antialiasing, false);
                g.setPen(QColor(0xa8, 0xac, 0xb8));
                g.setBrush(vertical(0, 32, QColor(0xfb, 0xfc, 0xfe), QColor(0xdc, 0xe0, 0xea)));
                g.drawRect(0, 0, 31, 31);
                g.setPen(Qt::white);
                g.drawLine(1, 1, 30, 1);
                g.setRenderHint(QPainter::Antialiasing);
                glyph(g);
            }));
        };
        save(folder + QStringLiteral("add.tif"),
             button([](QPainter& g) { plus(g, QPointF(16, 16), 6.5, 3, kInk); }), "tiff");
        save(folder + QStringLiteral("remove.tif"),
             button([](QPainter& g) { minus(g, QPointF(16, 16), 6.5, 3, kInk); }), "tiff");
        save(folder + QStringLiteral("edit.tif"),
             button([](QPainter& g) { pencil(g, QRectF(8, 8, 16, 16), QColor(0xe8, 0xb8, 0x3a)); }), "tiff");

        // The pane width grip, 23 high: a one-pixel left cap, a one-pixel body column repeated
        // across, and the grip at the right end with three ridges.
        const auto body = [](QPainter& g, int width) {
            // Shared by the repeated tile and the grip, so they show the same gradient and the
            // same top border row.
            g.fillRect(QRect(0, 0, width, 23),
                       vertical(0, 23, QColor(0xf6, 0xf7, 0xfa), QColor(0xd9, 0xdd, 0xe6)));
            g.fillRect(QRect(0, 0, width, 1), QColor(0xa8, 0xac, 0xb8));
        };
        save(folder + QStringLiteral("middle.tif"),
             colourPart(drawn(1, 23, [&](QPainter& g) { body(g, 1); })), "tiff");
        save(folder + QStringLiteral("left.tif"),
             colourPart(
                 drawn(1, 23, [](QPainter& g) { g.fillRect(QRect(0, 0, 1, 23), QColor(0xa8, 0xac, 0xb8)); })),
             "tiff");
        // The left and right border columns start at y 1, below the top row that body draws. Each
        // of the three ridges is a dark column with a white column to its right, from y 7 to 16.
        save(folder + QStringLiteral("dragger.tif"),
             colourPart(drawn(15, 23,
                              [&](QPainter& g) {
                                  body(g, 15);
                                  g.fillRect(QRect(0, 1, 1, 22), QColor(0xa8, 0xac, 0xb8));
                                  g.fillRect(QRect(14, 1, 1, 22), QColor(0xa8, 0xac, 0xb8));
                                  for (int x : {4, 7, 10}) {
                                      g.fillRect(QRect(x, 7, 1, 10), QColor(0x80, 0x84, 0x94));
                                      g.fillRect(QRect(x + 1, 7, 1, 10), Qt::white);
                                  }
                              })),
             "tiff");
    }

    void hourmarkImages()
    {
        const QString folder = QStringLiteral("Hourmark.images/");
        save(folder + QStringLiteral("background.tif"),
             colourPart(drawn(64, 256,
                              [](QPainter& g) {
                                  g.fillRect(QRect(0, 0, 64, 256),
                                             vertical(0, 256, QColor(0xf3, 0xf6, 0xfb), kPale));
                              })),
             "tiff");
        save(folder + QStringLiteral("list_selected.tif"),
             colourPart(drawn(64, 24,
                              [](QPainter& g) {
                                  g.fillRect(QRect(0, 0, 64, 24),
                                             vertical(0, 24, QColor(0x7d, 0x85, 0xc4), kInk));
                                  // Selected rows carry a lighter line on their top pixel row;
                                  // unselected rows carry a line on their bottom row (y 23).
                                  g.fillRect(QRect(0, 0, 64, 1), QColor(0x9a, 0xa1, 0xd6));
                              })),
             "tiff");
        save(folder + QStringLiteral("list_unselected.tif"),
             colourPart(drawn(64, 24,
                              [](QPainter& g) {
                                  g.fillRect(QRect(0, 0, 64, 24),
                                             vertical(0, 24, Qt::white, QColor(0xf2, 0xf4, 0xf9)));
                                  g.fillRect(QRect(0, 23, 64, 1), QColor(0xe0, 0xe4, 0xec));
                              })),
             "tiff");
        // The notes pane's pull tab, 10 high: a tab with rounded upper corners and ridges.
        save(folder + QStringLiteral("pull_tab_masked.tif"),
             maskedStrip(drawn(48, 10,
                               [](QPainter& g) {
                                   QPainterPath tab;
                                   // The rounded rect is 14 high but the clip stops at 10, so only
                                   // its upper corners show round. Its lower edge and corners fall
                                   // outside the picture.
                                   tab.addRoundedRect(QRectF(0.5, 0.5, 47, 14), 5, 5);
                                   g.setClipRect(QRect(0, 0, 48, 10));
                                   g.setPen(pen(QColor(0xa8, 0xac, 0xb8), 1));
                                   g.setBrush(
                                       vertical(0, 10, QColor(0xfb, 0xfc, 0xfe), QColor(0xdc, 0xe0, 0xea)));
                                   g.drawPath(tab);
                                   g.setPen(pen(QColor(0x80, 0x84, 0x94), 1));
                                   // Three ridges at y 3.5, 5.5 and 7.5, running from x 17 to 31
                                   // about the tab's middle at 24.
                                   for (int y : {3, 5, 7})
                                       g.drawLine(QPointF(17, y + 0.5), QPointF(31, y + 0.5));
                               })),
             "tiff");
    }

    void toolbarImages()
    {
        const QString folder = QStringLiteral("Toolbar.images/");
        // Each toolbar picture is a 32 by 32 drawing saved as a 64 by 32 masked strip, as TIFF
        // unless a format is given.
        const auto icon = [&](const QString& name, const Drawing& draw, const char* format = "tiff") {
            save(folder + name, maskedStrip(drawn(32, 32, draw)), format);
        };
        // The circle shared by every badge: 28 across, inset 2 in the 32-pixel picture.
        const QRectF disc(2, 2, 28, 28);
        icon(QStringLiteral("new_tag_masked.tif"), [](QPainter& g) {
            QPainterPath tag;
            // A tag outline with its point at the right (x 29) and the plus drawn on its left
            // part.
            tag.moveTo(3, 9);
            tag.lineTo(21, 9);
            tag.lineTo(29, 16);
            tag.lineTo(21, 23);
            tag.lineTo(3, 23);
            tag.closeSubpath();
            g.setPen(pen(kShadow, 1.2));
            g.setBrush(vertical(9, 23, kPale, QColor(0xa9, 0xb6, 0xdc)));
            g.drawPath(tag);
            plus(g, QPointF(12, 16), 4, 2.6, kInk);
        });
        icon(QStringLiteral("all_off_masked.tif"), [&](QPainter& g) {
            badge(g, disc, QColor(0xf2, 0xb0, 0xa8), QColor(0xc0, 0x40, 0x38));
            g.setPen(pen(Qt::white, 2.6));
            g.setBrush(Qt::NoBrush);
            // The arc starts at 125 degrees and sweeps 290, leaving a 70-degree gap centred on the
            // top. The vertical stroke from y 7 to 15 stands in that gap.
            g.drawArc(QRectF(9, 9, 14, 14), 125 * 16, 290 * 16);
            g.drawLine(QPointF(16, 7), QPointF(16, 15));
        });
        icon(QStringLiteral("interruption_masked.tif"), [&](QPainter& g) {
            badge(g, disc, QColor(0xf8, 0xe0, 0x98), QColor(0xd8, 0x98, 0x20));
            g.setPen(Qt::NoPen);
            g.setBrush(Qt::white);
            g.drawRoundedRect(QRectF(10.5, 9, 4, 14), 1, 1);
            g.drawRoundedRect(QRectF(17.5, 9, 4, 14), 1, 1);
        });
        icon(QStringLiteral("recent_masked.tif"), [&](QPainter& g) {
            badge(g, disc, Qt::white, kPale);
            g.setPen(pen(kInk, 2.2));
            // Two hands from the centre: one 8 pixels straight up, the other down toward the right
            // to (22, 19).
            g.drawLine(QPointF(16, 16), QPointF(16, 8));
            g.drawLine(QPointF(16, 16), QPointF(22, 19));
            g.setPen(Qt::NoPen);
            g.setBrush(kInk);
            g.drawEllipse(QPointF(16, 16), 2, 2);
        });
        icon(QStringLiteral("reports_masked.tif"), [](QPainter& g) {
            g.setPen(pen(kShadow, 1.2));
            g.setBrush(Qt::white);
            g.drawRect(QRectF(5.5, 3.5, 21, 25));
            g.setPen(Qt::NoPen);
            const QColor bars[] = {kInk, QColor(0x6f, 0x9f, 0xd8), QColor(0x2f, 0x8a, 0x3c)};
            const int heights[] = {8, 15, 11};
            for (int i = 0; i < 3; ++i) {
                g.setBrush(bars[i]);
                // The bars stand on y 25 at x 9, 14.5 and 20, heights 8, 15 and 11, inside the 21
                // by 25 page.
                g.drawRect(QRectF(9 + i * 5.5, 25 - heights[i], 4, heights[i]));
            }
        });
        icon(QStringLiteral("preferences_masked.tif"),
             [](QPainter& g) { gear(g, QPointF(16, 16), 13, kInk); });
        icon(QStringLiteral("help_masked.tif"), [&](QPainter& g) {
            badge(g, disc, QColor(0xa8, 0xc4, 0xf0), QColor(0x40, 0x6c, 0xc0));
            questionMark(g, QRectF(6, 5, 20, 22), Qt::white);
        });
        // These two are written as BMP, matching their names; the strip format is the same as the
        // TIFF icons.
        icon(
            QStringLiteral("goback_masked.bmp"),
            [](QPainter& g) { arrow(g, QRectF(2, 2, 28, 28), true, kInk); }, "bmp");
        icon(
            QStringLiteral("goforward_masked.bmp"),
            [](QPainter& g) { arrow(g, QRectF(2, 2, 28, 28), false, kInk); }, "bmp");
    }

    // The radio bar's pieces, 23 high and with transparency: caps with rounded outer corners,
    // one-pixel dividers and a one-pixel fill tile, each in a normal and a highlighted form.
    void radioBarPieces()
    {
        // Unlike the other volumes, these pieces are saved straight from drawn, so the TIFFs keep
        // their alpha instead of a mask.
        const QString folder = QStringLiteral("RadioBar/");
        const QColor border(0x8a, 0x8e, 0xa0);
        struct Look {
            const char* prefix;
            QColor top, bottom;
        };
        // Each look gives one full set of pieces, named by its prefix: "normal-fill.tiff",
        // "hilite-cap-left.tiff" and so on.
        const Look looks[] = {{"normal", QColor(0xfd, 0xfd, 0xfe), QColor(0xdc, 0xe0, 0xe9)},
                              {"hilite", QColor(0x9a, 0xa3, 0xda), kInk}};
        for (const Look& look : looks) {
            const QString prefix = folder + QLatin1String(look.prefix);
            const auto fillBody = [&](QPainter& g, const QRectF& area) {
                g.fillRect(area, vertical(0, 23, look.top, look.bottom));
            };
            const auto piece = [&](const QString& name, int width, const Drawing& draw) {
                save(prefix + name, drawn(width, 23, draw), "tiff");
            };
            // The one-pixel tile carries the border on its top and bottom rows, so repeating it
            // sideways continues the caps' outline.
            piece(QStringLiteral("-fill.tiff"), 1, [&](QPainter& g) {
                fillBody(g, QRectF(0, 0, 1, 23));
                g.fillRect(QRect(0, 0, 1, 1), border);
                g.fillRect(QRect(0, 22, 1, 1), border);
            });
            for (const bool left : {true, false}) {
                piece(left ? QStringLiteral("-cap-left.tiff") : QStringLiteral("-cap-right.tiff"), 6,
                      [&](QPainter& g) {
                          QPainterPath shape;
                          // A 12-wide rounded rect clipped to 6 pixels. The left cap places it at
                          // x 0.5 and keeps its left half; the right cap places it at -6.5 and
                          // keeps its right half.
                          shape.addRoundedRect(QRectF(left ? 0.5 : -6.5, 0.5, 12, 22), 5, 5);
                          g.setClipRect(QRect(0, 0, 6, 23));
                          g.setPen(pen(border, 1));
                          g.setBrush(vertical(0, 23, look.top, look.bottom));
                          g.drawPath(shape);
                      });
                piece(left ? QStringLiteral("-divider-left.tiff") : QStringLiteral("-divider-right.tiff"), 1,
                      [&](QPainter& g) {
                          // Left and right dividers come out identical: each is a plain one-pixel
                          // border column.
                          g.setRenderHint(QPainter::Antialiasing, false);
                          g.fillRect(QRect(0, 0, 1, 23), border);
                      });
            }
        }
    }

    // The program's icon: a dial a third filled, in the program's colours.
    void applicationIcon()
    {
        // Written at the folder's root rather than in a volume, as a 128 by 128 PNG that keeps its
        // transparency.
        save(QStringLiteral("Hourmark.png"),
             drawn(128, 128,
                   [](QPainter& g) {
                       g.setPen(Qt::NoPen);
                       g.setBrush(kInk);
                       g.drawEllipse(QRectF(4, 4, 120, 120));
                       g.setBrush(kPale);
                       g.drawEllipse(QRectF(14, 14, 100, 100));
                       g.setBrush(kInk);
                       // The pie starts at 90 degrees (the top) and sweeps 120 clockwise, a third
                       // of the pale face. The hand runs from the centre up to y 26, inside the
                       // face's radius of 50.
                       g.drawPie(QRectF(14, 14, 100, 100), 90 * 16, -120 * 16);
                       g.setPen(pen(kShadow, 6));
                       g.drawLine(QPointF(64, 64), QPointF(64, 26));
                       g.setPen(Qt::NoPen);
                       g.setBrush(kShadow);
                       g.drawEllipse(QPointF(64, 64), 7, 7);
                   }),
             "png");
    }

private:
    void save(const QString& relativePath, const QImage& image, const char* format)
    {
        // Paths are relative to the root, so mkpath creates folders such as "Framework
        // images/Control Images" on first use.
        const QString path = m_root + QLatin1Char('/') + relativePath;
        QDir().mkpath(QFileInfo(path).absolutePath());
        // The format is given explicitly rather than taken from the suffix, which is how ".pict"
        // and ".gif" names end up holding PNG bytes.
        QImageWriter writer(path, format);
        if (!writer.write(image)) {
            // A failed file is reported and counted, and the remaining pictures are still written.
            std::fprintf(stderr, "hm_make_pictures: cannot write %s: %s\n", qPrintable(path),
                         qPrintable(writer.errorString()));
            ++m_failures;
        }
    }

    // A picture and its mask file beside it ("iconadd.tif" and "iconaddmask.tif").
    void saveWithMaskFile(const QString& folder, const QString& shortName, const QImage& argb)
    {
        // The mask file's name adds "mask" before the suffix, as in "iconaddmask.tif".
        save(folder + shortName + QStringLiteral(".tif"), colourPart(argb), "tiff");
        save(folder + shortName + QStringLiteral("mask.tif"), maskPart(argb), "tiff");
    }

    QString m_root;
    int m_failures = 0;
};

} // namespace

int main(int argc, char* argv[])
{
    // QGuiApplication takes argc by reference and removes the Qt options it recognises before the
    // count below is checked.
    QGuiApplication app(argc, argv);
    // Exit code 2 means wrong usage; 1 means a missing TIFF writer or a file that could not be
    // written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: hm_make_pictures RESOURCES_FOLDER\n");
        return 2;
    }
    // The volumes promise real TIFF files; a build without a TIFF writer must not ship
    // pictures the program cannot read.
    if (!QImageWriter::supportedImageFormats().contains("tiff")) {
        std::fprintf(stderr,
                     "hm_make_pictures: Qt has no TIFF writer here; install qt6-image-formats-plugins\n");
        return 1;
    }
    // The folder comes from the command line in the local 8-bit encoding.
    PictureMaker maker(QString::fromLocal8Bit(argv[1]));
    // Each volume writes its own files, so the order changes only the order of any error messages.
    // Failures add up across all six.
    maker.frameworkImages();
    maker.listButtonImages();
    maker.hourmarkImages();
    maker.toolbarImages();
    maker.radioBarPieces();
    maker.applicationIcon();
    return maker.failures() == 0 ? 0 : 1;
}
