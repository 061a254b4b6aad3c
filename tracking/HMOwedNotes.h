#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// Notes the user typed for a time slice that the data file still refused as their window closed
// (a quit, a termination signal's too, while another program held the file): each is kept in a
// note file of its own beside the crash watcher's tracker, written safely, until a look lands it
// in the file, at the next launch or later.
//
// A note lands in its slice only where the file still holds, for that slice, the notes the typing
// began from: notes changed since by another road (another copy, another program) are newer, and
// never overwritten. One that cannot land (its slice is gone, or its notes were changed) is told
// to the user once, with what was typed, in the log, and goes. A note file that cannot be read is
// kept aside and told.
class HMOwedNotes final {
public:
    explicit HMOwedNotes(QString trackerPath);

    // Keeps the text typed for the slice, whose notes the file held as `stored` when the typing
    // began, for a later look to land. Where it cannot be kept, the user is told now, with it.
    void owe(int sliceID, const QString& stored, const QString& typed);
    // Lands every note owed, inside the caller's unattended write. Raises where the file refuses
    // one: that one and those after it stay owed.
    void land();

    // What the user is told of a typed note that was stored nowhere, and why, with its text.
    static void tellLost(int sliceID, const QString& typed, const QString& cause);

    // The most a note file may hold, the texts and their framing: many times what anyone types.
    static constexpr qint64 kLargestNote = 4 * 1024 * 1024;

private:
    // The note files beside the tracker, by name.
    QStringList owedNotes() const;
    void landOne(const QString& path);
    // Takes the note file away once what it owed is done.
    void letGo(const QString& path);
    // Logs the message unless it was logged already.
    void tellOnce(const QString& message);

    QString myTrackerPath;
    QSet<QString> myTold;
};
