#pragma once

#include <QString>

namespace platform {

// Keeps a file the program cannot read as it stands out of the way, beside itself, as
// "<name> (damaged <date and time>).<extension>": a file that cannot be read is never written
// over, and never thrown away either. Every file the program reads from the user's folders is
// kept aside through here when it is damaged, not a regular file, or too large.
class SafeFileAside final {
public:
    // The aside name is chosen now, at the clock's time, and numbered when taken.
    explicit SafeFileAside(QString path);

    // linkFirst: a regular file whose bytes could be read gets the aside name as a second link
    // and stays in its place until a new file replaces it, so that no moment passes without a
    // file there, which the next launch would take for a first run. Anything else (a folder, a
    // pipe, a link, a file that could not be read, which a new file must not inherit the modes
    // of) is renamed, and the path is free afterwards. False when the file could be neither
    // linked nor renamed; error() then tells why.
    bool keep(bool linkFirst);
    // Undoes keep(), so the file is where and as it was; false when that failed.
    bool putBack() const;

    const QString& asidePath() const { return m_aside; }
    QString error() const;
    // What the user is told after keep(): "It was kept as <aside>." or "It could not be kept
    // aside (<cause>)."
    QString outcome() const;

    // Renames what stands at the path aside, for a file that cannot be read for the cause
    // given, and answers what the user is told: "Could not open <path>: <cause>. It was kept
    // as <aside>." (or "It could not be kept aside (<why>).").
    static QString moveAside(const QString& path, const QString& cause);

private:
    QString m_file;
    QString m_aside;
    bool m_linked = false;
    bool m_kept = false;
    int m_error = 0;
};

} // namespace platform
