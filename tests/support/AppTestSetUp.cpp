// Test programs on the app floor, which start the program through its launch: the launch's
// steps around the test main's application object, as the program's own main takes them.
#include "app/Launch.h"
#include "support/FloorSetUp.h"

namespace {

const bool registered =
    (testsupport::addProcessSetUp(&Launch::prepareProcess, &Launch::prepareApplication), true);

} // namespace
