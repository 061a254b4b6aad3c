#pragma once

#include "core/OVException.h"

#include <QString>
#include <memory>

class HMTag;

// Raised when a label is written that another tag holds already. The label editor of the tag
// board catches it and shows the tag that holds the label in place of the one being edited;
// anywhere else it tells the user, by the label, why nothing was stored (kTaken).
class HMDuplicateTagException final : public OVError {
public:
    HMDuplicateTagException(std::shared_ptr<HMTag> duplicateTag, const QString& label);

    static QString kTaken();

    QString typeName() const override { return QStringLiteral("HMDuplicateTagException"); }

    // The label that was not stored.
    const QString& label() const { return myLabel; }
    // The tag that was being labelled; a new tag has no row (id -1).
    std::shared_ptr<HMTag> DuplicateTag() const { return myDuplicateTag; }
    // The tag that holds the label, looked up on the first read that finds one; null while
    // no tag holds it.
    std::shared_ptr<HMTag> OriginalTag() const;

private:
    QString myLabel;
    std::shared_ptr<HMTag> myDuplicateTag;
    mutable std::shared_ptr<HMTag> myOriginalTag;
};
