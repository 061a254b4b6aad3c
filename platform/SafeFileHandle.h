#pragma once

#include <QString>
#include <functional>

namespace platform {

// An open descriptor of a regular file, for reading it or adding to it. A settings file, a log
// or a marker the program opens may have been replaced by a named pipe, a device or a link to
// one: opening a pipe waits for a writer that never comes, and a device gives bytes without
// end. So the open never waits (O_NONBLOCK), and anything the descriptor finds that is not a
// regular file is closed again at once, before a byte moves. Links are followed, so a
// settings file the user keeps elsewhere and links into place still opens.
class SafeFileHandle final {
public:
    // flags as open(2) takes them; O_NONBLOCK and O_CLOEXEC are added.
    SafeFileHandle(const QString& path, int flags, int mode = 0666);
    ~SafeFileHandle();
    SafeFileHandle(const SafeFileHandle&) = delete;
    SafeFileHandle& operator=(const SafeFileHandle&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    // The errno of an open that failed (ENOENT for nothing there); 0 when it opened, or when
    // what it opened was refused for its kind.
    int error() const { return m_error; }
    // Why it is not open, as the end of a sentence: the system's reason, or what stands there
    // instead of a file ("it is a named pipe"). Empty when it is open.
    const QString& cause() const { return m_cause; }
    // Hands the descriptor on; this handle no longer closes it.
    int release();

    // Why what stands at the path is not a regular file, as the end of a sentence ("it is a
    // folder", "it is a link to a device"); empty for a regular file or a link to one, and for
    // nothing at all.
    static QString notAFileCause(const QString& path);

    // Test seam: consulted before every open with the path and the flags asked for; an answer
    // other than 0 makes the open fail with that error number, as the system refuses a file of
    // another user or of mode 000 (which a test run as root could not show). An empty hook
    // removes the seam.
    using FaultHook = std::function<int(const QString& path, int flags)>;
    static void setFaultHook(FaultHook hook);

private:
    int m_fd = -1;
    int m_error = 0;
    QString m_cause;
};

} // namespace platform
