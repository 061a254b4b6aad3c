/*
 * Implements node handles over pugixml and the store they share. Each XmlNode pairs a shared
 * pointer to the store with a pugi node, so handles keep the tree alive. Every public call first
 * goes through checked, which rejects nil handles. Detached nodes sit under a holder element
 * appended lazily at the document's top level. Navigation, counting, queries and writing each step
 * over that holder, and appendChild keeps it the last top-level child.
 */
#include "platform/XmlNode.h"

#include "platform/RuntimeException.h"

namespace platform {

namespace {

QString fromPugi(const char* text)
{
    return QString::fromUtf8(text);
}

class StringWriter final : public pugi::xml_writer {
public:
    // Collects pugixml's output pieces into one string, in the order they arrive.
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
    std::string out;
};

} // namespace

namespace detail {

pugi::xml_node XmlStore::holder()
{
    // Made only when the first node is detached, so a document that never detaches anything has no
    // holder.
    if (!limbo)
        limbo = document.append_child("hourmark-detached-nodes");
    return limbo;
}

bool XmlStore::insideLimbo(pugi::xml_node node) const
{
    if (!limbo)
        return false;
    // Climbs the parents up to the root: a node is inside when it, or any of its ancestors, is the
    // holder.
    for (; node; node = node.parent()) {
        if (node == limbo)
            return true;
    }
    return false;
}

std::string XmlStore::write(const pugi::xml_node& node) const
{
    // A document read with its whitespace is written back as it stood; one built in code
    // gets indentation so that people can read it.
    const unsigned flags = preserveWhitespace ? pugi::format_raw : pugi::format_indent;
    StringWriter writer;
    if (node.type() != pugi::node_document) {
        node.print(writer, "\t", flags, pugi::encoding_utf8);
        return writer.out;
    }
    // pugixml keeps no text between top-level nodes, so raw output puts one line end there.
    const char* separator = preserveWhitespace ? "\n" : "";
    // A declaration is added only when the document's first child is not one, so a loaded
    // declaration is not doubled.
    if (node.first_child().type() != pugi::node_declaration)
        writer.out = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    bool first = true;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        // The separator goes only between nodes actually written, so skipping the holder leaves no
        // stray line end.
        if (child == limbo)
            continue;
        if (!first)
            writer.out += separator;
        child.print(writer, "\t", flags, pugi::encoding_utf8);
        first = false;
    }
    return writer.out;
}

} // namespace detail

XmlNode::XmlNode(std::shared_ptr<detail::XmlStore> store, pugi::xml_node node)
    : m_store(std::move(store)), m_node(node)
{
}

pugi::xml_node XmlNode::checked() const
{
    if (isNil())
        throw NilObjectException(QStringLiteral("nil XML node"));
    return m_node;
}

bool XmlNode::isLimbo(const pugi::xml_node& node) const
{
    return m_store && node && node == m_store->limbo;
}

XmlNode XmlNode::wrap(const pugi::xml_node& node) const
{
    // Null nodes and the holder both become nil handles, so no caller ever receives the holder.
    if (!node || isLimbo(node))
        return {};
    return XmlNode(m_store, node);
}

XmlNodeType XmlNode::type() const
{
    switch (m_node.type()) {
    case pugi::node_null:
        return XmlNodeType::Nil;
    case pugi::node_document:
        return XmlNodeType::Document;
    case pugi::node_element:
        return XmlNodeType::Element;
    case pugi::node_pcdata:
        return XmlNodeType::Text;
    case pugi::node_cdata:
        return XmlNodeType::CData;
    case pugi::node_comment:
        return XmlNodeType::Comment;
    case pugi::node_pi:
        return XmlNodeType::ProcessingInstruction;
    case pugi::node_declaration:
        return XmlNodeType::Declaration;
    case pugi::node_doctype:
        return XmlNodeType::DocType;
    }
    return XmlNodeType::Nil;
}

QString XmlNode::name() const
{
    return fromPugi(checked().name());
}

QString XmlNode::value() const
{
    return fromPugi(checked().value());
}

void XmlNode::setValue(const QString& value)
{
    if (!checked().set_value(value.toUtf8().constData()))
        throw XmlDomException(QStringLiteral("The node %1 holds no value.").arg(name()));
}

QString XmlNode::getAttribute(const QString& name) const
{
    return fromPugi(checked().attribute(name.toUtf8().constData()).value());
}

