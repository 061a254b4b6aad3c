/*
 * A clickable, underlined text link. At open it sets the pointing-hand cursor, sizes itself to the
 * label, takes its address from getURL when none is set, and shows the address as a tooltip.
 * Press, move and release track whether the pointer is down and inside, which picks the pressed or
 * rest colour. A release first goes to the MouseUp handler. A release inside then goes to Action,
 * and the address is opened only when neither handler took it. A hook with no handler returns
 * false or empty.
 */
#include "controls/URLCanvas.h"

#include "core/OVLog.h"
#include "platform/ControlLifecycle.h"
#include "platform/DesktopServices.h"
#include "platform/FontNames.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

URLCanvas::URLCanvas(QWidget* parent) : QWidget(parent)
{
    m_life = new platform::ControlLifecycle(*this, [this] { openCanvas(); });
}

URLCanvas::~URLCanvas() = default;

bool URLCanvas::Action()
{
    // Without a handler this is false, so a click falls through to openAddress.
    return handlers.Action && handlers.Action();
}

QString URLCanvas::getURL()
{
    return handlers.getURL ? handlers.getURL() : QString();
}

bool URLCanvas::MouseUp(int x, int y)
{
    return handlers.MouseUp && handlers.MouseUp(x, y);
}

void URLCanvas::Open()
{
    if (handlers.Open)
        handlers.Open();
}

QFont URLCanvas::labelFont() const
{
    QFont font = platform::FontNames::font(textFont, textSize);
    font.setUnderline(true);
    return font;
}

QColor URLCanvas::textColour() const
{
    return down && inside ? pressedColour() : restColour();
}

void URLCanvas::openCanvas()
{
    setCursor(Qt::PointingHandCursor);
    setUrlLabel(label);
    // An address set before open wins over getURL.
    if (url.isEmpty())
        url = getURL();
    // A tooltip set beforehand is kept.
    if (!url.isEmpty() && toolTip().isEmpty())
        setToolTip(url);
    Open();
}

void URLCanvas::setUrlLabel(const QString& text)
{
    label = text;
    // Wrapped at its own measured width the text stays on one line; the control's width
    // drops the fraction.
    const QFontMetricsF metrics(labelFont());
    const qreal advance = metrics.horizontalAdvance(label);
    // Wrapping at the text's own advance measures its height as one line. For example, an advance
    // of 80.4 and a height of 15.2 give an 80 by 19 control.
    const qreal lines = metrics.boundingRect(QRectF(0, 0, advance, 100000), Qt::TextWordWrap, label).height();
    resize(int(advance), int(lines) + 4);
    if (keepCentered)
        center();
}

void URLCanvas::center()
{
    const QWidget* top = window();
    const int leftInWindow = int((top->width() - width()) / 2.0);
    // When the parent is the window itself, no mapping is needed.
    const QPoint inParent = parentWidget() && parentWidget() != top
                                ? parentWidget()->mapFrom(top, QPoint(leftInWindow, 0))
                                : QPoint(leftInWindow, 0);
    move(inParent.x(), y());
}

bool URLCanvas::isInside(int x, int y) const
{
    return x > 0 && x < width() && y > 0 && y < height();
}

void URLCanvas::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    g.setFont(labelFont());
    g.setPen(textColour());
    g.drawText(0, g.fontMetrics().ascent(), label);
}

void URLCanvas::enterEvent(QEnterEvent* event)
{
    inside = true;
    QWidget::enterEvent(event);
}

void URLCanvas::leaveEvent(QEvent* event)
{
    inside = false;
    QWidget::leaveEvent(event);
}

void URLCanvas::mousePressEvent(QMouseEvent* event)
{
    down = true;
    repaint();
    event->accept();
}

void URLCanvas::mouseMoveEvent(QMouseEvent* event)
{
    // Only a drag with the left button held updates inside; plain hovering does not repaint.
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint at = event->position().toPoint();
    inside = isInside(at.x(), at.y());
    repaint();
}

void URLCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // A MouseUp handler that returns true takes the release over entirely.
    if (MouseUp(at.x(), at.y()))
        return;
    inside = isInside(at.x(), at.y());
    // An Action handler that returns true replaces opening the address.
    if (down && inside && !Action())
        openAddress();
    down = false;
    repaint();
}

void URLCanvas::openAddress() const
{
    // The address may come from a server's reply: only a web page is handed to the system,
    // never a file, a program's own scheme or an empty address.
    const QString address = url.trimmed();
    if (address.isEmpty())
        return;
    // Strict parsing rejects malformed text. The scheme is compared in lower case, so "HTTPS"
    // passes, while mailto: and file: addresses, or any address without a host, are logged and
    // refused.
    const QUrl target(address, QUrl::StrictMode);
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        target.host().isEmpty()) {
        OVLog::AddLogEntry(QStringLiteral("URLCanvas: not opening \"") + address +
                           QStringLiteral("\", which is not a web address"));
        return;
    }
    platform::DesktopServices::openOrTell(target);
}
