#include "controls/OVButton.h"

#include "core/OVLog.h"
#include "platform/ControlLifecycle.h"
#include "platform/RuntimeException.h"
#include "records/OVDatabaseException.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

using platform::Picture;
using platform::PicturePtr;

namespace {

// A picture's mask plane as a picture of its own: its greys become colours.
Picture maskAsPicture(Picture& picture)
{
    Picture copy(picture.width(), picture.height());
    copy.graphics()->drawImage(0, 0, picture.mask());
    return copy;
}

void drawIntoMask(Picture& target, const Picture& source)
{
    source.drawOn(*target.maskGraphics(), 0, 0);
}

Picture filled(const QSize& size, const QColor& colour)
{
    Picture picture(size.width(), size.height());
    picture.graphics()->fillRect(picture.rect(), colour);
    return picture;
}

} // namespace

OVButton::OVButton(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    m_life = new platform::ControlLifecycle(*this, [this] { openButton(); });
}

OVButton::~OVButton() = default;

// ---- opening ----

void OVButton::openButton()
{
    try {
        if (const PicturePtr mask = getMaskImage())
            myMaskPicture = *mask;
        setUpButton(getUpImage());
        if (!myMaskPicture)
            myMaskPicture = maskAsPicture(*myUpPicture);
        setDownButton(getDownImage());
        resize(myMaskPicture ? myMaskPicture->size() : myUpPicture->size());
        setState(QStringLiteral("up"));
        Open();
    } catch (...) {
        // The button stays without pictures and shows the caution icon; the cause is kept
        // for whoever turns on debug mode.
        OVLog::AddDebugEntry(QStringLiteral("OVButton.Open: the button could not make its pictures"));
    }
}

void OVButton::setUpButton(const PicturePtr& picture)
{
    if (!picture)
        throw platform::NilObjectException(QStringLiteral("OVButton: no up picture"));
    myUpPicture = *picture;
    if (myMaskPicture)
        drawIntoMask(*myUpPicture, *myMaskPicture);

    // The disabled look: the up picture under a half-transparent mask in the shape's form,
    // or over its whole rectangle when there is no shape yet.
    const QSize present = size();
    Picture greyLayer = filled(present, halfGrey());
    if (myMaskPicture)
        drawIntoMask(greyLayer, *myMaskPicture);
    Picture shape(present.width(), present.height());
    greyLayer.drawOn(*shape.graphics(), 0, 0);
    Picture disabled(present.width(), present.height());
    myUpPicture->drawOn(*disabled.graphics(), 0, 0);
    drawIntoMask(disabled, shape);
    myDisabledPicture = std::move(disabled);
}

void OVButton::setDownButton(const PicturePtr& picture)
{
    if (picture) {
        myDownPicture = *picture;
    } else {
        Picture down(myUpPicture->width(), myUpPicture->height());
        myUpPicture->drawOn(*down.graphics(), 0, 0);
        Picture shade = filled(down.size(), Qt::black);
        shade.maskGraphics()->fillRect(shade.rect(), halfGrey());
        shade.drawOn(*down.graphics(), 0, 0);
        myDownPicture = std::move(down);
    }
    if (myMaskPicture)
        drawIntoMask(*myDownPicture, *myMaskPicture);
}

// ---- look ----

const Picture* OVButton::presentPicture() const
{
    if (!isEnabled())
        return myDisabledPicture ? &*myDisabledPicture : nullptr;
    if (myState == QLatin1String("up") || myState == QLatin1String("out"))
        return myUpPicture ? &*myUpPicture : nullptr;
    if (myState == QLatin1String("down"))
        return myDownPicture ? &*myDownPicture : nullptr;
    return nullptr;
}

void OVButton::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter g(this);
    if (!myUpPicture || !myDownPicture) {
        const QIcon caution = style()->standardIcon(QStyle::SP_MessageBoxWarning);
        g.drawPixmap(0, 0, caution.pixmap(16, 16));
        return;
    }
    if (const Picture* picture = presentPicture())
        picture->drawOn(g, 0, 0);
}

void OVButton::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Enabling shows or hides the disabled look with the next paint: a list that selects a
    // row enables its buttons in the middle of a click, and the window paints once after it.
    if (event->type() == QEvent::EnabledChange && isVisible())
        update();
}

void OVButton::setState(const QString& state)
{
    myState = state;
    if (isVisible())
        repaint();
}

// ---- tracking ----

bool OVButton::isInside(const QPoint& point) const
{
    return point.x() > 0 && point.x() < width() && point.y() > 0 && point.y() < height();
}

void OVButton::mousePressEvent(QMouseEvent* event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPoint point = event->position().toPoint();
    setState(QStringLiteral("down"));
    MouseDown(point.x(), point.y());
    event->accept();
}

void OVButton::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint point = event->position().toPoint();
    if (MouseDrag(point.x(), point.y()))
        return;
    if (!myState.isEmpty())
        setState(isInside(point) ? QStringLiteral("down") : QStringLiteral("out"));
}

void OVButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    if (isEnabled())
        MouseUp(point.x(), point.y());
    if (isInside(point)) {
        try {
            Action();
        } catch (...) {
            // The button goes back up whatever the action did; its failure is logged, not
            // passed on into the event loop, and one the data file refused is put to the user.
            OVDatabaseException::report(std::current_exception(), QStringLiteral("OVButton.Action"));
        }
    }
    setState(QStringLiteral("up"));
}

// ---- default hooks: the owner's handlers ----

void OVButton::Action()
{
    if (handlers.Action)
        handlers.Action();
}

PicturePtr OVButton::getDownImage()
{
    return handlers.getDownImage ? handlers.getDownImage() : nullptr;
}

PicturePtr OVButton::getMaskImage()
{
    return handlers.getMaskImage ? handlers.getMaskImage() : nullptr;
}

PicturePtr OVButton::getUpImage()
{
    return handlers.getUpImage ? handlers.getUpImage() : nullptr;
}

void OVButton::MouseDown(int x, int y)
{
    if (handlers.MouseDown)
        handlers.MouseDown(x, y);
}

bool OVButton::MouseDrag(int x, int y)
{
    return handlers.MouseDrag && handlers.MouseDrag(x, y);
}

void OVButton::MouseUp(int x, int y)
{
    if (handlers.MouseUp)
        handlers.MouseUp(x, y);
}

void OVButton::Open()
{
    if (handlers.Open)
        handlers.Open();
}
