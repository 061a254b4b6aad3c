#pragma once

#include "platform/SQLiteDatabase.h"

#include <QElapsedTimer>
#include <QString>
#include <gtest/gtest.h>

namespace testsupport {

// Another program holding the data file, as a shell in a write transaction does: a connection
// of its own that has begun one (BEGIN IMMEDIATE) and holds it until it lets go.
class HeldDataFile final {
public:
    // A busy timeout that a statement waiting it out shows plainly in the time a step takes, however
    // loaded the machine: a step that merely runs slowly stays far below half of it, and one that
    // waits fails the test within a minute rather than hanging it.
    static constexpr int kBusyTimeoutMs = 60000;

    explicit HeldDataFile(const QString& path)
    {
        myHolder.setDatabaseFile(path);
        EXPECT_TRUE(myHolder.connect()) << myHolder.errorMessage().toStdString();
        myHolder.sqlExecute(QStringLiteral("begin immediate"));
        EXPECT_FALSE(myHolder.error()) << myHolder.errorMessage().toStdString();
    }
    ~HeldDataFile() { letGo(); }
    HeldDataFile(const HeldDataFile&) = delete;
    HeldDataFile& operator=(const HeldDataFile&) = delete;

    void letGo()
    {
        if (myHolder.inTransaction())
            myHolder.sqlExecute(QStringLiteral("rollback"));
    }

    // The wall time the step took, on the clock that only moves forward: the test's virtual
    // clock does not see a wait for the file.
    template <typename Step> static qint64 msTaken(Step&& step)
    {
        QElapsedTimer timer;
        timer.start();
        step();
        return timer.elapsed();
    }

private:
    platform::SQLiteDatabase myHolder;
};

} // namespace testsupport
