#pragma once

#include "platform/Timer.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;
class QWindow;

namespace platform {

// Runs an action once, on the turn of the event loop after a window's first paint: work that
// the user need not wait for comes after the window shows, not before it. A window that is
// already painted, is not shown, or goes before it paints does not hold the action back: it
// then runs on the next turn. The turn is a single shot of no time on the installed clock.
class AfterFirstPaint final : public QObject {
    Q_OBJECT
public:
    AfterFirstPaint(QWidget* window, std::function<void()> action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void runOnNextTurn();

    QPointer<QWindow> m_watched;
    Timer m_turn;
};

} // namespace platform
