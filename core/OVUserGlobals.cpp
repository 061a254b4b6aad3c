/*
 * Reads the user's login or full name from the platform account layer, and never reports an
 * encrypted home folder.
 */
#include "core/OVUserGlobals.h"

#include "platform/UserAccount.h"

namespace OVUserGlobals {

QString userName(bool shortName)
{
    return shortName ? platform::UserAccount::shortName() : platform::UserAccount::fullName();
}

bool hasFileVault()
{
    return false;
}

} // namespace OVUserGlobals
