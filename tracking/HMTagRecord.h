#pragma once

#include "records/OVRecordIO.h"

#include <QString>
#include <memory>

// The base record of a tag: a row of "tags".
class HMTagRecord : public OVRecordIO {
public:
    // A new record without a row, bound to the tags table of Models::TagsModel.
    HMTagRecord();
    explicit HMTagRecord(std::shared_ptr<OVTable> table);

    // Whether a time slice, a report or a view still refers to the tag, or interruptions are
    // tracked under it. A tag without a row is used nowhere.
    virtual bool is_used();
    // Whether interruptions are tracked under the tag (HMTagsTable::InterruptionTag: the tag
    // the session switches on when one starts). Such a tag is never deleted: interruptions
    // after it would be stored without a tag, and no tag's report would count them.
    bool isInterruptionTag();

    // The "label" field. Setting it here only holds the value; a tag (HMTag) stores it at
    // once under the label rule.
    virtual QString label();
    virtual void setLabel(const QString& label);
};
