// Test programs on the tag board's floor and above: view items are the board's items, as the
// program's launch makes them.
#include "support/FloorSetUp.h"
#include "tagboard/HMTagInfo.h"

namespace {

const bool registered = (testsupport::addPerTestSetUp(&HMTagInfo::registerWithViewItems), true);

} // namespace
