#pragma once

#include "tracking/HMTable.h"

#include <QList>
#include <memory>

class HMTimeTagRecord;

// The table "time_tags": one row links one tag that was on during a slice to that slice.
//   tag_id         "integer"
//   time_slice_id  "integer"
class HMTimeTagsTable final : public HMTable {
public:
    HMTimeTagsTable();

    // How many time slices carry at least one of the tags. Raises when the file cannot be
    // read, so an unreadable file never passes for tags that nothing carries.
    int SlicesCarrying(const QList<int>& tagIDs);
    // Every link of the tag to a slice.
    QList<std::shared_ptr<HMTimeTagRecord>> LinksOf(int tagID);

protected:
    void makeFieldSettings() override;
    std::shared_ptr<OVRecord> getNewRecordEvent() override;
    std::shared_ptr<OVRecord> getRecordEvent(int id) override;
};
