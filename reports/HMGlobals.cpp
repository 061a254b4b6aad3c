#include "reports/HMGlobals.h"

#include "platform/Dialogs.h"
#include "platform/Graphics.h"
#include "platform/RuntimeException.h"
#include "reports/ExportDialog.h"
#include "reports/HMReportQuery.h"
#include "reports/HMReportRecord.h"
#include "reports/ReportError.h"
#include "reports/ReportExport.h"
#include "reports/TimeSheetPrinter.h"
#include "shell/App.h"
#include "shell/OVPageSetup.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace HMGlobals {

namespace {

std::unique_ptr<QPrinter> askThePrintDialog(QWidget* parent)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    App::instance().PageSetup().setup().applyTo(*printer);
    QPrintDialog dialog(printer.get(), parent);
    dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    platform::Dialogs::runModal(dialog);
    if (dialog.result() != QDialog::Accepted)
        return nullptr;
    return printer;
}

PrinterChooser& printerChooser()
{
    static PrinterChooser chooser;
    return chooser;
}

} // namespace

void exportReport(const std::shared_ptr<HMReportRecord>& report, QWidget* parent)
{
    if (!report)
        return;
    // The check asks the file for one slice; the slices themselves are read as they are written.
    const HMReportQuery query(*report);
    if (!query.hasSlices())
        throw ReportError();
    ExportDialog dialog;
    dialog.setSuggestedFileName(ExportDialog::fileNameFor(report->name()));
    if (const auto file = dialog.GetFile(parent))
        ReportExport::Export(*file, query);
}

void print(const std::shared_ptr<HMReportRecord>& report, QWidget* parent)
{
    if (!report)
        return;
    const HMReportQuery query(*report);
    if (!query.hasSlices())
        throw ReportError();
    const PrinterChooser& chooser = printerChooser();
    const std::unique_ptr<QPrinter> printer = chooser ? chooser(parent) : askThePrintDialog(parent);
    if (!printer)
        return;
    QPainter painter;
    if (!painter.begin(printer.get()))
        throw platform::IOException(QStringLiteral("the printer could not be started"));
    // The sheet is laid out in points over the printable part of the page.
    const double scale = printer->resolution() / 72.0;
    painter.scale(scale, scale);
    const QRectF page = printer->pageRect(QPrinter::Point);
    {
        platform::Graphics g(painter, static_cast<int>(page.width()), static_cast<int>(page.height()),
                             [&printer] { return printer->newPage(); });
        try {
            TimeSheetPrinter().Print(query, g);
        } catch (...) {
            // Half a time sheet is no time sheet: the job is cancelled and the error goes on.
            printer->abort();
            throw;
        }
    }
    // Ending the painter finishes the job; a job the printer refused must not pass as printed.
    if (!painter.end())
        throw platform::IOException(QStringLiteral("the printer could not finish the time sheet"));
}

void setPrinterChooser(PrinterChooser chooser)
{
    printerChooser() = std::move(chooser);
}

} // namespace HMGlobals
