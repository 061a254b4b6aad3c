#pragma once

// The reports' two tables of the data file ("reports", "report_tags"): the data registry keeps
// their models, but only this floor knows them, so the program hands them over at launch.
namespace ReportTables {

// Tells the data registry how the two models are made, and tags that a report names count as
// used. Called once at launch, before the data file is opened; calling it again changes nothing.
void registerWithModels();

} // namespace ReportTables
