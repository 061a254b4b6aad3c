#pragma once

#include "tracking/HMTable.h"

#include <QList>
#include <functional>
#include <memory>

class HMViewItemRecord;

// The table "view_items": one tag's place on one view. Every column is "integer":
//   view_id, tag_id, x, y, z (stacking order), text_size (declared only).
// Its records are the tag board's items, whose maker the launch hands it (setRecordMaker).
// Without one a single row reads as a plain HMViewItemRecord, which is all this floor needs,
// but items raises: a board of plain rows would show none of them.
class HMViewItemsTable final : public HMTable {
public:
    HMViewItemsTable();

    using RecordMaker = std::function<std::shared_ptr<HMViewItemRecord>(std::shared_ptr<OVTable>)>;
    static void setRecordMaker(RecordMaker make);

    // The items of the view in ascending z, as the caller's item class, which the record
    // maker makes; none for a view without items or without a row. Raises NilObjectException
    // naming the record maker while none is installed.
    template <typename Item> QList<std::shared_ptr<Item>> items(int viewID)
    {
        return HMTableQueries::records<Item>(itemRows(viewID));
    }

protected:
    void makeFieldSettings() override;
    std::shared_ptr<OVRecord> getNewRecordEvent() override;
    std::shared_ptr<OVRecord> getRecordEvent(int id) override;

private:
    std::shared_ptr<OVRecordSet> itemRows(int viewID);
};
