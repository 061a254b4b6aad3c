#include "core/OVPlist.h"

#include "platform/BinaryPropertyList.h"
#include "platform/RuntimeException.h"
#include "platform/SafeFile.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {

// The lines of an empty property list, separated by CR as the system writes them.
const QString kEmptyPlist = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r"
                                           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\r"
                                           "<plist version=\"1.0\">\r"
                                           "<dict>\r"
                                           "</dict>\r"
                                           "</plist>");

bool isWhitespaceText(const platform::XmlNode& node)
{
    return node && node.type() == platform::XmlNodeType::Text && node.value().trimmed().isEmpty();
}

} // namespace

OVPlist::OVPlist(const QString& filePath) : file(filePath)
{
    try {
        open();
        valid = true;
    } catch (const platform::RuntimeException& e) {
        error = e.message();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
}

void OVPlist::open()
{
    xml.setPreserveWhitespace(true);
    if (QFileInfo::exists(file)) {
        try {
            xml.loadFile(file);
        } catch (const platform::RuntimeException&) {
            // Not readable as XML: perhaps another encoding of a property list. Whether the
            // conversion worked shows in the second load.
            convertToXML();
            xml.loadFile(file);
        }
    } else {
        xml.loadXml(kEmptyPlist);
    }
    root = xml.firstChild();
    const platform::XmlNodeList dicts = xml.xql(QStringLiteral("/plist/dict"));
    if (dicts.isEmpty())
        throw platform::RuntimeException();
    dict = dicts.item(0);
}

void OVPlist::convertToXML()
{
    // As much as the XML reader takes: a larger file would not load once converted either.
    const platform::SafeFile::ReadBytes read =
        platform::SafeFile::read(file, platform::XmlDocument::kMaxFileBytes);
    if (!read.cause.isEmpty() || !read.whole)
        return;
    const std::optional<QByteArray> converted = platform::BinaryPropertyList::toXml(read.bytes);
    if (!converted)
        return;
    QSaveFile out(file);
    if (out.open(QIODevice::WriteOnly) && out.write(*converted) == converted->size())
        out.commit();
}

platform::XmlNode OVPlist::KeyNode(const QString& name) const
{
    if (!dict)
        return {};
    platform::XmlNode found;
    for (const platform::XmlNode& key : dict.xql(QStringLiteral("key"))) {
        const platform::XmlNode text = key.firstChild();
        if (text && text.value().compare(name, Qt::CaseInsensitive) == 0)
            found = key;
    }
    return found;
}

platform::XmlNode OVPlist::valueAfter(const platform::XmlNode& key) const
{
    platform::XmlNode node = key.nextSibling();
    while (isWhitespaceText(node))
        node = node.nextSibling();
    return node;
}

platform::XmlNode OVPlist::value(const QString& name) const
{
    const platform::XmlNode key = KeyNode(name);
    return key ? valueAfter(key) : platform::XmlNode();
}

void OVPlist::remove(const QString& name)
{
    const platform::XmlNode key = KeyNode(name);
    if (!key)
        return;
    // The whitespace before the key goes with the entry, so that the file keeps no empty
    // line where the entry stood.
    std::vector<platform::XmlNode> doomed;
    if (isWhitespaceText(key.previousSibling()))
        doomed.push_back(key.previousSibling());
    doomed.push_back(key);
    for (platform::XmlNode node = key.nextSibling(); node; node = node.nextSibling()) {
        doomed.push_back(node);
        if (!isWhitespaceText(node))
            break;
    }
    for (const platform::XmlNode& node : doomed)
        dict.removeChild(node);
}

void OVPlist::Save()
{
    xml.saveFile(file);
}

QString OVPlist::ToString() const
{
    return xml.toString();
}
