#include "tracking/HMAliveMark.h"

#include "core/OVLog.h"
#include "platform/Clock.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

void HMAliveMark::operator()()
{
    const qint64 now = platform::Clock::current().now().toSecsSinceEpoch();
    struct timespec times[2] = {{now, 0}, {now, 0}};
    const QByteArray path = QFile::encodeName(myPath);
    if (::utimensat(AT_FDCWD, path.constData(), times, 0) == 0) {
        myFailing = false;
        return;
    }
    const int error = errno;
    if (myFailing)
        return;
    myFailing = true;
    OVLog::AddLogEntry(QStringLiteral("The alive mark %1 could not be set (%2); after a crash the running "
                                      "slice may get an earlier stop time.")
                           .arg(myPath, QString::fromLocal8Bit(std::strerror(error))),
                       OVLogLevel::Status);
}

QDateTime HMAliveMark::lastMark(const QString& path)
{
    const QFileInfo file(path);
    if (!file.exists())
        return {};
    const QDateTime modified = file.lastModified();
    return modified.addMSecs(-modified.time().msec());
}
