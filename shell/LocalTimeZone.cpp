#include "shell/LocalTimeZone.h"

#include <QFileInfo>
#include <QtGlobal>

namespace LocalTimeZone {

void pinSystemZone()
{
    // Without the file the library falls back to UTC either way; leave it to do so itself.
    static const char* const kSystemZoneFile = "/etc/localtime";
    if (qEnvironmentVariableIsSet("TZ") || !QFileInfo::exists(QString::fromLatin1(kSystemZoneFile)))
        return;
    qputenv("TZ", QByteArray(":") + kSystemZoneFile);
}

} // namespace LocalTimeZone
