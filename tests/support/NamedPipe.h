#pragma once

#include <QFile>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

// A named pipe where a file is expected, for the tests that show nothing waits on one. Should
// the code under test wait on it all the same, the test must fail, not hang: every few seconds
// a guard opens the pipe at both ends and closes it, which ends any open that waits on it (a
// reader then reads end-of-file, a writer loses its reader). Code that never waits finishes
// long before the guard first acts, and the guard stops with the test.
class NamedPipe final {
public:
    explicit NamedPipe(QString path) : m_path(std::move(path))
    {
        m_made = ::mkfifo(QFile::encodeName(m_path).constData(), 0600) == 0;
        m_guard = std::thread([this] { guard(); });
    }
    ~NamedPipe()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stopped = true;
        }
        m_wake.notify_all();
        m_guard.join();
    }
    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;

    const QString& path() const { return m_path; }
    bool made() const { return m_made; }

private:
    void guard()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_wake.wait_for(lock, std::chrono::seconds(3), [this] { return m_stopped; })) {
            // O_RDWR never waits on Linux, and counts as both a reader and a writer.
            const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        }
    }

    QString m_path;
    bool m_made = false;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopped = false;
    std::thread m_guard;
};

} // namespace testsupport
