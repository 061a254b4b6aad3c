#pragma once

#include "tracking/HMTableModel.h"
#include "tracking/TimeSliceNotesTable.h"

// The model of the table "time_slice_notes"; its one instance is Models::TimeSliceNotes.
class TimeSliceNotesModel final : public HMTableModel<TimeSliceNotesTable> {};
