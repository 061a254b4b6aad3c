/*
 * Builds the error for a label another tag already holds: its message is kTaken filled with the
 * label, and the tag holding that label is looked up only when first asked for.
 */
#include "tracking/HMDuplicateTagException.h"

#include "platform/LocalizedText.h"
#include "tracking/HMTag.h"
#include "tracking/HMTagsModel.h"
#include "tracking/Models.h"

HMDuplicateTagException::HMDuplicateTagException(std::shared_ptr<HMTag> duplicateTag, const QString& label)
    : OVError(platform::fillBlanks(kTaken(), {label}), false), myLabel(label),
      myDuplicateTag(std::move(duplicateTag))
{
}

QString HMDuplicateTagException::kTaken()
{
    return platform::localized("HMDuplicateTagException.kTaken",
                               "Another tag is labelled \u201C\\1\u201D already.");
}

std::shared_ptr<HMTag> HMDuplicateTagException::OriginalTag() const
{
    // Only a found tag is kept. A null result is not cached, so each call looks again until some
    // tag holds the label.
    if (!myOriginalTag)
        myOriginalTag = Models::TagsModel()->Table()->Record_(myLabel);
    return myOriginalTag;
}
