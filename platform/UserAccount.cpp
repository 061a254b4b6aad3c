#include "platform/UserAccount.h"

#include <QByteArray>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace platform::UserAccount {

namespace {

struct Entry {
    QString login;
    QString comment;
};

Entry currentEntry()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return {};
    return {QString::fromUtf8(found->pw_name), QString::fromUtf8(found->pw_gecos ? found->pw_gecos : "")};
}

} // namespace

QString shortName()
{
    return currentEntry().login;
}

QString fullName()
{
    // The comment field holds the name, then office, phones and more, each after a comma.
    return currentEntry().comment.section(QLatin1Char(','), 0, 0).trimmed();
}

} // namespace platform::UserAccount
