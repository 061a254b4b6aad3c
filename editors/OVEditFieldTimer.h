#pragma once

#include "platform/Timer.h"

class ovTypingTarget;

// The typing pause: a single-shot countdown of 750 ms, started when made and started again by
// every Reset, that calls its owner's TypeTimerAction when it runs out. Mode() is 1 exactly
// while the countdown runs, which owners read as "a commit is pending".
class OVEditFieldTimer final {
public:
    static constexpr int kPeriodMs = 750;

    explicit OVEditFieldTimer(ovTypingTarget* target);

    // Starts the full countdown again; a period an owner lengthened stays.
    void Reset();
    // Forgets the owner: the timer stops and never calls anyone again.
    void destroy();

    int Mode() const;
    // 0 stops the countdown, 1 starts it again.
    void setMode(int mode);
    qint64 Period() const { return m_timer.period(); }
    void setPeriod(qint64 ms);

private:
    void fire();

    platform::Timer m_timer;
    ovTypingTarget* myTarget = nullptr;
};