void XmlNode::setAttribute(const QString& name, const QString& value)
{
    const QByteArray key = name.toUtf8();
    if (checked().type() != pugi::node_element || key.isEmpty())
        throw XmlDomException(QStringLiteral("Cannot set the attribute \"%1\" here.").arg(name));
    pugi::xml_attribute attribute = m_node.attribute(key.constData());
    if (!attribute)
        attribute = m_node.append_attribute(key.constData());
    attribute.set_value(value.toUtf8().constData());
}

XmlNode XmlNode::parent() const
{
    return wrap(checked().parent());
}

XmlNode XmlNode::visible(pugi::xml_node node, Step onward) const
{
    // The holder of detached nodes is stepped over: it is never part of what a walk sees.
    return wrap(isLimbo(node) ? (node.*onward)() : node);
}

XmlNode XmlNode::firstChild() const
{
    return visible(checked().first_child(), &pugi::xml_node::next_sibling);
}

XmlNode XmlNode::lastChild() const
{
    return visible(checked().last_child(), &pugi::xml_node::previous_sibling);
}

XmlNode XmlNode::nextSibling() const
{
    return visible(checked().next_sibling(), &pugi::xml_node::next_sibling);
}

XmlNode XmlNode::previousSibling() const
{
    return visible(checked().previous_sibling(), &pugi::xml_node::previous_sibling);
}

int XmlNode::childCount() const
{
    int count = 0;
    for (pugi::xml_node child = checked().first_child(); child; child = child.next_sibling())
        count += isLimbo(child) ? 0 : 1;
    return count;
}

XmlNode XmlNode::appendChild(const XmlNode& child)
{
    checked();
    child.checked();
    // Stores tell documents apart, so nodes from an earlier load of the same XmlDocument are
    // refused as well.
    if (child.m_store != m_store)
        throw XmlDomException(QStringLiteral("The node belongs to another document."));
    // The holder of detached nodes stays the last top-level node, so that positions in
    // queries of the document count only what it shows.
    const pugi::xml_node moved = isLimbo(m_node.last_child())
                                     ? m_node.insert_move_before(child.m_node, m_store->limbo)
                                     : m_node.append_move(child.m_node);
    // pugixml answers a null node when it does not allow the move, for instance onto the child's
    // own descendant.
    if (!moved)
        throw XmlDomException(
            QStringLiteral("The node %1 cannot be appended to %2.").arg(child.name(), name()));
    return wrap(moved);
}

void XmlNode::removeChild(const XmlNode& child)
{
    checked();
    if (child.isNil() || child.m_store != m_store || child.m_node.parent() != m_node)
        throw XmlDomException(QStringLiteral("The node is not a child of %1.").arg(name()));
    // Removal is a move under the holder, so the node keeps its subtree and store and can be
    // appended again.
    m_store->holder().append_move(child.m_node);
}

XmlNodeList XmlNode::xql(const QString& path) const
{
    checked();
    pugi::xpath_node_set selected;
    try {
        const pugi::xpath_query query(path.toUtf8().constData());
        selected = query.evaluate_node_set(m_node);
    } catch (const pugi::xpath_exception& e) {
        throw XmlException(QStringLiteral("XPath \"%1\": %2").arg(path, fromPugi(e.what())));
    }
    // Sorting gives document order whatever order the evaluation produced.
    selected.sort();
    // From a detached node, nodes under the holder are the query's own world and are kept; from
    // anywhere else they are filtered out.
    const bool detachedContext = m_store->insideLimbo(m_node);
    std::vector<XmlNode> nodes;
    for (const pugi::xpath_node& hit : selected) {
        // Attribute hits carry a null node and are dropped.
        if (hit.node() && (detachedContext || !m_store->insideLimbo(hit.node())))
            nodes.push_back(XmlNode(m_store, hit.node()));
    }
    return XmlNodeList(std::move(nodes));
}

QString XmlNode::toString() const
{
    return QString::fromStdString(m_store->write(checked()));
}

XmlNode XmlNodeList::item(int index) const
{
    // For a list of 3, indices 0 to 2 pass, while 3 or -1 raises.
    if (index < 0 || index >= length())
        throw OutOfBoundsException(QStringLiteral("XML node list index %1 of %2").arg(index).arg(length()));
    return m_nodes[static_cast<size_t>(index)];
}

} // namespace platform
