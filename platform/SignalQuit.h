#pragma once

#include <csignal>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace platform {

// Turns SIGTERM, SIGINT and SIGHUP (the terminal or the session going away) into a call on the event loop, so
// that the program can quit the ordinary way (windows asked, Close raised) instead of dying mid-event. The
// signal handler only writes the signal's number into a pipe; the event loop reads it and calls back. One at
// a time; the previous handlers come back when it is destroyed.
class SignalQuit final {
public:
    explicit SignalQuit(std::function<void(int signal)> onSignal);
    ~SignalQuit();
    SignalQuit(const SignalQuit&) = delete;
    SignalQuit& operator=(const SignalQuit&) = delete;

private:
    void readSignals();

    std::function<void(int)> m_onSignal;
    int m_readFd = -1;
    int m_writeFd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    struct sigaction m_oldTerm {};
    struct sigaction m_oldInt {};
    struct sigaction m_oldHup {};
};

} // namespace platform
