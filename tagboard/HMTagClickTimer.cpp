#include "tagboard/HMTagClickTimer.h"

#include <QGuiApplication>
#include <QStyleHints>

HMTagClickTimer::HMTagClickTimer(hmTagBoard& canvas, std::optional<qint64> interval)
    : myCanvas(canvas.handle())
{
    myTimer.setAction([this] { Event_Action(); });
    myTimer.setPeriod(interval.value_or(doubleClickInterval()));
    myTimer.setMode(platform::Timer::Mode::Single);
}

qint64 HMTagClickTimer::doubleClickInterval()
{
    return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

void HMTagClickTimer::Kill()
{
    myTimer.setMode(platform::Timer::Mode::Off);
    myCanvas = {};
}

void HMTagClickTimer::Event_Action()
{
    // The canvas may be gone, or may have killed the timer from inside its own handler.
    if (const hmTagBoard::Handle canvas = myCanvas; canvas.alive())
        canvas->MouseUpDone();
}
