#pragma once

#include "controls/OVProgressDialCanvas.h"
#include "core/OVListenerInterface.h"

#include <functional>
#include <memory>

class OVEverySecondDialTimer;

// A dial with a schedule of its own: Restart empties it and starts the ticks, Stop stops
// them, and about once a second while it runs Update lets the owner or a subclass set it.
// A dial never restarted never ticks. Restart and Stop need the control to have opened (and
// not closed): before, they raise NilObjectException.
class OVEverySecondDial : public OVProgressDialCanvas, public OVListenerInterface {
    Q_OBJECT
public:
    struct DialHandlers {
        std::function<void()> Restarted;
        std::function<void()> Stopped;
        std::function<void()> Update;
    };

    explicit OVEverySecondDial(QWidget* parent = nullptr);
    ~OVEverySecondDial() override;

    DialHandlers dialHandlers;

    void handleOVEvent(const OVEvent& event, OVBroadcasterInterface* source) override;
    void Restart();
    void Stop();
    // The control's close, for its window to call when it closes: stops the dial (raising
    // Stopped), leaves the bus and drops the schedule; a second call does nothing. Destroying
    // a dial stops its schedule without raising anything.
    void Close();
    bool isRunning() const;

protected:
    void Open() override;
    virtual void Restarted();
    virtual void Stopped();
    virtual void Update();

private:
    OVEverySecondDialTimer& timer();

    std::unique_ptr<OVEverySecondDialTimer> m_timer;
    bool m_running = false;
};
