// Test programs on the tracking floor and above: no editor of time slices and no alive mark,
// which a session installs for the rest of its process.
#include "support/FloorSetUp.h"
#include "tracking/HMSessionHooks.h"
#include "tracking/HMTimeSliceRecord.h"

namespace {

void clearSessionHooks()
{
    HMTimeSliceRecord::setEditHandler(nullptr);
    HMSessionHooks::installAliveMark(nullptr);
    HMSessionHooks::installRunningStarts(nullptr);
}

const bool registered = (testsupport::addPerTestSetUp(clearSessionHooks), true);

} // namespace
