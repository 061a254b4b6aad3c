#pragma once

// The owner of a typing timer: told once the user has paused typing, so that it can commit
// (or report) the text typed so far.
class ovTypingTarget {
public:
    virtual ~ovTypingTarget() = default;
    virtual void TypeTimerAction() = 0;

protected:
    ovTypingTarget() = default;
    ovTypingTarget(const ovTypingTarget&) = default;
    ovTypingTarget& operator=(const ovTypingTarget&) = default;
};
