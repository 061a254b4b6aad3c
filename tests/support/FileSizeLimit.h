#pragma once

#include <csignal>
#include <sys/resource.h>

namespace testsupport {

// A full disk without root: while it lives, no file of this process may grow past the given
// size, and a write that would is cut short (SIGXFSZ ignored, so the system answers with a
// short count and then EFBIG instead of killing the process). The old limit and signal
// disposition come back when it goes. Keep its scope to the writes under test: every file
// the process writes meanwhile is held to the limit.
class FileSizeLimit final {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit lowered = m_old;
        lowered.rlim_cur = bytes;
        m_applied = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool applied() const { return m_applied; }

private:
    rlimit m_old{};
    bool m_applied = false;
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace testsupport
