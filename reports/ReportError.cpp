/*
 * The exception for a report that matches no time slices: it carries the localized message and is
 * raised at error level.
 */
#include "reports/ReportError.h"

#include "core/OVLog.h"
#include "platform/LocalizedText.h"

ReportError::ReportError() : OVException(noSlices())
{
    setLevel(OVLogLevel::Error);
}

QString ReportError::noSlices()
{
    return platform::localized("ReportError.noSlices",
                               "No time slices match the specified criteria. Please choose a different "
                               "report or modify this report to match the time slices you need.");
}
