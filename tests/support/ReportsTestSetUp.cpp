// Test programs on the reports' floor and above: the data file has the reports' tables, as
// the program's launch registers them.
#include "reports/ReportTables.h"
#include "support/FloorSetUp.h"

namespace {

const bool registered = (testsupport::addPerTestSetUp(&ReportTables::registerWithModels), true);

} // namespace
