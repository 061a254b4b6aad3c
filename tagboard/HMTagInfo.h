#pragma once

#include "tracking/HMViewItemRecord.h"

#include <QString>
#include <memory>

class HMTag;

// One view item as a tag view shows it. The tag board adds its unsaved display state and its
// cached pill picture.
class HMTagInfo : public HMViewItemRecord {
public:
    // For the view-items table, which makes every item record.
    explicit HMTagInfo(std::shared_ptr<OVTable> table);
    // A new item on the view for the tag; tag_id -1 without a tag. Nothing is saved.
    HMTagInfo(int viewID, std::shared_ptr<HMTag> tag);

    // The tag's label when the item has a tag (writing stores the label at once), otherwise a
    // text of the item's own that is not stored.
    QString Text();
    void setText(const QString& text);

private:
    QString myText;
};
