/*
 * Turns SIGTERM, SIGINT and SIGHUP into event-loop calls through a self-pipe. The handler writes
 * each signal's number as one byte to the pipe, whose write end sits in a shared atomic. A socket
 * notifier on the read end then calls the callback. The destructor restores the old handlers
 * before clearing the atomic and closing both ends.
 */
#include "platform/SignalQuit.h"

#include "platform/RuntimeException.h"
#include "platform/UnhandledException.h"

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// -1 means nobody is watching, and the constructor refuses a second watcher while this holds a
// descriptor.
std::atomic<int> signalPipe{-1};

extern "C" void writeSignalToPipe(int signal)
{
    // The handler can interrupt code that is about to read errno, so errno is put back before
    // returning.
    const int savedErrno = errno;
    const int fd = signalPipe.load();
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signal);
        // Nothing can be done about a full pipe here; the quit is already on its way.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

void installHandler(int signal, struct sigaction& old)
{
    struct sigaction action {};
    action.sa_handler = writeSignalToPipe;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by these signals resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, &old);
}

} // namespace

SignalQuit::SignalQuit(std::function<void(int)> onSignal) : m_onSignal(std::move(onSignal))
{
    if (signalPipe.load() >= 0)
        throw RuntimeException(QStringLiteral("termination signals are already being watched"));
    int fds[2];
    // Nonblocking, so a full pipe makes the handler's write fail instead of block, and readSignals
    // stops at an empty pipe.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw IOException(
            QStringLiteral("cannot make the signal pipe: %1").arg(QString::fromLocal8Bit(strerror(errno))));
    m_readFd = fds[0];
    m_writeFd = fds[1];
    m_notifier = std::make_unique<QSocketNotifier>(m_readFd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                     [this] { readSignals(); });
    signalPipe.store(m_writeFd);
    installHandler(SIGTERM, m_oldTerm);
    installHandler(SIGINT, m_oldInt);
    installHandler(SIGHUP, m_oldHup);
}

SignalQuit::~SignalQuit()
{
    ::sigaction(SIGTERM, &m_oldTerm, nullptr);
    ::sigaction(SIGINT, &m_oldInt, nullptr);
    ::sigaction(SIGHUP, &m_oldHup, nullptr);
    // Cleared only after the old handlers are back, and before the ends are closed.
    signalPipe.store(-1);
    m_notifier.reset();
    ::close(m_readFd);
    ::close(m_writeFd);
}

void SignalQuit::readSignals()
{
    unsigned char bytes[16];
    ssize_t got = 0;
    // Loops until the empty pipe refuses to read, so signals queued together each reach the
    // callback in order.
    while ((got = ::read(m_readFd, bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < got; ++i) {
            const int signal = bytes[i];
            guardedCall([&] { m_onSignal(signal); }, "SignalQuit");
        }
    }
}

} // namespace platform
