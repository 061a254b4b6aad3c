#pragma once

#include <QString>
#include <atomic>
#include <thread>

struct sqlite3;

namespace platform {

// Statements run in one transaction on a connection of their own to a data file, on a thread of
// their own, while the program's connection goes on: for a change nobody waits for that takes
// long over a large file (an index made over every row), which would otherwise hold the thread
// that runs the windows. The work never waits for another connection's lock: refused, it ends at
// once. It gives way when asked: its statement stops where it is and the transaction is rolled
// back, so that the file is as it was. Nothing of it is the windows' thread's but its outcome.
//
// The connection is opened by the engine alone: the engine keeps the locks of every connection
// of the process to a file, and a descriptor the program opened and closed on the file itself
// would drop them.
class SQLiteWorkAside final {
public:
    struct Outcome {
        // The engine's codes and message; 0 and empty when the work was done.
        int code = 0;
        int extendedCode = 0;
        QString message;
        // Whether it stopped because it was asked to give way.
        bool gaveWay = false;
    };

    // Begins the statements of the text on the file at once.
    SQLiteWorkAside(const QString& file, const QString& sql);
    // Gives way, and waits for the thread to end.
    ~SQLiteWorkAside();
    SQLiteWorkAside(const SQLiteWorkAside&) = delete;
    SQLiteWorkAside& operator=(const SQLiteWorkAside&) = delete;

    // Whether the work has ended, done or not.
    bool ended() const { return myEnded.load(); }
    // Stops the work where it is, rolled back, and waits for its thread; nothing once it ended.
    void giveWay();
    // Waits for the work to end on its own; its outcome.
    const Outcome& outcome();

private:
    void run(const QByteArray& file, const QByteArray& sql);
    Outcome runOn(sqlite3* db, const QByteArray& sql);
    // The engine's way of stopping a statement between its steps, which it asks every few.
    static int stopWhenGivingWay(void* work);

    std::atomic<bool> myGivingWay = false;
    std::atomic<bool> myEnded = false;
    Outcome myOutcome;
    std::thread myThread;
};

} // namespace platform
