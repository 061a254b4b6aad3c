#include "platform/RuntimeException.h"
#include "platform/SignalQuit.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <csignal>

using namespace platform;

namespace {

TEST(SignalQuitTest, SignalsArriveThroughTheEventLoop)
{
    QList<int> heard;
    {
        SignalQuit watcher([&](int signal) { heard << signal; });
        std::raise(SIGTERM);
        std::raise(SIGINT);
        EXPECT_TRUE(heard.isEmpty()) << "nothing runs inside the signal handler";
        QCoreApplication::processEvents();
        EXPECT_EQ(heard, (QList<int>{SIGTERM, SIGINT}));
        EXPECT_THROW(SignalQuit([](int) {}), RuntimeException) << "one watcher at a time";
    }
    struct sigaction now {};
    ::sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL) << "the previous handler is back";
}

} // namespace
