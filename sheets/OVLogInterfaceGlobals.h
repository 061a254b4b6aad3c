#pragma once

#include <QString>
#include <memory>

class OVModel;

// The store of the messages the user chose not to see again, keyed by the whole message
// text (without regard to case), a Boolean each: true skips the message. The message
// sheet, the error window and its sink read it; their check boxes write it; the error
// options empty it. The version announcement keeps "dontannounce<version>" keys here too.
namespace OVLogInterfaceGlobals {

// The store: the registry's "errorSkipModel", made empty on first use. It works in memory
// until the application attaches "Error Skips.xpref" to it at start-up.
std::shared_ptr<OVModel> errorSkipModel();
// True when the store holds true for the message; a missing key reads false.
bool isSkipped(const QString& message);
// Stores the state of a check box for the message (false is stored, not removed).
void setSkipped(const QString& message, bool skip);

} // namespace OVLogInterfaceGlobals
