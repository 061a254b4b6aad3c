#pragma once

#include "records/OVRecordIO.h"

#include <QString>
#include <memory>

// A view: a named board of tags, a row of "views".
class HMViewRecord final : public OVRecordIO {
public:
    // A new view without a row, bound to the table of Models::ViewsModel.
    HMViewRecord();
    explicit HMViewRecord(std::shared_ptr<OVTable> table);

    // The "name" field; setting it does not save.
    QString name();
    void setName(const QString& name);
};
