/*
 * Checks that SignalQuit hands SIGTERM, SIGINT and SIGHUP to its callback only once the event loop
 * runs. It also checks that only one SignalQuit may exist at a time.
 */
#include "platform/RuntimeException.h"
#include "platform/SignalQuit.h"

#include <QCoreApplication>
#include <csignal>
#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(SignalQuitTest, SignalsArriveThroughTheEventLoop)
{
    QList<int> heard;
    {
        SignalQuit watcher([&](int signal) { heard << signal; });
        std::raise(SIGTERM);
        std::raise(SIGINT);
        std::raise(SIGHUP);
        EXPECT_TRUE(heard.isEmpty()) << "nothing runs inside the signal handler";
        QCoreApplication::processEvents();
        EXPECT_EQ(heard, (QList<int>{SIGTERM, SIGINT, SIGHUP}));
        EXPECT_THROW(SignalQuit([](int) {}), RuntimeException) << "one watcher at a time";
    }
    // Once the watcher is destroyed, SIGTERM and SIGHUP are back on the default handler.
    struct sigaction now {};
    ::sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL) << "the previous handler is back";
    ::sigaction(SIGHUP, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

} // namespace
