/*
 * Turns the incompatibility XML reply into RemoteIncompatibility entries through the callbacks
 * that Parse drives. An incompatibility element starts a fresh entry, its child elements fill the
 * entry's fields, and the closing tag appends it. Text collects across Characters calls and is
 * taken, trimmed, at each end tag. An empty reply or an XML error becomes a Warning-level OVError,
 * and every failure is re-raised through OVLog::reraise with the constructor's location.
 */
#include "online/IncompatibilityParser.h"

#include "core/OVException.h"
#include "core/OVLog.h"
#include "online/OnlineText.h"
#include "online/RemoteIncompatibilityLoader.h"
#include "platform/LocalizedText.h"

namespace {

const QString kLocation = QStringLiteral("IncompatibilityParser.Constructor");

// Tag names match without regard to case.
bool is(const QString& name, const char* expected)
{
    return name.compare(QLatin1String(expected), Qt::CaseInsensitive) == 0;
}

} // namespace

IncompatibilityParser::IncompatibilityParser()
{
    try {
        RemoteIncompatibilityLoader loader;
        read(loader.incompatibilitySource(false));
    } catch (...) {
        OVLog::reraise(std::current_exception(), kLocation);
    }
}

IncompatibilityParser::IncompatibilityParser(const QString& reply)
{
    try {
        read(reply);
    } catch (...) {
        OVLog::reraise(std::current_exception(), kLocation);
    }
}

void IncompatibilityParser::read(const QString& reply)
{
    // An empty reply is reported as the same XML error rather than parsed.
    if (reply.isEmpty())
        raiseXMLError();
    try {
        Parse(reply);
    } catch (const platform::XmlReaderException&) {
        raiseXMLError();
    }
}

void IncompatibilityParser::raiseXMLError()
{
    OVError error(problem(), false);
    error.setLevel(OVLogLevel::Warning);
    throw error;
}

RemoteIncompatibility& IncompatibilityParser::current() const
{
    // This exception is not an XML error, so read() lets it through to the constructor's reraise.
    if (!currentIncompatibility)
        throw platform::NilObjectException(QStringLiteral("an incompatibility field outside an entry"));
    return *currentIncompatibility;
}

void IncompatibilityParser::StartDocument()
{
    myRemoteIncompatibilities.clear();
}

void IncompatibilityParser::StartElement(const QString& name, const XmlAttributeList& attributes)
{
    if (is(name, "incompatibility")) {
        currentIncompatibility = std::make_shared<RemoteIncompatibility>();
    } else if (is(name, "version")) {
        current().startVersion = OnlineText::leadingNumber(attributes.Value(QStringLiteral("start")));
        current().endVersion = OnlineText::leadingNumber(attributes.Value(QStringLiteral("end")));
    } else if (is(name, "detect")) {
        current().method = attributes.Value(QStringLiteral("method"));
    }
}

void IncompatibilityParser::Characters(const QString& text)
{
    // Text is gathered until the next end tag clears it, so an element only gets the text after
    // its last child.
    currentString += text;
}

void IncompatibilityParser::EndElement(const QString& name)
{
    const QString text = currentString.trimmed();
    currentString.clear();
    // Each incompatibility element makes a new object, so appended entries are not overwritten by
    // the next one's fields.
    if (is(name, "incompatibility"))
        myRemoteIncompatibilities.push_back(currentIncompatibility);
    else if (is(name, "name"))
        current().setName(text);
    else if (is(name, "description"))
        current().setDescription(text);
    else if (is(name, "symptoms"))
        current().setSymptoms(text);
    else if (is(name, "instructions"))
        current().setInstructions(text);
    else if (is(name, "url"))
        current().setUrl(text);
    else if (is(name, "url-label"))
        current().setUrlLabel(text);
    else if (is(name, "detect"))
        current().method_param = text;
    else if (is(name, "added-on"))
        current().setDate(OnlineText::sqlDateOrNow(text));
}

QString IncompatibilityParser::problem()
{
    return platform::localized(
        "IncompatibilityParser.problem",
        "There was a problem retrieving information from the Orvelle servers. This may be a "
        "temporary network problem. If the problem persists, please contact technical support.");
}
