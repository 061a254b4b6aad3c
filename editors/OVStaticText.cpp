#include "editors/OVStaticText.h"

#include "core/OVLog.h"
#include "platform/ControlLifecycle.h"
#include "platform/EdgeLocks.h"
#include "platform/Window.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QScrollBar>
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
    followTextHeight();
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
        const int newHeight = textHeight(width());
        if (newHeight <= 0)
            return;
        const int delta = newHeight - height();
        const int wanted = window->height() + delta;
        const int target = qBound(window->minimumHeight(), wanted, window->maximumHeight());
        int shownHeight = newHeight;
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
            // What the window could not grow by (its maximum, the screen's room) the label
            // gives up rather than run past the window's bottom: it scrolls instead.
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

int OVStaticText::textHeight(int wrapWidth) const
{
    if (text().isEmpty())
        return 0;
    const int flags = int(Qt::TextWordWrap) | int(alignment());
    return QFontMetrics(font())
        .boundingRect(QRect(0, 0, qMax(1, wrapWidth), INT_MAX), flags, text())
        .height();
}

void OVStaticText::followTextHeight()
{
    if (textHeight(width()) <= height()) {
        if (m_scrollBar) {
            m_scrollBar->hide();
            m_scrollBar->setValue(0);
            setContentsMargins(0, 0, 0, 0);
        }
        return;
    }
    if (!m_scrollBar) {
        // Made on first need: most labels never hold more than they show.
        m_scrollBar = new QScrollBar(Qt::Vertical, this);
        m_scrollBar->setFocusPolicy(Qt::NoFocus);
        connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int offset) { showFrom(offset); });
    }
    const int barWidth = m_scrollBar->sizeHint().width();
    m_scrollBar->setGeometry(width() - barWidth, 0, barWidth, height());
    m_scrollBar->setRange(0, qMax(0, textHeight(width() - barWidth) - height()));
    m_scrollBar->setPageStep(height());
    m_scrollBar->setSingleStep(fontMetrics().lineSpacing());
    m_scrollBar->show();
    showFrom(m_scrollBar->value());
}

void OVStaticText::showFrom(int offset)
{
    // The text is laid out in the label's contents: a contents area that begins above the
    // label shows the text from that far down, and the right margin leaves the bar its room.
    const int barWidth = m_scrollBar && m_scrollBar->isVisibleTo(this) ? m_scrollBar->width() : 0;
    setContentsMargins(0, -offset, barWidth, 0);
}

void OVStaticText::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    followTextHeight();
}

void OVStaticText::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    // A caption set directly, not as the value, is measured when the label shows.
    followTextHeight();
}

void OVStaticText::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        followTextHeight();
}

void OVStaticText::wheelEvent(QWheelEvent* event)
{
    if (!m_scrollBar || !m_scrollBar->isVisibleTo(this)) {
        QLabel::wheelEvent(event);
        return;
    }
    QCoreApplication::sendEvent(m_scrollBar, event);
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
