#pragma once

#include <QString>

namespace platform {

// A marker file that the processes using it hold with a shared advisory lock (flock) for as
// long as they run. The kernel drops a process's lock when the process ends, however it
// ends, so the lock tells a file that a live process holds from one that a process left
// behind. The file itself stays an ordinary file: others may read or touch its times.
class LockFile final {
public:
    enum class Found {
        // There was none: it is made, already held, so no other process sees it unheld.
        Created,
        // One was there and nobody held it: it is replaced by one held by this process,
        // with the same content (up to 64 KiB, more than any marker says) and modification
        // time.
        Abandoned,
        // A live process holds it; this object holds nothing.
        Held,
        // One is there that this process cannot open (another user's, mode 000, or no regular
        // file): whether anybody holds it cannot be told. This object holds nothing, and
        // unusableCause() says why.
        Unusable,
    };

    explicit LockFile(QString path);
    // Lets go of the lock; the file stays.
    ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    // Finds out what is at the path and holds the file when it can. Raises IOException
    // when the file cannot be made (the folder refuses it) or locked.
    [[nodiscard]] Found claim();
    // Joins the holders of a file that another process holds. False when it could not.
    bool share();
    // Lets go and deletes the file unless another process still holds it.
    void releaseAndRemoveIfLast();

    bool isHeld() const { return m_fd >= 0; }
    const QString& path() const { return m_path; }
    // Why the last claim found the file unusable, as the end of a sentence; empty otherwise.
    const QString& unusableCause() const { return m_unusable; }

private:
    void close();

    QString m_path;
    int m_fd = -1;
    QString m_unusable;
};

} // namespace platform
