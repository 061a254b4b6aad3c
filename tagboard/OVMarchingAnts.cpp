/*
 * Paints the rubber band as a new picture on each call: a grey fill with a white frame on the edge
 * pixels, then one uniform mask over the whole picture.
 */
#include "tagboard/OVMarchingAnts.h"

#include "platform/Picture.h"

#include <QPainter>

std::shared_ptr<platform::Picture> OVMarchingAnts::pic() const
{
    // Checked first, so no picture of zero width or height is built.
    if (Width < 1 || Height < 1)
        return nullptr;
    auto band = std::make_shared<platform::Picture>(Width, Height);
    {
        const auto g = band->graphics();
        g->fillRect(QRect(0, 0, Width, Height), QColor(0x7F, 0x7F, 0x7F));
        g->setRenderHint(QPainter::Antialiasing, false);
        g->setPen(QPen(QColor(0xFF, 0xFF, 0xFF), 1));
        g->setBrush(Qt::NoBrush);
        // The frame runs along the picture's outermost pixels.
        g->drawRect(QRect(0, 0, Width - 1, Height - 1));
    }
    {
        const auto mask = band->maskGraphics();
        mask->fillRect(band->rect(), QColor(0xCB, 0xCB, 0xCB));
    }
    return band;
}
