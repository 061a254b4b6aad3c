#pragma once

#include "platform/Application.h"

#include <exception>

namespace testsupport {

// The framework's application as the program runs it: an exception that reaches the
// last-chance handler is reported (the test's watch hears of it) and the program goes on.
// The framework's default ends the event loop instead, and an end asked for while no loop
// runs makes every later modal loop of the test process return at once, unanswered.
class TestApplication final : public platform::Application {
protected:
    bool onUnhandledException(std::exception_ptr error) override
    {
        Q_UNUSED(error);
        return true;
    }
};

} // namespace testsupport
