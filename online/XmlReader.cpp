/*
 * Turns the token stream of a QXmlStreamReader into the virtual events of XmlReader, in document
 * order, and looks up start-tag attributes by name for the handlers.
 */
#include "online/XmlReader.h"

#include <QXmlStreamReader>

QString XmlAttributeList::Value(const QString& name) const
{
    for (const QXmlStreamAttribute& attribute : m_attributes) {
        // The qualified name is compared, so a prefixed attribute matches only its full prefixed
        // name. The first match in attribute order wins.
        if (attribute.qualifiedName().compare(name, Qt::CaseInsensitive) == 0)
            return attribute.value().toString();
    }
    // An absent attribute gives a null QString, which callers read as empty text.
    return {};
}

void XmlReader::Parse(const QString& text)
{
    QXmlStreamReader reader(text);
    // Undeclared entities stay errors; there is no resolver, so nothing outside is read.
    reader.setNamespaceProcessing(false);
    // StartDocument is raised exactly once, before the first element, even if the reader reports
    // no StartDocument token first.
    bool started = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument:
            started = true;
            StartDocument();
            break;
        case QXmlStreamReader::DTD:
            throw platform::XmlReaderException(QStringLiteral("A document type declaration is not accepted"));
        case QXmlStreamReader::StartElement:
            if (!started) {
                started = true;
                StartDocument();
            }
            StartElement(reader.qualifiedName().toString(), XmlAttributeList(reader.attributes()));
            break;
        case QXmlStreamReader::Characters:
            Characters(reader.text().toString());
            break;
        case QXmlStreamReader::EndElement:
            EndElement(reader.qualifiedName().toString());
            break;
        // Comments, processing instructions, entity references and the end of the document raise
        // no event.
        default:
            break;
        }
    }
    // The error is checked only after the loop, so handlers have already received every event
    // before the point where the text went wrong.
    if (reader.hasError())
        throw platform::XmlReaderException(reader.errorString());
}
