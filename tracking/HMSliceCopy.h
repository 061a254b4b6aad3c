#pragma once

#include "platform/TextDictionary.h"
#include "tracking/SliceTimes.h"

#include <QList>
#include <optional>

// What the data file holds of one time slice at one moment: its row, its links to tags and its
// notes, each with its id, as their stored texts. Putting the copy back writes them as they
// were, under the same ids, so that whatever names the slice (an action of an undo history, a
// row of a list) finds it again; the copy of a slice that had no row deletes the slice. Put
// back over the slice as it stands writes only what differs.
class HMSliceCopy final {
public:
    // The slice as stored now; the copy of its absence when it has no row.
    static HMSliceCopy of(int sliceID);
    // The copy of a slice that had no row.
    static HMSliceCopy absent(int sliceID);

    int id() const { return myID; }
    // Whether the slice had a row when the copy was made.
    bool stored() const { return mySlice.has_value(); }
    // Whether the slice had a row with a stop.
    bool stopped() const;
    // The notes as copied; empty without a notes row.
    QString notes() const;
    // The labels of its tags when it was copied, as every window shows a slice's tags; empty
    // without a tag.
    QString tags() const { return myTags; }
    // The value of a column of its row as copied; nil without a row.
    QVariant storedField(const QString& column) const;
    // Every reading of the moments its stored start and stop name (SliceTimes::readings), the
    // one every window shows first; one of invalid times where the copy has none.
    QList<SliceTimes::Moments> readings() const;

    bool operator==(const HMSliceCopy& other) const = default;

    // Writes the slice as copied, inside the caller's transaction, announcing every row it
    // writes or deletes from that row's table model. A link to a tag deleted since is left
    // out: it would name nothing. A failure of the file passes on; the caller's transaction
    // then takes back what was written.
    void putBack() const;
    // Ends a stored slice where it began, so that it counts nothing: for a slice kept only for
    // its note while the slice before it runs again over the same time, which would otherwise
    // be counted twice.
    static void endAtStart(int sliceID);

private:
    explicit HMSliceCopy(int sliceID) : myID(sliceID) {}

    int myID = -1;
    std::optional<platform::TextDictionary> mySlice;
    QList<platform::TextDictionary> myLinks;
    QList<platform::TextDictionary> myNotes;
    QString myTags;
};
