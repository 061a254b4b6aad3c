/*
 * Runs the dial's one-second schedule: Open creates a disabled timer and listens to it on the
 * event bus, each event it raises calls Update, Restart zeroes the values and enables the timer,
 * and Stop disables it and raises Stopped.
 */
#include "controls/OVEverySecondDial.h"

#include "controls/OVEverySecondDialTimer.h"
#include "core/OVEventGlobals.h"
#include "platform/RuntimeException.h"

OVEverySecondDial::OVEverySecondDial(QWidget* parent) : OVProgressDialCanvas(parent)
{
}

OVEverySecondDial::~OVEverySecondDial()
{
    // No Stopped here: the window that would hear it is being taken apart.
    if (m_timer) {
        // The timer is disabled before the dial leaves the bus, and no hook runs during
        // destruction.
        m_timer->setEnabled(false);
        OVEventGlobals::stopListening(this);
    }
}

void OVEverySecondDial::Open()
{
    m_timer = std::make_unique<OVEverySecondDialTimer>();
    m_timer->setEnabled(false);
    OVEventGlobals::ListenTo(this, m_timer.get());
    OVProgressDialCanvas::Open();
}

void OVEverySecondDial::Close()
{
    if (!m_timer)
        return;
    // Stop runs before the reset, while timer() can still reach the schedule; after the reset a
    // second Close returns at once.
    Stop();
    OVEventGlobals::stopListening(this);
    m_timer.reset();
}

OVEverySecondDialTimer& OVEverySecondDial::timer()
{
    // deref raises NilObjectException with this text when there is no schedule.
    return platform::deref(m_timer.get(), "dial timer (the dial is not open)");
}

void OVEverySecondDial::handleOVEvent(const OVEvent&, OVBroadcasterInterface*)
{
    Update();
}

void OVEverySecondDial::Restart()
{
    OVEverySecondDialTimer& schedule = timer();
    setValue(0);
    setSecondValue(-1);
    schedule.Restart();
    schedule.setEnabled(true);
    // The running flag is set only after the schedule is enabled, and Restarted runs last.
    m_running = true;
    Restarted();
}

void OVEverySecondDial::Stop()
{
    timer().setEnabled(false);
    m_running = false;
    Stopped();
}

bool OVEverySecondDial::isRunning() const
{
    return m_running;
}

void OVEverySecondDial::Restarted()
{
    if (dialHandlers.Restarted)
        dialHandlers.Restarted();
}

void OVEverySecondDial::Stopped()
{
    if (dialHandlers.Stopped)
        dialHandlers.Stopped();
}

void OVEverySecondDial::Update()
{
    if (dialHandlers.Update)
        dialHandlers.Update();
}
