#pragma once

#include "platform/XmlDocument.h"

#include <QString>

// A property-list file opened as an XML document, so that entries of its top-level
// dictionary can be found, read, removed and written back. A missing file starts as an
// empty property list and is written only by Save; a file in the binary encoding is turned
// into the XML one on disk first. The constructor never raises: valid tells whether the
// file could be used and error why not, and lookups answer nil instead of failing.
class OVPlist {
public:
    explicit OVPlist(const QString& filePath);
    virtual ~OVPlist() = default;

    // The value element of the entry, nil when the key is missing.
    virtual platform::XmlNode value(const QString& name) const;
    // Takes away the entry's key and value; a missing key changes nothing.
    virtual void remove(const QString& name);
    // Writes the whole document to the file; failures reach the caller.
    virtual void Save();
    virtual QString ToString() const;

    // The failure that made the file unusable; "" otherwise.
    QString error;
    bool valid = false;

protected:
    // The last key element of the dictionary whose text matches the name without regard to
    // case; nil when none does.
    virtual platform::XmlNode KeyNode(const QString& name) const;

    platform::XmlNode dict;
    QString file;
    platform::XmlNode root;
    platform::XmlDocument xml;

private:
    void open();
    void convertToXML();
    // The node that holds the value of a key: the next sibling that is not whitespace.
    platform::XmlNode valueAfter(const platform::XmlNode& key) const;
};
