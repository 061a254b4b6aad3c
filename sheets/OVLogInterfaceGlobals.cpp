#include "sheets/OVLogInterfaceGlobals.h"

#include "records/OVModel.h"
#include "records/OVModelGlobals.h"

namespace OVLogInterfaceGlobals {

// The registry keeps the one store; asking it each time follows a store that a test (or a
// reset of the registry) put in place, where a copy kept here would go stale.
std::shared_ptr<OVModel> errorSkipModel()
{
    return OVModelGlobals::errorSkipModel();
}

bool isSkipped(const QString& message)
{
    // Values come back from the file as text; "false" converts to false like the Boolean.
    return errorSkipModel()->OVValue(message).toBool();
}

void setSkipped(const QString& message, bool skip)
{
    errorSkipModel()->setOVValue(message, skip);
}

} // namespace OVLogInterfaceGlobals
