#pragma once

#include "records/OVTableIO.h"

#include <memory>

class OVTipRecord;

// The one table "Tips" of a tips file: a tip's title, texts, help page, address, picture and
// its place in the order in which tips are shown (SequenceNumber).
class OVTipsTable final : public OVTableIO {
public:
    // The tip with the smallest SequenceNumber above `after`, or null. Rows numbered 0 or
    // below (a tip saved before the editor numbered it) are never found for 0 or more.
    virtual std::shared_ptr<OVTipRecord> nextTip_(int after);

protected:
    void makeFieldSettings() override;
    std::shared_ptr<OVRecord> getRecordEvent(int id) override;
    std::shared_ptr<OVRecord> getNewRecordEvent() override;
};
