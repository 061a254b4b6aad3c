#include "reports/HMGlobals.h"

#include "platform/Dialogs.h"
#include "platform/Graphics.h"
#include "platform/RuntimeException.h"
#include "reports/ExportDialog.h"
#include "reports/HMReportRecord.h"
#include "reports/ReportError.h"
#include "shell/App.h"
#include "shell/OVAppVersion.h"
#include "shell/OVPageSetup.h"

#include <QLocale>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <cmath>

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

QString ElapsedTimeAsString(double seconds)
{
    // A stop before the start gives a negative time; it shows as its size with a minus.
    const double size = std::trunc(std::fabs(seconds));
    const QString sign = seconds <= -60 ? QStringLiteral("-") : QString();
    // A damaged file can hold more seconds than a 64-bit number: such a size has no exact
    // minutes left to show, and converting it to an integer would be undefined.
    if (!(size < 0x1p62))
        return sign + QString::number(size / 3600, 'f', 0) + QStringLiteral(":00");
    const qint64 whole = static_cast<qint64>(size);
    return sign + QString::number(whole / 3600) + QLatin1Char(':') +
           QStringLiteral("%1").arg(whole / 60 % 60, 2, 10, QLatin1Char('0'));
}

double ElapsedSeconds(const QString& stored)
{
    const QStringView text(stored);
    const bool negative = text.startsWith(QLatin1Char('-'));
    const bool hasSign = negative || text.startsWith(QLatin1Char('+'));
    const double size = std::trunc(OVAppVersion::leadingNumber(text.mid(hasSign ? 1 : 0).toString()));
    return negative ? -size : size;
}

double ElapsedTimeInDecimalHours(double seconds)
{
    return seconds / 3600;
}

QString DecimalText(double value)
{
    QString text = QString::number(value, 'f', 3);
    // Trailing zeros go, but one decimal always stays: "25.000" is "25.0".
    while (text.endsWith(QLatin1Char('0')) && text.at(text.size() - 2) != QLatin1Char('.'))
        text.chop(1);
    if (text == QLatin1String("-0.0"))
        text = QStringLiteral("0.0");
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

void exportReport(const std::shared_ptr<HMReportRecord>& report, QWidget* parent)
{
    if (!report)
        return;
    // One selection serves the check and the file: the slices themselves are read when written.
    const HMReportRecord::Selection selection = report->select();
    if (selection.ids.isEmpty())
        throw ReportError();
    ExportDialog dialog;
    dialog.setSuggestedFileName(ExportDialog::fileNameFor(report->name()));
    if (const auto file = dialog.GetFile(parent))
        report->Export(*file, selection);
}

void print(const std::shared_ptr<HMReportRecord>& report, QWidget* parent)
{
    if (!report)
        return;
    const HMReportRecord::Selection selection = report->select();
    if (selection.ids.isEmpty())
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
            report->print(g, selection);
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
