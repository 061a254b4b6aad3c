/*
 * Answers the reports model kept in its slot, cast back to its own type.
 */
#include "reports/HMReportsModel.h"

#include "tracking/Models.h"

std::shared_ptr<HMReportsModel> Models::ReportsModel()
{
    return std::static_pointer_cast<HMReportsModel>(
        detail::madeOnce(detail::reportsSlot(), [] { return std::make_shared<HMReportsModel>(); }));
}
