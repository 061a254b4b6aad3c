// Test programs on the records floor and above: each test starts without settings, as a
// fresh process does.
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "support/FloorSetUp.h"

namespace {

void clearSettings()
{
    OVModelGlobals::setModel(QLatin1String(OVModelGlobals::kDisplayPrefsName), std::make_shared<OVModel>());
    OVModelGlobals::setModel(QLatin1String(OVModelGlobals::kErrorSkipModelName), std::make_shared<OVModel>());
}

const bool registered = (testsupport::addPerTestSetUp(clearSettings), true);

} // namespace
