#pragma once

#include <QString>

// The account the program runs under, from the password database.
namespace platform::UserAccount {

// The login name; empty when the database has no entry for this user.
QString shortName();
// The person's name: the first field of the account's comment (GECOS); empty when there
// is none.
QString fullName();

} // namespace platform::UserAccount
