/*
 * Builds, loads, queries and writes one XML tree held in a shared store, which every XmlNode of
 * the document also holds. Loading parses into a fresh store and swaps it in only on success, so a
 * failed load leaves the current tree in place. Nodes of an earlier load keep their own store. New
 * nodes are created under the store's holder of detached nodes, and XmlNode::appendChild moves
 * them into place from there. Writing goes through the store so that the holder is left out.
 */
#include "platform/XmlDocument.h"

#include "platform/RuntimeException.h"
#include "platform/SafeFile.h"

#include <QSaveFile>
#include <algorithm>

namespace platform {

namespace {

bool isXmlNameStart(QChar c)
{
    return c.isLetter() || c == u'_' || c == u':' || c.unicode() > 0x7F;
}

bool isXmlNameChar(QChar c)
{
    return isXmlNameStart(c) || c.isDigit() || c == u'-' || c == u'.';
}

// pugixml writes whatever name it is given; a bad one would only show when the file is read
// back, so it is refused where it is made, as a DOM does.
void checkName(const QString& name)
{
    // Every character, the first included, must be a name character, and the first must also be a
    // name start: "a-1" passes, while "1a" and an empty name are refused.
    const bool valid = !name.isEmpty() && isXmlNameStart(name.front()) &&
                       std::all_of(name.begin(), name.end(), isXmlNameChar);
    if (!valid)
        throw XmlDomException(QStringLiteral("\"%1\" is not a valid XML name.").arg(name));
}

} // namespace

XmlDocument::XmlDocument() : m_store(std::make_shared<detail::XmlStore>())
{
}

void XmlDocument::setPreserveWhitespace(bool preserve)
{
    m_store->preserveWhitespace = preserve;
}

bool XmlDocument::preserveWhitespace() const
{
    return m_store->preserveWhitespace;
}

void XmlDocument::loadXml(const QString& text)
{
    load(text.toUtf8(), pugi::encoding_utf8);
}

void XmlDocument::loadData(const QByteArray& data)
{
    load(data, pugi::encoding_auto);
}

void XmlDocument::load(const QByteArray& data, pugi::xml_encoding encoding)
{
    // The new store takes over the whitespace setting before parsing, because both the parse flags
    // below and later writing depend on it.
    auto store = std::make_shared<detail::XmlStore>();
    store->preserveWhitespace = m_store->preserveWhitespace;
    unsigned flags = pugi::parse_default | pugi::parse_declaration | pugi::parse_doctype |
                     pugi::parse_comments | pugi::parse_pi;
    if (store->preserveWhitespace)
        flags |= pugi::parse_ws_pcdata;
    const pugi::xml_parse_result result =
        store->document.load_buffer(data.constData(), static_cast<size_t>(data.size()), flags, encoding);
    if (!result) {
        throw XmlException(QStringLiteral("The XML text is not well-formed: %1 (at byte %2).")
                               .arg(QString::fromUtf8(result.description()))
                               .arg(result.offset));
    }
    // Reached only after a successful parse; until then m_store and every node made from it are
    // untouched.
    m_store = std::move(store);
}

void XmlDocument::loadFile(const QString& path)
{
    const SafeFile::ReadBytes read = SafeFile::read(path, kMaxFileBytes);
    // A read that did not take the whole file is reported as too large, whatever cause the read
    // itself gave.
    const QString cause = read.whole ? read.cause : SafeFile::tooLarge(kMaxFileBytes);
    if (!cause.isEmpty())
        throw IOException(QStringLiteral("Cannot read %1: %2").arg(path, cause));
    loadData(read.bytes);
}

void XmlDocument::saveFile(const QString& path) const
{
    QSaveFile file(path);
    // Evaluation stops at the first step that fails and throws with the file's error text; without
    // a commit the old file stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(toUtf8()) < 0 || !file.commit())
        throw IOException(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

QString XmlDocument::toString() const
{
    return QString::fromUtf8(toUtf8());
}

QByteArray XmlDocument::toUtf8() const
{
    return QByteArray::fromStdString(m_store->write(m_store->document));
}

XmlNode XmlDocument::root() const
{
    return XmlNode(m_store, m_store->document);
}

XmlNode XmlDocument::documentElement() const
{
    // Walks the top-level children through XmlNode, which skips the holder of detached nodes, so
    // the holder is never answered as the document element.
    for (XmlNode node = firstChild(); node; node = node.nextSibling()) {
        if (node.type() == XmlNodeType::Element)
            return node;
    }
    return {};
}

XmlNode XmlDocument::createElement(const QString& name)
{
    checkName(name);
    return XmlNode(m_store, m_store->holder().append_child(name.toUtf8().constData()));
}

XmlNode XmlDocument::createTextNode(const QString& text)
{
    pugi::xml_node node = m_store->holder().append_child(pugi::node_pcdata);
    node.set_value(text.toUtf8().constData());
    return XmlNode(m_store, node);
}

XmlNode XmlDocument::importNode(const XmlNode& node, bool deep)
{
    const pugi::xml_node source = node.checked();
    pugi::xml_node copy;
    if (deep) {
        // append_copy gives a null node for a kind that cannot go under an element, and the check
        // below turns that into an exception.
        copy = m_store->holder().append_copy(source);
    } else {
        // The shallow copy keeps the name, value and attributes but takes no children.
        copy = m_store->holder().append_child(source.type());
        if (copy) {
            copy.set_name(source.name());
            copy.set_value(source.value());
            for (const pugi::xml_attribute& attribute : source.attributes())
                copy.append_copy(attribute);
        }
    }
    if (!copy)
        throw XmlDomException(QStringLiteral("A node of this kind cannot be imported."));
    return XmlNode(m_store, copy);
}

} // namespace platform
