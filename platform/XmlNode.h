#pragma once

#include <QString>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace platform {

class XmlNodeList;

namespace detail {
struct XmlStore;
}

enum class XmlNodeType {
    Nil,
    Document,
    Element,
    Text,
    CData,
    Comment,
    ProcessingInstruction,
    Declaration,
    DocType
};

// One node of an XmlDocument, held by reference: copies of a node are the same node, and a
// node keeps its document alive. A node made by the document but not yet appended anywhere,
// or taken out with removeChild, is detached: it stays usable and can be appended later.
// A default-made node is nil; asking a nil node for anything but isNil raises
// NilObjectException.
class XmlNode {
public:
    XmlNode() = default;

    bool isNil() const { return !m_node; }
    explicit operator bool() const { return !isNil(); }
    bool operator==(const XmlNode& other) const { return m_node == other.m_node; }

    XmlNodeType type() const;
    QString name() const;
    // The text of a text, CDATA, comment or processing-instruction node; empty for elements.
    QString value() const;
    void setValue(const QString& value);
    // The attribute's text; empty when it is absent.
    QString getAttribute(const QString& name) const;
    void setAttribute(const QString& name, const QString& value);

    // Nil when there is none; a detached node has no parent.
    XmlNode parent() const;
    XmlNode firstChild() const;
    XmlNode lastChild() const;
    XmlNode nextSibling() const;
    XmlNode previousSibling() const;
    int childCount() const;

    // Moves the child (detached, or elsewhere in the same document) to the end of this node's
    // children and answers it. A node of another document, or one that would become its own
    // descendant, raises XmlDomException.
    XmlNode appendChild(const XmlNode& child);
    // Detaches a child of this node; XmlDomException when it is not one.
    void removeChild(const XmlNode& child);

    // The nodes that the XPath expression selects from this node, in document order.
    // A malformed expression raises XmlException.
    XmlNodeList xql(const QString& path) const;
    // This node and everything below it as XML text.
    QString toString() const;

private:
    friend class XmlDocument;
    XmlNode(std::shared_ptr<detail::XmlStore> store, pugi::xml_node node);
    pugi::xml_node checked() const;
    bool isLimbo(const pugi::xml_node& node) const;
    XmlNode wrap(const pugi::xml_node& node) const;
    using Step = pugi::xml_node (pugi::xml_node::*)() const;
    XmlNode visible(pugi::xml_node node, Step onward) const;

    std::shared_ptr<detail::XmlStore> m_store;
    pugi::xml_node m_node;
};

// The nodes an XPath query selected.
class XmlNodeList final {
public:
    XmlNodeList() = default;
    explicit XmlNodeList(std::vector<XmlNode> nodes) : m_nodes(std::move(nodes)) {}

    int length() const { return static_cast<int>(m_nodes.size()); }
    bool isEmpty() const { return m_nodes.empty(); }
    // Indexed from 0; out of range raises OutOfBoundsException.
    XmlNode item(int index) const;
    auto begin() const { return m_nodes.begin(); }
    auto end() const { return m_nodes.end(); }

private:
    std::vector<XmlNode> m_nodes;
};

namespace detail {

// The parsed tree and the hidden holder of its detached nodes. pugixml keeps every node
// inside the tree of one document, so detached nodes live under a holder element at the top
// level that serialisation, navigation and queries never show.
struct XmlStore {
    pugi::xml_document document;
    pugi::xml_node limbo;
    bool preserveWhitespace = false;

    pugi::xml_node holder();
    bool insideLimbo(pugi::xml_node node) const;
    // The node as XML text; for the document node, with the XML declaration.
    std::string write(const pugi::xml_node& node) const;
};

} // namespace detail

} // namespace platform
