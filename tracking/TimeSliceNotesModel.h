#pragma once

#include "tracking/TimeSliceNotesTable.h"
#include "tracking/HMTableModel.h"

// The model of the table "time_slice_notes"; its one instance is Models::TimeSliceNotes.
class TimeSliceNotesModel final : public HMTableModel<TimeSliceNotesTable> {};
