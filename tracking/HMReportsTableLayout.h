#pragma once

#include "tracking/HMTable.h"

// The columns of the table "reports", one saved report per row. Every data file holds the
// table, whichever program made the file, so its layout lives here with the other tables:
// the data registry makes it with them, and the reports' own table class, which makes the
// report records, takes its columns from this one.
//   name "string", list_position "integer", type "integer", date_selection "integer",
//   start_date "datetime", end_date "datetime", show_notes "boolean", notes "string"
class HMReportsTableLayout : public HMTable {
protected:
    HMReportsTableLayout() = default;

    void makeFieldSettings() final;
};
