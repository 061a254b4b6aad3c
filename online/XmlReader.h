#pragma once

#include "platform/RuntimeException.h"

#include <QString>
#include <QXmlStreamAttributes>

// The attributes of a start tag; a name that is absent reads as the empty text. Names are
// compared without regard to case.
class XmlAttributeList final {
public:
    explicit XmlAttributeList(QXmlStreamAttributes attributes) : m_attributes(std::move(attributes)) {}
    QString Value(const QString& name) const;

private:
    QXmlStreamAttributes m_attributes;
};

// The event-driven XML reader. Parse reads a whole text and raises the events in document
// order before it returns. Nothing is taken from outside the text: a document type
// declaration (and with it every declared or external entity) makes the text malformed.
class XmlReader {
public:
    XmlReader() = default;
    virtual ~XmlReader() = default;
    XmlReader(const XmlReader&) = delete;
    XmlReader& operator=(const XmlReader&) = delete;

    // Raises platform::XmlReaderException for text that is not well-formed; what a handler raises
    // passes through unchanged.
    void Parse(const QString& text);

protected:
    virtual void StartDocument() {}
    virtual void StartElement(const QString& name, const XmlAttributeList& attributes)
    {
        Q_UNUSED(name);
        Q_UNUSED(attributes);
    }
    virtual void Characters(const QString& text) { Q_UNUSED(text); }
    virtual void EndElement(const QString& name) { Q_UNUSED(name); }
};
