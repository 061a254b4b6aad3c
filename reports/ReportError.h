#pragma once

#include "core/OVException.h"

// The error of a report that matches no time slice, raised before any dialog of the export
// and print commands: level 4, type "Report".
class ReportError final : public OVException {
public:
    ReportError();

    QString typeName() const override { return QStringLiteral("ReportError"); }

    static QString noSlices();

protected:
    QString getErrorType() const override { return QStringLiteral("Report"); }
};
