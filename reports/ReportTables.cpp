/*
 * Hands the data registry factories for the reports and report_tags models, and gives tag records
 * a way to reach the report tags table. The two Models accessors return those registered models
 * with their report types.
 */
#include "reports/ReportTables.h"

#include "reports/HMReportTagsModel.h"
#include "reports/HMReportsModel.h"
#include "tracking/HMTagRecord.h"
#include "tracking/Models.h"

namespace ReportTables {

void registerWithModels()
{
    Models::registerReportTables([] { return std::make_shared<HMReportsModel>(); },
                                 [] { return std::make_shared<HMReportTagsModel>(); });
    // The table is looked up on each call, not when this runs.
    HMTagRecord::setReportReferrer([] { return Models::ReportTagsModel()->Table(); });
}

} // namespace ReportTables

// The cast assumes the registered factory made this type.
std::shared_ptr<HMReportsModel> Models::ReportsModel()
{
    return std::static_pointer_cast<HMReportsModel>(ReportsTableModel());
}

std::shared_ptr<HMReportTagsModel> Models::ReportTagsModel()
{
    return std::static_pointer_cast<HMReportTagsModel>(ReportTagsTableModel());
}
