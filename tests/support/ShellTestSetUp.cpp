// Test programs on the shell floor and above: the shared menu bar and the product menus as a
// launch first builds them, whatever a test before merged into them or took out.
#include "shell/HMMenus.h"
#include "shell/OVBasicMenuBar.h"
#include "support/FloorSetUp.h"

namespace {

void releaseMenus()
{
    HMMenus::releaseInstance();
    OVBasicMenuBar::releaseInstance();
}

const bool registered = (testsupport::addPerTestSetUp(releaseMenus), true);

} // namespace
