#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <memory>

class OVDatabase;
namespace platform {
class SQLiteDatabase;
}

// A write to the data file that nobody is waiting for as it is made: a timer's, a retry's, the
// launch's, one the program makes on its own way (the board storing a pill's place as the
// keyboard leaves it). While another program holds the file (a backup, a shell in a
// transaction) it is refused at once rather than waiting out the busy timeout on the thread
// that runs the windows, and whoever started it tries again at its next turn. Each cause of a
// refusal (the lock, a full disk, an I/O error) is told once in the words of any change the
// file refuses; a refusal for a cause told already goes to the debug log only, until the file
// takes a write. What was told is the file's, shared by all its unattended writes: one lock
// holding up the board's places and then a typed note is one refusal to the user.
class OVUnattendedWrite final {
public:
    // How a write meets another program's lock while none has been refused since the file last
    // took a write: refused at once, or after the busy timeout, as a change the user waits for
    // is. Once one is refused, the writes after it are refused at once until the file takes one.
    enum class FirstTry { RefusedAtOnce, Waits };

    // What the user was told of one file's refusals since it last took a write, in the words
    // they saw.
    class Told final {
    public:
        // Whether a refusal was told since the file took a write; changesMade is what the
        // connection has written so far (OVDatabase::changesMade).
        bool any(qint64 changesMade);
        // Whether the cause was told already since the file took a write; it is from now on.
        bool toldBefore(const QString& cause, qint64 changesMade);
        // What a refused write changed before its transaction was undone is no write the file
        // took.
        void passOver(qint64 changesMade) { myChangesMade = changesMade; }
        // The file took a write.
        void forget();

    private:
        void forgetOnceWritten(qint64 changesMade);

        QStringList myCauses;
        qint64 myChangesMade = 0;
    };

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
    // What was told of a write without a database.
    Told myTold;
};
