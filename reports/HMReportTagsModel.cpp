/*
 * Answers the report_tags model kept in its slot, cast back to its own type.
 */
#include "reports/HMReportTagsModel.h"

#include "tracking/Models.h"

std::shared_ptr<HMReportTagsModel> Models::ReportTagsModel()
{
    return std::static_pointer_cast<HMReportTagsModel>(
        detail::madeOnce(detail::reportTagsSlot(), [] { return std::make_shared<HMReportTagsModel>(); }));
}
