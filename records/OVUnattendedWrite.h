#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class OVDatabase;
namespace platform {
class SQLiteDatabase;
}

// A write to the data file that nobody is waiting for as it is made: a timer's, a retry's, the
// launch's. While another program holds the file (a backup, a shell in a transaction) it is
// refused at once rather than waiting out the busy timeout on the thread that runs the windows,
// and whoever started it tries again at its next turn. Each cause of a refusal (the lock, a
// full disk, an I/O error) is told once in the words of any change the file refuses; a refusal
// for a cause told already, until the write is made, goes to the debug log only.
class OVUnattendedWrite final {
public:
    // How a write meets another program's lock while none has been refused since the last one
    // was made: refused at once, or after the busy timeout, as a change the user waits for is.
    // Once one is refused, the writes after it are refused at once until one is made.
    enum class FirstTry { RefusedAtOnce, Waits };

    // While it lives, the database's connection refuses at once what another program's lock
    // holds up; afterwards it waits as long as before. Nothing on a database that is missing or
    // has no connection.
    class NoWait final {
    public:
        explicit NoWait(const OVDatabase* database);
        ~NoWait();
        NoWait(const NoWait&) = delete;
        NoWait& operator=(const NoWait&) = delete;

    private:
        std::shared_ptr<platform::SQLiteDatabase> myConnection;
        int myWaited = 0;
    };

    // Tells a refusal as having happened at the location.
    explicit OVUnattendedWrite(QString location, FirstTry firstTry = FirstTry::RefusedAtOnce);

    // Runs the write, under a NoWait on the database as the first try says; one refused at once
    // then makes the indexes the database owes (OVDatabase::makeOwedIndexes). Answers whether
    // the write ran through. Raises nothing: a refusal is told, or logged, as above.
    bool run(const std::shared_ptr<OVDatabase>& database, const std::function<void()>& write);

private:
    QString myLocation;
    FirstTry myFirstTry = FirstTry::RefusedAtOnce;
    // What the user was told since the write was last made, each in the words they saw: a
    // refusal since then makes the next try refused at once.
    QStringList myTold;
};
