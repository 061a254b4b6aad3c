#include "tracking/HMReportTagsTableLayout.h"

void HMReportTagsTableLayout::makeFieldSettings()
{
    setTableName(QStringLiteral("report_tags"));
    setPrimaryKeyName(QStringLiteral("id"));
    addField(QStringLiteral("report_id"), QStringLiteral("integer"));
    addField(QStringLiteral("tag_id"), QStringLiteral("integer"));
    // A report reads its required tags, and a tag's removal asks whether a report needs it.
    declareIndex({QStringLiteral("report_id")});
    declareIndex({QStringLiteral("tag_id")});
}
