/*
 * Label that shows a bound value as text. With resizeMe or resizeWindow it takes the height its
 * text needs at the current width, and it can also resize its window by the difference, within the
 * window's limits. Failures while fitting are logged with the window's title, not raised.
 */
#include "editors/OVStaticText.h"

#include "core/OVLog.h"
#include "platform/ControlLifecycle.h"
#include "platform/EdgeLocks.h"
#include "platform/Window.h"

#include <QMouseEvent>

OVStaticText::OVStaticText(QWidget* parent) : platform::StaticText(parent)
{
    m_life = attachLifecycle(*this, onOpen, onClose);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

OVStaticText::~OVStaticText()
{
    m_life->closeFromDestructor();
}

void OVStaticText::setOVValue(const QVariant& value)
{
    setText(value.isValid() ? value.toString() : QString());
    if (resizeMe || resizeWindow)
        fitToText();
    if (onValueChanged)
        onValueChanged();
}

void OVStaticText::fitToText()
{
    if (text().isEmpty())
        return;
    try {
        QWidget* window = isWindow() ? nullptr : this->window();
        // A label that is its own window, or has none, cannot be fitted; the throw sends it to the
        // logging below.
        if (!window)
            throw std::runtime_error("no window");
        const int newHeight = textHeight(width());
        if (newHeight <= 0)
            return;
        const int delta = newHeight - height();
        // Example: a label 20 high that needs 50 gives a delta of 30. A window 300 high with a
        // maximum of 310 wants 330 but gets 310, so the label is shown 50 − 20 = 30 high, while
        // onResized still receives 30.
        const int wanted = window->height() + delta;
        const int target = qBound(window->minimumHeight(), wanted, window->maximumHeight());
        int shownHeight = newHeight;
        if (resizeWindow) {
            // The label keeps its place and height while the window changes; controls locked
            // to the window's bottom follow the new bottom edge.
            platform::EdgeLocks* locks = parentWidget() ? &platform::EdgeLocks::of(*parentWidget()) : nullptr;
            const int edges = locks ? locks->locks(*this) : 0;
            // Bottom is released before the resize so the label is not stretched with the window;
            // afterwards Top and Bottom are both set.
            if (locks)
                locks->setLocks(*this, edges & ~platform::EdgeLocks::Bottom);
            window->resize(window->width(), target);
            if (locks)
                locks->setLocks(*this, edges | platform::EdgeLocks::Top | platform::EdgeLocks::Bottom);
            // What the window could not grow by (its maximum, the screen's room) the label
            // gives up rather than run past the window's bottom: its text scrolls instead.
            shownHeight -= qMax(0, wanted - window->height());
        }
        resize(width(), qMax(0, shownHeight));
        if (onResized)
            onResized(delta);
    } catch (...) {
        const auto* window = qobject_cast<const platform::Window*>(isWindow() ? nullptr : this->window());
        const QString where =
            window ? window->title() : QStringLiteral("<nil window for ") + objectName() + QLatin1Char('>');
        OVLog::process(std::current_exception(), QStringLiteral("OVStaticText.resizeme ") + where, false);
    }
}

void OVStaticText::receivedEvent(const OVEvent& event, OVBroadcasterInterface* broadcaster)
{
    if (onReceivedEvent)
        onReceivedEvent(event, broadcaster);
}

void OVStaticText::mousePressEvent(QMouseEvent* event)
{
    // A handler that returns true consumes the press; otherwise the base label handles it.
    if (onMouseDown && onMouseDown(event)) {
        event->accept();
        return;
    }
    platform::StaticText::mousePressEvent(event);
}
