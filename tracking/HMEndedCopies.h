#pragma once

#include <QHash>
#include <QString>
#include <memory>

namespace platform {
class Timer;
}

// The copies that ran on this data folder and ended without quitting (killed, crashed, a
// power cut), found by their alive marks (HMAliveMark) that nobody holds any more, whether
// they ended before this copy's launch or while it ran beside them.
//
// Only once no other copy runs are their slices put in order: another live copy's running
// slices look just like a dead one's in the file. Then each slice that those copies left
// without a stop ends at their last mark (HMSession::StopSlicesLeftRunning), and their marks
// go. Looked at when asked (at launch) and every few seconds after, on the clock's timer.
//
// One mark that cannot be used stops nothing: one that is no regular file is nobody's and is
// kept aside at once; one this copy may not open (another user's) is judged by the process its
// name carries, and once its slices are in order it is kept aside, since it cannot be removed.
class HMEndedCopies final {
public:
    // The marks beside the tracker, but for this copy's own.
    HMEndedCopies(QString trackerPath, QString ownMark);
    ~HMEndedCopies();
    HMEndedCopies(const HMEndedCopies&) = delete;
    HMEndedCopies& operator=(const HMEndedCopies&) = delete;

    // Puts in order what ended copies left, when no other copy runs. Answers whether marks
    // of ended copies were found and put in order. Raises when the file refuses the stops;
    // the marks then stay for the next look.
    bool putInOrder();
    // Looks again every few seconds from now; a failure there is logged once until a look
    // succeeds again.
    void watch();

    static constexpr int kLookSeconds = 5;

private:
    void lookAgain();
    // Renames the mark aside, for the cause given, and tells the user.
    void keepAside(const QString& mark, const QString& cause);
    // Logs the message unless it was the last one logged about that mark.
    void tellOnce(const QString& mark, const QString& message, int level);

    QString myTrackerPath;
    QString myOwnMark;
    QHash<QString, QString> myTold;
    std::unique_ptr<platform::Timer> myTimer;
    bool myFailing = false;
};
