#pragma once

#include <QStringList>

namespace testsupport {

// Every exception that reaches the program's last-chance handler (an escaped event, timer,
// menu command or cooperative thread) fails the running test, unless the test said it means
// one to: while an object of this class lives, such exceptions are collected here instead.
// The handler the test or the program installed still hears of each one.
class ExpectedUnhandledExceptions final {
public:
    ExpectedUnhandledExceptions();
    ~ExpectedUnhandledExceptions();
    ExpectedUnhandledExceptions(const ExpectedUnhandledExceptions&) = delete;
    ExpectedUnhandledExceptions& operator=(const ExpectedUnhandledExceptions&) = delete;

    // What each one said, in the order they came.
    const QStringList& messages() const { return m_messages; }
    int count() const { return int(m_messages.size()); }

    // Called by the test main: from then on the last-chance handler's exceptions are watched.
    static void watch();

private:
    QStringList m_messages;
};

} // namespace testsupport
