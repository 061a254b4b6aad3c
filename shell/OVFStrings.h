#pragma once

#include <QString>

// The framework's own texts that the shell shows.
namespace OVFStrings {

// The title of the help page about contacting support.
QString xHelpContact();

} // namespace OVFStrings
