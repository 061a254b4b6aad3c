#include "platform/FatalSignalLog.h"

#include <QFile>
#include <array>
#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::FatalSignalLog {

namespace {

// Everything the handler touches is prepared beforehand: a handler may only make
// async-signal-safe calls, so no allocation, no Qt and no formatting library there.
std::array<char, 4096> g_path{};
std::array<char, 512> g_header{};
std::array<char, 64 * 1024> g_altStack{};

constexpr std::array kSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void writeText(int fd, const char* text)
{
    ssize_t ignored = ::write(fd, text, std::strlen(text));
    (void)ignored;
}

void writeNumber(int fd, int value)
{
    char digits[16];
    int at = sizeof digits;
    digits[--at] = '\0';
    do {
        digits[--at] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && at > 0);
    writeText(fd, digits + at);
}

void onFatalSignal(int signal)
{
    // A dying process must not wait on a pipe in the report's place, nor write into a device.
    int fd = ::open(g_path.data(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0600);
    struct stat info {};
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    if (fd >= 0) {
        writeText(fd, g_header.data());
        writeNumber(fd, signal);
        writeText(fd, " (");
        writeText(fd, sigabbrev_np(signal) ? sigabbrev_np(signal) : "?");
        writeText(fd, ").\nCall stack:\n");
        void* frames[64];
        backtrace_symbols_fd(frames, backtrace(frames, 64), fd);
        ::close(fd);
    }
    // The handler was installed to run once; the signal raised again now ends the process
    // as it would have without us, core dump included.
    ::raise(signal);
}

void copyInto(std::array<char, 4096>& target, const QByteArray& text)
{
    std::strncpy(target.data(), text.constData(), target.size() - 1);
}

} // namespace

void install(const QString& path, const QString& productName)
{
    copyInto(g_path, QFile::encodeName(path));
    const QByteArray header = productName.toUtf8() + " quit unexpectedly on signal ";
    std::strncpy(g_header.data(), header.constData(), g_header.size() - 1);

    // A stack of its own lets the handler run after a stack overflow.
    stack_t altStack{};
    altStack.ss_sp = g_altStack.data();
    altStack.ss_size = g_altStack.size();
    ::sigaltstack(&altStack, nullptr);

    // backtrace loads its unwinder on first use, which is not safe inside a handler.
    void* warmUp[1];
    backtrace(warmUp, 1);

    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

} // namespace platform::FatalSignalLog
