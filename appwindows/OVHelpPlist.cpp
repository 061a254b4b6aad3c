/*
 * Reads and edits a help registry's entries through OVHelpPlistNode wrappers, cached by
 * case-folded bundle identifier, so repeated lookups of one identifier get the same wrapper and
 * edits through it land in the shared document. HelpNode is the one path to an entry. requiredNode
 * turns HelpNode's nil into a NilObjectException. The book-name getter and both setters let that
 * exception through, while the folder getter turns it into an empty string.
 */
#include "appwindows/OVHelpPlist.h"

#include "platform/RuntimeException.h"

OVHelpPlist::OVHelpPlist(const QString& filePath) : OVPlist(filePath)
{
}

std::shared_ptr<OVHelpPlistNode> OVHelpPlist::HelpNode(const QString& bundleID, bool create)
{
    // The cache key is case-folded, but the lookup through value() below takes the identifier as
    // given.
    const QString cacheKey = bundleID.toCaseFolded();
    if (const auto cached = myHelpNodes.constFind(cacheKey); cached != myHelpNodes.constEnd())
        return *cached;
    try {
        std::shared_ptr<OVHelpPlistNode> entry;
        // An existing entry is wrapped over the registry's own document xml.
        if (const platform::XmlNode found = value(bundleID)) {
            entry = std::make_shared<OVHelpPlistNode>(found, xml);
        } else {
            if (!create)
                return nullptr;
            // A missing entry is appended as a key element holding the identifier, then a deep
            // copy of a fresh empty entry. The copy is imported into xml because the fresh entry's
            // nodes belong to its own document.
            platform::XmlNode key = dict.appendChild(xml.createElement(QStringLiteral("key")));
            key.appendChild(xml.createTextNode(bundleID));
            const OVHelpPlistNode fresh;
            const platform::XmlNode imported = dict.appendChild(xml.importNode(fresh.node(), true));
            entry = std::make_shared<OVHelpPlistNode>(imported, xml);
        }
        // Only entries that were found or made are cached; a nil result is looked up again on the
        // next call.
        myHelpNodes.insert(cacheKey, entry);
        return entry;
    } catch (const std::exception&) {
        // Not an entry of the expected shape: the callers say what that means for them.
        return nullptr;
    }
}

std::shared_ptr<OVHelpPlistNode> OVHelpPlist::requiredNode(const QString& bundleID)
{
    // With create set, nil can only come from HelpNode's exception path.
    std::shared_ptr<OVHelpPlistNode> entry = HelpNode(bundleID, true);
    if (!entry)
        throw platform::NilObjectException(QStringLiteral("no help registry entry for ") + bundleID);
    return entry;
}

bool OVHelpPlist::HelpNodeExists(const QString& bundleID)
{
    // Never creates an entry, though an entry it finds is cached.
    return HelpNode(bundleID, false) != nullptr;
}

QString OVHelpPlist::HelpBookName(const QString& bundleID)
{
    return requiredNode(bundleID)->Name();
}

void OVHelpPlist::setHelpBookName(const QString& bundleID, const QString& name)
{
    requiredNode(bundleID)->setName(name);
}

QString OVHelpPlist::HelpFolderFileURL(const QString& bundleID)
{
    try {
        return requiredNode(bundleID)->Path();
    } catch (const std::exception&) {
        return {};
    }
}

void OVHelpPlist::setHelpFolderFileURL(const QString& bundleID, const QString& url)
{
    requiredNode(bundleID)->setPath(url);
}
