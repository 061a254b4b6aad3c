#pragma once

#include "platform/TextDictionary.h"

#include <QList>
#include <optional>

// What the data file holds of one time slice at one moment: its row, its links to tags and its
// notes, each with its id, as their stored texts. Putting the copy back writes them as they
// were, under the same ids, so that whatever names the slice (an action of an undo history, a
// row of a list) finds it again; the copy of a slice that had no row deletes the slice. Put
// back over another copy of the same slice, it writes only what the two copies differ in.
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

    bool operator==(const HMSliceCopy& other) const = default;

    // Writes the slice as copied, inside the caller's transaction, announcing every row it
    // writes or deletes from that row's table model. A link to a tag deleted since is left
    // out: it would name nothing. A failure of the file passes on; the caller's transaction
    // then takes back what was written.
    void putBack() const;
    // Writes what this copy and the copy from (the same slice, as the file held it at another
    // moment) differ in, as this copy has it, and leaves what they agree on as it stands now:
    // a note typed or a time corrected since stays. A slice this copy lacks goes, with its
    // links and notes; with keepNoted, one that holds a note now stays with its note and
    // loses only the links from has (stopping it is the caller's). With keepRun (the session
    // tracks another slice since, and what runs is its own), the slice's stop stays as it
    // stands, one that runs now stays too (losing only from's links), and one that would come
    // back running raises OVError. As putBack otherwise.
    void putBackOver(const HMSliceCopy& from, bool keepNoted, bool keepRun) const;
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
};
