#pragma once

#include "tracking/HMTable.h"

#include <QString>
#include <memory>

class HMViewRecord;

// The table "views": one named board of tags per row. Names are not unique.
//   name   "string"
//   color  "string" (declared only)
class HMViewsTable final : public HMTable {
public:
    HMViewsTable();

    // The first view of that exact name; when there is none, a new unsaved view carrying the
    // name (id -1), which the caller may save. Never null.
    virtual std::shared_ptr<HMViewRecord> RecordByName(const QString& name);

protected:
    void makeFieldSettings() override;
    std::shared_ptr<OVRecord> getNewRecordEvent() override;
    std::shared_ptr<OVRecord> getRecordEvent(int id) override;
};
