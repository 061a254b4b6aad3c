#pragma once

#include "tracking/HMTable.h"

#include <QList>
#include <QString>
#include <memory>

class HMTag;

// The table "tags": one row per tag, its label unique among all tags.
//   label  "varchar unique"
//   color  "string": no colour was ever stored in it; it holds kInterruptionMark for the tag
//          kept for interruptions (kMarkColumn), and nothing for any other tag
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
    // The column that holds the mark of the tag kept for interruptions: "color", which was
    // declared for a colour no version ever stored, so every data file has room for the mark
    // without a change of its tables.
    static QString kMarkColumn();
    // What kMarkColumn of the tag kept for interruptions holds: a stored value, never shown.
    static QString kInterruptionMark();
    // The tag interruptions are tracked under, or null: the tag that holds the mark, whatever
    // its label is now (the opening of the file marks it: markInterruptionTag).
    std::shared_ptr<HMTag> InterruptionTag();
    // Part of opening the data file. Earlier versions marked no tag and knew the tag of
    // interruptions by its label: where no tag holds the mark, the tag labelled
    // kInterruptionTagLabel gets it; where none is labelled so, there is no such tag. A file
    // that refuses the write (held by another program, read-only, a full disk) is told in the
    // log and opens all the same: the tag found by its label then serves as the marked one for
    // as long as the file stays open, and the next write of its row (a relabel) or the next
    // opening marks it.
    void markInterruptionTag();

protected:
    void makeFieldSettings() override;
    // Tags made here stand for a stored row or a row to come; the label rule does not run.
    std::shared_ptr<OVRecord> getNewRecordEvent() override;
    std::shared_ptr<OVRecord> getRecordEvent(int id) override;

private:
    // The tag the opening found under kInterruptionTagLabel but could not mark; -1 for none.
    int myUnmarkedInterruptionTag = -1;
};
