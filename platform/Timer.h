#pragma once

#include "platform/Clock.h"

#include <functional>
#include <memory>

namespace platform {

// The framework's timer: off, fire once, or fire every period, on the installed clock.
// An exception that escapes the action goes to the unhandled-exception hook, never further.
class Timer final {
public:
    enum class Mode { Off, Single, Multiple };

    Timer();
    explicit Timer(std::function<void()> action);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void setAction(std::function<void()> action);
    // The period in milliseconds; changing it restarts a running timer.
    void setPeriod(qint64 ms);
    qint64 period() const { return m_period; }
    // Single and Multiple start the countdown; Off stops it.
    void setMode(Mode mode);
    Mode mode() const { return m_mode; }
    // Starts the countdown again from now, keeping the mode.
    void reset();
    bool isActive() const;

private:
    void fire();
    void restart();

    std::function<void()> m_action;
    std::unique_ptr<TimerEngine> m_engine;
    qint64 m_period = 1000;
    Mode m_mode = Mode::Off;
};

} // namespace platform
