/*
 * Keeps one static list, rebuilt on each call of allIncompableSoftware: it is cleared, the
 * built-in entries are appended, then the parser's remote entries. incompatibilities() filters
 * that list by isDetected. A returned reference stays current only until the next rebuild.
 */
#include "online/IncompatibilityModule.h"

#include "online/IncompatibilityParser.h"

namespace IncompatibilityModule {

namespace {

IncompatibilityList_t& myIncompatibleSoftware()
{
    static IncompatibilityList_t list;
    return list;
}

const IncompatibilityList_t& myBuiltInIncompatibilities()
{
    static const IncompatibilityList_t list;
    return list;
}

} // namespace

void loadIncompatibilites()
{
    const auto& builtIn = myBuiltInIncompatibilities();
    // Appends, so a call outside a rebuild adds the built-ins a second time.
    myIncompatibleSoftware().insert(myIncompatibleSoftware().end(), builtIn.begin(), builtIn.end());
}

const IncompatibilityList_t& allIncompableSoftware()
{
    myIncompatibleSoftware().clear();
    loadIncompatibilites();
    // The constructor downloads and parses the list; a failure raises here, leaving only the
    // built-ins in the list.
    const IncompatibilityParser parser;
    const auto& remote = parser.remoteIncompatibilities();
    myIncompatibleSoftware().insert(myIncompatibleSoftware().end(), remote.begin(), remote.end());
    return myIncompatibleSoftware();
}

IncompatibilityList_t incompatibilities()
{
    IncompatibilityList_t detected;
    for (const auto& entry : allIncompableSoftware()) {
        if (entry->isDetected())
            detected.push_back(entry);
    }
    return detected;
}

} // namespace IncompatibilityModule
