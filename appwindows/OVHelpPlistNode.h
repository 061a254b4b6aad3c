#pragma once

#include "platform/XmlDocument.h"

#include <QString>
#include <memory>

// One entry of a help registry: an array holding an array of two strings, the help book's
// name and the file address of its folder. Made over an existing entry, or new in a document
// of its own for a registry to import.
class OVHelpPlistNode final {
public:
    // A new, empty entry.
    OVHelpPlistNode();
    // Wraps an existing entry of the document, which makes the texts the setters need; nil
    // makes a new one. An entry without its arrays and strings raises, its trail naming this
    // constructor.
    OVHelpPlistNode(const platform::XmlNode& entry, platform::XmlDocument& document);

    QString Name() const;
    void setName(const QString& name);
    QString Path() const;
    void setPath(const QString& path);
    // The entry's outer array.
    platform::XmlNode node() const { return arrayNode; }

private:
    void makeNew();
    static QString textOf(const platform::XmlNode& string);
    void setTextOf(platform::XmlNode string, const QString& text);

    std::shared_ptr<platform::XmlDocument> ownDocument;
    platform::XmlDocument* document = nullptr;
    platform::XmlNode arrayNode;
    platform::XmlNode subArrayNode;
    platform::XmlNode s1Node;
    platform::XmlNode s2Node;
};
