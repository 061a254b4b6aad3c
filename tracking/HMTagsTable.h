#pragma once

#include "tracking/HMTable.h"

#include <QList>
#include <QString>
#include <memory>

class HMTag;

// The table "tags": one row per tag, its label unique among all tags.
//   label  "varchar unique"
//   color  "string": no colour was ever stored in it; the tag kept for interruptions holds
//          kInterruptionMark there
class HMTagsTable final : public HMTable {
public:
    HMTagsTable();

    // The ids of the tags whose label starts with the prefix (ASCII letters in either case),
    // ordered by label; with a view id other than -1 only the tags on that view. Nil when
    // the database refuses the query.
    virtual std::shared_ptr<OVRecordSet> Find(const QString& prefix, int viewID);
    // The tags Find names, in its order. Raises when the query is refused.
    virtual QList<std::shared_ptr<HMTag>> FindTags(const QString& prefix, int viewID);
    // The tag whose label is exactly that text, or null.
    virtual std::shared_ptr<HMTag> Record_(const QString& label);
    // The tag of that id as the file holds it now, or null when no row has it: a drop or a
    // stored link may name a tag that is gone. Raises when the file does not answer.
    std::shared_ptr<HMTag> storedTag(int id);

    // The label the tag interruptions are tracked under has in a new data file.
    static QString kInterruptionTagLabel();
    // What the column "color" of the tag kept for interruptions holds: a stored value, never
    // shown.
    static QString kInterruptionMark();
    // The tag interruptions are tracked under, or null: the tag that holds the mark, whatever
    // its label is now. A file no relabel has marked yet (one of an earlier version, or a new
    // one) keeps it under kInterruptionTagLabel, as those versions knew it.
    std::shared_ptr<HMTag> InterruptionTag();

protected:
    void makeFieldSettings() override;
    // Tags made here stand for a stored row or a row to come; the label rule does not run.
    std::shared_ptr<OVRecord> getNewRecordEvent() override;
    std::shared_ptr<OVRecord> getRecordEvent(int id) override;
};
