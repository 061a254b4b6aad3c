#include "editors/OVStaticText.h"

#include "core/OVLog.h"
#include "platform/ControlLifecycle.h"
#include "platform/EdgeLocks.h"
#include "platform/Window.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <climits>

OVStaticText::OVStaticText(QWidget* parent) : QLabel(parent)
{
    m_life = attachLifecycle(*this, onOpen, onClose);
    setWordWrap(true);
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
        if (!window)
            throw std::runtime_error("no window");
        const QFontMetrics metrics(font());
        const int newHeight =
            metrics.boundingRect(QRect(0, 0, width(), INT_MAX), Qt::TextWordWrap, text()).height();
        if (newHeight <= 0)
            return;
        const int delta = newHeight - height();
        const int target = qBound(window->minimumHeight(), window->height() + delta, window->maximumHeight());
        if (resizeWindow) {
            // The label keeps its place and height while the window changes; controls locked
            // to the window's bottom follow the new bottom edge.
            platform::EdgeLocks* locks = parentWidget() ? &platform::EdgeLocks::of(*parentWidget()) : nullptr;
            const int edges = locks ? locks->locks(*this) : 0;
            if (locks)
                locks->setLocks(*this, edges & ~platform::EdgeLocks::Bottom);
            window->resize(window->width(), target);
            if (locks)
                locks->setLocks(*this, edges | platform::EdgeLocks::Top | platform::EdgeLocks::Bottom);
        }
        resize(width(), newHeight);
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
    if (onMouseDown && onMouseDown(event)) {
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}
