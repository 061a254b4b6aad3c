/*
 * Implements the grid declared in the header. The canvas handle is kept only for destroy to drop,
 * and both draw overloads end in the sized one, which paints the lines into an offscreen picture
 * and lays that picture over the painter at its origin.
 */
#include "tagboard/Grid.h"

#include "platform/Keyboard.h"
#include "platform/Picture.h"
#include "tagboard/HMTagSettings.h"

#include <QPaintDevice>
#include <QPainter>
#include <cmath>

Grid::Grid(hmTagBoard* canvas)
{
    if (canvas)
        myCanvas = canvas->handle();
}

void Grid::destroy()
{
    myCanvas = {};
}

int Grid::Height() const
{
    // A text size of 12 gives 26.4, truncated to 26, so each cell is 52 wide and 26 high.
    return static_cast<int>(std::trunc(HMTagSettings::TagTextSizeValue() * 2.2));
}

bool Grid::modifierKeyPressed()
{
    return platform::Keyboard::commandKey();
}

void Grid::draw(QPainter& g)
{
    const QPaintDevice* device = g.device();
    if (device)
        draw(g, QSize(device->width(), device->height()));
}

void Grid::draw(QPainter& g, const QSize& area)
{
    const int height = Height();
    const int width = height * 2;
    if (height <= 0 || area.isEmpty())
        return;
    platform::Picture lines(area.width(), area.height());
    {
        const auto pen = lines.graphics();
        pen->setRenderHint(QPainter::Antialiasing, false);
        pen->setPen(QColor(0, 0, 0));
        // Lines start one cell in, so none is drawn on the left or top edge; a line that falls
        // exactly on the right or bottom edge is still drawn.
        for (qint64 x = width; x <= area.width(); x += width)
            pen->drawLine(QPoint(int(x), 0), QPoint(int(x), area.height()));
        for (qint64 y = height; y <= area.height(); y += height)
            pen->drawLine(QPoint(0, int(y)), QPoint(area.width(), int(y)));
    }
    {
        const auto mask = lines.maskGraphics();
        mask->fillRect(lines.rect(), QColor(0xE5, 0xE5, 0xE5));
    }
    lines.drawOn(g, 0, 0);
}
