#pragma once

#include "records/OVRecordIO.h"

#include <QString>
#include <memory>

// One saved report, a row of "reports".
class HMReportRecord : public OVRecordIO {
public:
    explicit HMReportRecord(std::shared_ptr<OVTable> table);

    QString name();
    void setName(const QString& name);
};
