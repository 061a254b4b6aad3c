#include "tagboard/HMTagInfo.h"

#include "tracking/HMTag.h"

HMTagInfo::HMTagInfo(std::shared_ptr<OVTable> table) : HMViewItemRecord(std::move(table))
{
}

HMTagInfo::HMTagInfo(int viewID, std::shared_ptr<HMTag> tag)
{
    setView_id(viewID);
    myTag = std::move(tag);
    setTag_id(myTag ? myTag->id() : -1);
}

QString HMTagInfo::Text()
{
    if (const auto tag = Tag_())
        return tag->label();
    return myText;
}

void HMTagInfo::setText(const QString& text)
{
    if (const auto tag = Tag_())
        tag->setLabel(text);
    else
        myText = text;
}
