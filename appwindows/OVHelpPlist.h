#pragma once

#include "appwindows/OVHelpPlistNode.h"
#include "core/OVPlist.h"

#include <QHash>
#include <memory>

// A help registry: a property list whose top-level dictionary files, under each
// application's bundle identifier, the name of its help book and the address of its help
// folder. Changes stay in the loaded document until Save.
class OVHelpPlist : public OVPlist {
public:
    explicit OVHelpPlist(const QString& filePath);

    // The book name under the identifier; the entry is made (empty) when missing.
    QString HelpBookName(const QString& bundleID);
    void setHelpBookName(const QString& bundleID, const QString& name);
    // The help folder's address under the identifier, made empty when missing; "" on any failure.
    QString HelpFolderFileURL(const QString& bundleID);
    void setHelpFolderFileURL(const QString& bundleID, const QString& url);
    bool HelpNodeExists(const QString& bundleID);

protected:
    // The entry under the identifier, made when missing and create is set; nil when there is
    // none or it is not an entry. The same identifier always gives the same entry.
    std::shared_ptr<OVHelpPlistNode> HelpNode(const QString& bundleID, bool create);

private:
    std::shared_ptr<OVHelpPlistNode> requiredNode(const QString& bundleID);

    // The entries handed out, by case-folded identifier.
    QHash<QString, std::shared_ptr<OVHelpPlistNode>> myHelpNodes;
};
