#include "platform/DBusBuses.h"
#include "support/TestHome.h"

#include <QFile>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Sets environment variables for one test and puts the old values back afterwards.
class EnvironmentScope final {
public:
    ~EnvironmentScope()
    {
        for (const auto& [name, value] : m_saved) {
            if (value)
                qputenv(name.constData(), *value);
            else
                qunsetenv(name.constData());
        }
    }
    void set(const char* name, const std::optional<QByteArray>& value)
    {
        m_saved.emplace_back(name,
                             qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }

private:
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> m_saved;
};

// A listening socket where a user's bus would have one.
int listenAt(const QByteArray& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path.constData();
    ::listen(fd, 1);
    return fd;
}

// Without DBUS_SESSION_BUS_ADDRESS (a bare X server, a login over ssh) the program must not
// let the bus library autolaunch a daemon of its own, which would outlive it: it uses the
// user's bus socket when there is one, and no bus otherwise.
TEST(DBusBusesTest, TheSessionBusIsTheGivenAddressOrTheUsersSocketNeverAnAutolaunch)
{
    platform::DBusBuses::useEnvironment();
    const QString runtime = testsupport::makeScratchFolder(QStringLiteral("runtime dir"));
    const QString withFile = testsupport::makeScratchFolder(QStringLiteral("runtime-file"));
    testsupport::writeFile(withFile + QStringLiteral("/bus"), "not a socket");
    const int socket = listenAt(QFile::encodeName(runtime + QStringLiteral("/bus")));

    const struct {
        const char* what;
        std::optional<QByteArray> address;
        std::optional<QString> runtimeDir;
        QString expected;
    } cases[] = {
        {"address given", QByteArray("unix:path=/run/user/1000/bus"), runtime,
         "unix:path=/run/user/1000/bus"},
        {"socket in the runtime folder", std::nullopt, runtime, "unix:path=" + runtime + "/bus"},
        {"empty address, socket", QByteArray(), runtime, "unix:path=" + runtime + "/bus"},
        {"a plain file named bus", std::nullopt, withFile, QString()},
        {"no runtime folder", std::nullopt, std::nullopt, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EnvironmentScope environment;
        environment.set("DBUS_SESSION_BUS_ADDRESS", c.address);
        environment.set("XDG_RUNTIME_DIR",
                        c.runtimeDir ? std::optional(QFile::encodeName(*c.runtimeDir)) : std::nullopt);
        EXPECT_EQ(platform::DBusBuses::sessionBusAddress(),
                  QString(c.expected).replace(u' ', QStringLiteral("%20")));
    }
    ::close(socket);

    // No bus at all: an unconnected connection, and no daemon started for it.
    EnvironmentScope environment;
    environment.set("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    environment.set("XDG_RUNTIME_DIR", std::nullopt);
    environment.set("DISPLAY", QByteArray(":0"));
    EXPECT_FALSE(platform::DBusBuses::sessionBus().isConnected());
}

} // namespace
