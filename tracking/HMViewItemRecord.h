#pragma once

#include "records/OVRecordIO.h"

#include <memory>

class HMTag;

// A view item: where one tag's pill stands on one view and which pill lies on top. The
// integer fields read 0 when empty; setting one does not save.
class HMViewItemRecord : public OVRecordIO {
public:
    // A new item without a row, bound to the table of Models::ViewItemsModel.
    HMViewItemRecord();
    explicit HMViewItemRecord(std::shared_ptr<OVTable> table);

    // The item's tag, read once and kept for the life of the record (writing tag_id does not
    // clear it); null for a tag_id of 0 or below.
    virtual std::shared_ptr<HMTag> Tag_();

    int view_id();
    void setView_id(int value);
    int tag_id();
    void setTag_id(int value);
    int x();
    void setX(int value);
    int y();
    void setY(int value);
    int z();
    void setZ(int value);
    int text_size();
    void setText_size(int value);

protected:
    int intField(const QString& name);

    // The tag Tag_ found, or the one a subclass was given.
    std::shared_ptr<HMTag> myTag;
};
