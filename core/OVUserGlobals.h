#pragma once

#include <QString>

// The current user as the system knows them.
namespace OVUserGlobals {

// The account's login name when shortName is true, else the person's full name; empty
// when the system gives none.
QString userName(bool shortName);
// Whether the home folder lives in an encrypted disk image of the kind some incompatible
// software trips over. No such thing exists here, so never.
bool hasFileVault();

} // namespace OVUserGlobals
