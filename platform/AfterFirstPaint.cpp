#include "platform/AfterFirstPaint.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace platform {

AfterFirstPaint::AfterFirstPaint(QWidget* window, std::function<void()> action) : m_turn(std::move(action))
{
    m_turn.setPeriod(0);
    QWindow* shown = window && window->isVisible() ? window->windowHandle() : nullptr;
    if (!shown || shown->isExposed()) {
        runOnNextTurn();
        return;
    }
    m_watched = shown;
    shown->installEventFilter(this);
    connect(shown, &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible)
            runOnNextTurn();
    });
    connect(shown, &QObject::destroyed, this, &AfterFirstPaint::runOnNextTurn);
}

// The window paints while it handles the event that exposes it, so the shot started here
// fires once that paint is done.
bool AfterFirstPaint::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watched && event->type() == QEvent::Expose && m_watched->isExposed())
        runOnNextTurn();
    return QObject::eventFilter(watched, event);
}

void AfterFirstPaint::runOnNextTurn()
{
    if (m_watched) {
        m_watched->removeEventFilter(this);
        disconnect(m_watched, nullptr, this, nullptr);
        m_watched = nullptr;
    }
    if (!m_turn.isActive())
        m_turn.setMode(Timer::Mode::Single);
}

} // namespace platform
