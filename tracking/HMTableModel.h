#pragma once

#include "records/OVModel.h"

#include <memory>

// The model of one table of the data file: a plain model whose back end is its table, made
// by the model's constructor. Its record events ("RecordAdded", "RecordChanged",
// "RecordDeleted") go out with the model as their source.
template <typename TableClass> class HMTableModel : public OVModel {
public:
    HMTableModel() : myTable(std::make_shared<TableClass>()) { setIo(myTable); }

    std::shared_ptr<TableClass> Table() const { return myTable; }

private:
    std::shared_ptr<TableClass> myTable;
};
