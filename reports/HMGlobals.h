#pragma once

#include "tracking/HMElapsedTime.h"

#include <QString>
#include <functional>
#include <memory>

class HMReportRecord;
class QPrinter;
class QWidget;

// The export and print commands of a report; durations and numbers as a report shows them are
// in tracking/HMElapsedTime.h, which slices share.
namespace HMGlobals {

// Asks where to write the report's tab-separated export, then writes it. Nothing happens
// for a null report or when the user cancels. A report that matches no slice raises
// ReportError before any dialog; a failed write raises the writer's error.
void exportReport(const std::shared_ptr<HMReportRecord>& report, QWidget* parent);

// Prints the report as a time sheet on a printer the user chooses. Nothing happens for a
// null report or when the user cancels; a report that matches no slice raises ReportError
// before any dialog.
void print(const std::shared_ptr<HMReportRecord>& report, QWidget* parent);

// Where print gets its printer: the print dialog, window-modal over the parent, with the
// application's page setup; null when the user cancels. Tests hand in a printer that writes
// a PDF file; an empty chooser puts the dialog back.
using PrinterChooser = std::function<std::unique_ptr<QPrinter>(QWidget* parent)>;
void setPrinterChooser(PrinterChooser chooser);

} // namespace HMGlobals
