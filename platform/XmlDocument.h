#pragma once

#include "platform/XmlNode.h"

#include <QByteArray>
#include <QString>

namespace platform {

// An XML document with XPath queries, over pugixml. Loading replaces the whole document;
// nodes of the earlier content stay valid but belong to that earlier document.
// Failures raise the framework's kinds: XmlException for text that is not well-formed,
// XmlDomException for a tree operation that is not allowed, IOException for files.
class XmlDocument final {
public:
    XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;
    XmlDocument(XmlDocument&&) noexcept = default;
    XmlDocument& operator=(XmlDocument&&) noexcept = default;

    // Whitespace-only text between elements is kept by later loads and written back as it
    // stands; otherwise it is dropped and documents are written indented.
    void setPreserveWhitespace(bool preserve);
    bool preserveWhitespace() const;

    void loadXml(const QString& text);
    void loadData(const QByteArray& data);
    // Only a regular file is loaded, and none longer than this: far more than any document of
    // ours, and a bound on what a damaged or hostile file can cost.
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
    void loadFile(const QString& path);
    // Writes the whole document through a temporary file that then replaces the old one.
    void saveFile(const QString& path) const;
    QString toString() const;
    QByteArray toUtf8() const;

    // The document node itself.
    XmlNode root() const;
    XmlNode firstChild() const { return root().firstChild(); }
    // The top-level element; nil in an empty document.
    XmlNode documentElement() const;
    XmlNode appendChild(const XmlNode& child) { return root().appendChild(child); }
    XmlNodeList xql(const QString& path) const { return root().xql(path); }

    // New detached nodes of this document.
    XmlNode createElement(const QString& name);
    XmlNode createTextNode(const QString& text);
    // A detached copy, in this document, of a node of any document; deep copies its subtree.
    XmlNode importNode(const XmlNode& node, bool deep);

private:
    void load(const QByteArray& data, pugi::xml_encoding encoding);

    std::shared_ptr<detail::XmlStore> m_store;
};

} // namespace platform
