#pragma once

#include "tracking/HMTable.h"

#include <QList>
#include <memory>

class HMTagInfo;

// The table "view_items": one tag's place on one view. Every column is "integer":
//   view_id, tag_id, x, y, z (stacking order), text_size (declared only).
// Its records are the tag board's HMTagInfo.
class HMViewItemsTable final : public HMTable {
public:
    HMViewItemsTable();

    // The items of the view in ascending z; none for a view without items or without a row.
    virtual QList<std::shared_ptr<HMTagInfo>> items(int viewID);

protected:
    void makeFieldSettings() override;
    std::shared_ptr<OVRecord> getNewRecordEvent() override;
    std::shared_ptr<OVRecord> getRecordEvent(int id) override;
};
