#include "online/RemoteIncompatibility.h"

#include "core/OVLog.h"
#include "online/OnlineText.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/OVFramework.h"

#include <QUrl>

void RemoteIncompatibility::setUrl(const QString& text)
{
    const QUrl address(text, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (text.isEmpty() ||
        (address.isValid() && (scheme == QStringLiteral("http") || scheme == QStringLiteral("https")))) {
        myURL = text;
        return;
    }
    myURL.clear();
    // Below the error window's level: the entry may not even apply to this computer, and a
    // check the user did not ask for shows nothing but what it found.
    OVLog::AddLogEntry(
        QStringLiteral("The incompatibility list gave \"%1\" an address that is not a web page; it "
                       "will not be opened: %2")
            .arg(myName.left(200), text.left(200)),
        OVLogLevel::Status);
}

bool RemoteIncompatibility::detectIncompatibility()
{
    if (method.compare(QStringLiteral("file exists"), Qt::CaseInsensitive) == 0) {
        // An empty path names nothing; walked, it would stop at the root and find it.
        return !method_param.trimmed().isEmpty() && testForUnixPath(method_param);
    }
    if (method.compare(QStringLiteral("exact os version"), Qt::CaseInsensitive) == 0)
        return OnlineText::leadingNumber(method_param) == DesktopAppGlobals::framework().SystemVersion();
    if (method.compare(QStringLiteral("has file vault"), Qt::CaseInsensitive) == 0)
        return testForFileVault();
    return true;
}
