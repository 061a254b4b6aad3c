#pragma once

#include "tagboard/hmTagBoard.h"

class QPainter;
class QSize;

// The snap grid of one tag canvas: rows TagTextSize x 2.2 pixels high (fraction dropped),
// columns twice as wide. It draws faint lines over the canvas and reports the Command key;
// the canvas and the drag actions decide whether to snap. A text size that gives rows of
// no height (0, or not a number) means no grid: nothing is drawn and nothing snaps.
class Grid {
public:
    // The canvas is kept, never called.
    explicit Grid(hmTagBoard* canvas = nullptr);
    virtual ~Grid() = default;

    // Lets go of the canvas.
    virtual void destroy();
    // Lays the grid over everything already drawn in g, over the whole of g's device.
    virtual void draw(QPainter& g);
    // The same over an area of the given size from g's origin.
    void draw(QPainter& g, const QSize& area);
    // Whether the Command key is held now.
    virtual bool modifierKeyPressed();

    // Read from the settings at every call.
    int Height() const;
    int Width() const { return Height() * 2; }
    // Whether the grid has cells at all.
    bool hasCells() const { return Height() > 0; }

protected:
    hmTagBoard::Handle myCanvas;
};
