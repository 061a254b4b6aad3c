#include "online/VersionSocket.h"

#include "core/OVException.h"
#include "online/ApplicationServer.h"
#include "online/OnlineHooks.h"
#include "online/OnlineText.h"
#include "platform/LocalizedText.h"
#include "platform/XmlDocument.h"

#include <limits>

namespace {

constexpr int kBoundTicks = 300;
// Both numbers of a version stay within what a whole-number version part can hold.
constexpr double kLargestNumber = std::numeric_limits<qint32>::max();
constexpr double kSmallestNumber = std::numeric_limits<qint32>::min();

void rejectDocumentType(const platform::XmlDocument& document)
{
    // Nothing of a reply may come from a declaration: such a reply is taken as malformed.
    for (platform::XmlNode node = document.firstChild(); node; node = node.nextSibling()) {
        if (node.type() == platform::XmlNodeType::DocType)
            throw platform::XmlException(QStringLiteral("document type declaration in the reply"));
    }
}

// A newer version needs a number to show and to be skipped by: a version without one, or
// with zero, a negative or a huge one, makes the reply malformed.
double versionNumber(const QString& text)
{
    const double number = OnlineText::leadingNumberWithin(text, 0, kLargestNumber);
    if (number == 0)
        throw platform::OutOfBoundsException(QStringLiteral("a version without a number"));
    return number;
}

// Absent or not a number, the beta number is 0 (a final release); a number no Int32 holds
// makes the reply malformed.
qint32 betaNumber(const QString& text)
{
    return static_cast<qint32>(OnlineText::leadingNumberWithin(text, kSmallestNumber, kLargestNumber));
}

} // namespace

QString VersionSocket::trouble()
{
    return platform::localized(
        "VersionSocket.trouble",
        "There was a problem getting version information from the Orvelle servers. This may "
        "be a temporary network problem. If the problem persists, please contact technical "
        "support.");
}

void VersionSocket::PageReceived(const QString&, int, const Headers&, const QString& body)
{
    myResult = body;
    busy = false;
}

std::shared_ptr<versionInfo> VersionSocket::getVersionInfo(bool skipConnectionTest)
{
    try {
        if (!skipConnectionTest && !OnlineHooks::networkConnected())
            throw OVException(QStringLiteral("Not connected"));
        busy = true;
        Get(ApplicationServer::versionURL());
        waitForPage(kBoundTicks, [this] { return busy; });
        return readReply(myResult);
    } catch (const platform::ThreadEndException&) {
        throw;
    } catch (const std::exception&) {
        // Whatever went wrong, the user hears the one message; the cause is of no use to them.
        throw OVError(trouble(), false);
    }
}

std::shared_ptr<versionInfo> VersionSocket::readReply(const QString& reply)
{
    platform::XmlDocument document;
    document.loadXml(reply);
    rejectDocumentType(document);
    const platform::XmlNodeList versions = document.xql(QStringLiteral("//version"));
    if (versions.isEmpty())
        return nullptr;
    const platform::XmlNode version = versions.item(0);
    auto info = std::make_shared<versionInfo>();
    info->date = OnlineText::sqlDateOrNow(version.getAttribute(QStringLiteral("date")));
    info->number = versionNumber(version.getAttribute(QStringLiteral("number")));
    info->betanumber = betaNumber(version.getAttribute(QStringLiteral("beta")));
    for (const platform::XmlNode& feature : document.xql(QStringLiteral("//feature"))) {
        const platform::XmlNode child = feature.firstChild();
        if (child)
            info->features.append(child.value());
    }
    return info;
}
