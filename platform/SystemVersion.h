#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// What the running system says of itself: its name, its release's code name and its
// version numbers, from os-release (the freedesktop convention) with Qt's facts as backup.
namespace platform::SystemVersion {

struct Facts {
    // The system's name ("Debian GNU/Linux"); empty when unknown.
    QString name;
    // The release's code name ("bookworm"); often empty.
    QString codeName;
    // The version as numbers, most significant first ("22.04" gives 22 and 4).
    QList<int> numbers;

    bool valid() const { return !name.isEmpty() && !numbers.isEmpty(); }
};

// Reads the running system's facts.
Facts read();
// The facts given by an os-release text; a release without VERSION_ID (a rolling one) is
// numbered by the kernel version instead.
Facts fromOsRelease(const QByteArray& osRelease, const QString& kernelVersion);

} // namespace platform::SystemVersion
