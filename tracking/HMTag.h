#pragma once

#include "tracking/HMTagRecord.h"

#include <QList>
#include <QString>
#include <memory>

// A tag: a label the user switches on and off. Its label is unique among all tags and is
// stored the moment it is set.
class HMTag final : public HMTagRecord {
public:
    using HMTagRecord::HMTagRecord;

    // A new tag stored at once under the label. An empty label becomes the first free one of
    // "Untitled", "Untitled 2", "Untitled 3"...; any other label is stored exactly as given.
    // A taken label raises HMDuplicateTagException (and nothing is stored); any other failure
    // of the store reaches the caller.
    static std::shared_ptr<HMTag> create(const QString& label = {});

    // Stores the label at once (label() reads it). A label another tag holds raises
    // HMDuplicateTagException and the stored row keeps its old label; any other failure of
    // the store reaches the caller, so a label that was not stored never passes for one that
    // was. After a failure the tag holds its old label again.
    void setLabel(const QString& label) override;

    // Nil for "last_used" and "total", which the tag lists compute; the column otherwise.
    QVariant field(const QString& name) override;

    // Deletes the tag from the file, in one transaction: it leaves every view, every time
    // slice that carries it loses it (its links go, each announced), every saved report that
    // requires it no longer does, and its row goes ("RecordDeleted" from the tags model). No
    // row of any table names it afterwards. What the past slices carry and what the reports
    // select change, so callers delete a used tag only when the user said so (the board deletes
    // only tags that is_used answers false for; the tag list asks, naming what uses them). The
    // tag of interruptions (isInterruptionTag) is refused with OVError (kKeptForInterruptions)
    // before anything is written.
    void deleteRecord() override;

    // Whether the file holds the tag's row now. A tag object outlives its row: the undo history
    // and the board keep tags that may have been deleted since (the tag list deletes tags).
    bool isStored();
    // Raises OVError, naming the tag, when its row is gone: whatever would name it (a link, a
    // label, a switch) is refused before it writes anything.
    void refuseIfDeleted();

    // How many saved reports require at least one of the tags. Raises when the file cannot be
    // read, so an unreadable file never passes for tags no report requires.
    static int ReportsRequiring(const QList<int>& tagIDs);

    static QString kUntitled();
    static QString kDeleted();
    // \1: the tag's label.
    static QString kKeptForInterruptions();
};
