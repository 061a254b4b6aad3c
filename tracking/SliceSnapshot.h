#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class HMTimeSliceRecord;

// What the user edits of a slice (its start, its tags and its note) as the file held it at one
// moment, so that a Cancel can write exactly that back and take back every change made since,
// whichever road each took to the file.
class SliceSnapshot final {
public:
    // Reads the stored row of the slice, its links and its note.
    static SliceSnapshot of(HMTimeSliceRecord& slice);

    int sliceID() const { return mySliceID; }

    // Writes the start, the tags and the note back into the slice and its rows, each only where
    // it differs, the start always (so every view of the row hears it again). Runs inside the
    // caller's unit of work; the slice's record object holds its row afterwards.
    void putBack(HMTimeSliceRecord& slice) const;

private:
    void putBackNote() const;

    int mySliceID = -1;
    // The start as stored, so that no reading of it can shift it.
    QVariant myStart;
    QList<int> myTagIDs;
    // None when the slice had no notes row.
    std::optional<QString> myNote;
};
