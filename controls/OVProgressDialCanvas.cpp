#include "controls/OVProgressDialCanvas.h"

#include "controls/OVProgressDialPicture.h"
#include "platform/RuntimeException.h"

#include <QPainter>
#include <cmath>
#include <limits>

namespace {

// Drops the fraction; numbers beyond the 32-bit range are held at its ends, and a value
// that is not a number counts as 0.
int truncated(double number)
{
    if (std::isnan(number))
        return 0;
    if (number >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (number <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(number);
}

} // namespace

OVProgressDialCanvas::OVProgressDialCanvas(QWidget* parent) : QWidget(parent)
{
}

OVProgressDialCanvas::~OVProgressDialCanvas() = default;

void OVProgressDialCanvas::setValue(double value)
{
    myValue = value;
    update();
}

void OVProgressDialCanvas::setMaximum(double maximum)
{
    myMaximum = maximum;
    update();
}

void OVProgressDialCanvas::setSecondValue(double second)
{
    mySecondValue = second;
    update();
}

void OVProgressDialCanvas::Open()
{
    if (handlers.Open)
        handlers.Open();
}

int OVProgressDialCanvas::shortestDimension() const
{
    return width() < height() ? width() : height();
}

int OVProgressDialCanvas::xStart() const
{
    return width() < height() ? 0 : (width() - height()) / 2;
}

int OVProgressDialCanvas::yStart() const
{
    return height() < width() ? 0 : (height() - width()) / 2;
}

void OVProgressDialCanvas::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!myPicture)
        openCanvas();
}

void OVProgressDialCanvas::openCanvas()
{
    setSecondValue(-1);
    myPicture = std::make_unique<OVProgressDialPicture>(shortestDimension());
    Open();
}

void OVProgressDialCanvas::paintEvent(QPaintEvent*)
{
    // Qt opens a control before it paints it on screen; a picture taken of a control never
    // shown finds no renderer.
    const OVProgressDialPicture& renderer = platform::deref(myPicture.get(), "dial renderer");
    // The wedge keeps the fractions of value and maximum; only the needle counts whole steps.
    const platform::Picture dial = renderer.Picture(myValue, myMaximum, truncated(mySecondValue));
    QPainter g(this);
    dial.drawOn(g, xStart(), yStart());
}
