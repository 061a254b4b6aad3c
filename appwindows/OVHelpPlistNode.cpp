/*
 * Wraps one help-registry entry as handles to its outer array, its inner array and two string
 * elements; the first string holds the book name and the second the folder path. The handles are
 * found once, at construction, by stepping over whitespace to the next element. A new entry builds
 * the same shape in an XmlDocument the object owns. document then points at whichever document the
 * nodes belong to, which setTextOf needs in order to create text nodes.
 */
#include "appwindows/OVHelpPlistNode.h"

#include "core/OVLog.h"
#include "platform/RuntimeException.h"

namespace {

// The next element after the node, over the whitespace a written file keeps between them.
platform::XmlNode elementFrom(platform::XmlNode node)
{
    // Text nodes such as indentation between elements are skipped; reaching a null node ends the
    // walk and raises.
    while (node && node.type() != platform::XmlNodeType::Element)
        node = node.nextSibling();
    if (!node)
        throw platform::NilObjectException(
            QStringLiteral("help registry entry without its arrays and strings"));
    return node;
}

} // namespace

OVHelpPlistNode::OVHelpPlistNode()
{
    makeNew();
}

OVHelpPlistNode::OVHelpPlistNode(const platform::XmlNode& entry, platform::XmlDocument& document)
    : document(&document)
{
    // A nil entry gets the new, self-owned shape, and the passed document is not used.
    if (!entry) {
        makeNew();
        return;
    }
    try {
        arrayNode = entry;
        subArrayNode = elementFrom(arrayNode.firstChild());
        s1Node = elementFrom(subArrayNode.firstChild());
        s2Node = elementFrom(s1Node.nextSibling());
    } catch (...) {
        OVLog::process(std::current_exception(), QStringLiteral("OVHelpPlistNode.Constructor"));
    }
}

void OVHelpPlistNode::makeNew()
{
    // ownDocument keeps the document alive for the object's lifetime; document points into it.
    ownDocument = std::make_shared<platform::XmlDocument>();
    document = ownDocument.get();
    platform::XmlDocument& xml = *ownDocument;
    arrayNode = xml.appendChild(xml.createElement(QStringLiteral("array")));
    subArrayNode = arrayNode.appendChild(xml.createElement(QStringLiteral("array")));
    s1Node = subArrayNode.appendChild(xml.createElement(QStringLiteral("string")));
    // Each string starts with an empty text child, so textOf finds a text node.
    s1Node.appendChild(xml.createTextNode(QString()));
    s2Node = subArrayNode.appendChild(xml.createElement(QStringLiteral("string")));
    s2Node.appendChild(xml.createTextNode(QString()));
}

QString OVHelpPlistNode::textOf(const platform::XmlNode& string)
{
    const platform::XmlNode text = string.firstChild();
    // A string with no child reads as empty.
    return text ? text.value() : QString();
}

void OVHelpPlistNode::setTextOf(platform::XmlNode string, const QString& text)
{
    // All children are removed first, so the string ends with exactly one text node holding the
    // new text.
    while (const platform::XmlNode child = string.firstChild())
        string.removeChild(child);
    string.appendChild(document->createTextNode(text));
}

QString OVHelpPlistNode::Name() const
{
    return textOf(s1Node);
}

void OVHelpPlistNode::setName(const QString& name)
{
    setTextOf(s1Node, name);
}

QString OVHelpPlistNode::Path() const
{
    return textOf(s2Node);
}

void OVHelpPlistNode::setPath(const QString& path)
{
    setTextOf(s2Node, path);
}
