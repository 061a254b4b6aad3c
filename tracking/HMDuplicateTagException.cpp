#include "tracking/HMDuplicateTagException.h"

#include "tracking/HMTag.h"
#include "tracking/HMTagsModel.h"
#include "tracking/Models.h"

HMDuplicateTagException::HMDuplicateTagException(std::shared_ptr<HMTag> duplicateTag, const QString& label)
    : myLabel(label), myDuplicateTag(std::move(duplicateTag))
{
}

std::shared_ptr<HMTag> HMDuplicateTagException::OriginalTag() const
{
    if (!myOriginalTag)
        myOriginalTag = Models::TagsModel()->Table()->Record_(myLabel);
    return myOriginalTag;
}
