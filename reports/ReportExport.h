#pragma once

#include "platform/FolderItem.h"
#include "reports/HMReportQuery.h"

#include <QByteArray>
#include <QString>

// The tab-separated export of a report's selection, a file a spreadsheet opens: the header
// line, one line per slice in the selection's order, and the total line.
namespace ReportExport {

// Writes the export of the query's slices to the file, whole or not at all. Raises ReportError
// when nothing matches, and an OVAssertion of level 4 naming the file, its path and the
// system's reason when it cannot be written (an old file stays as it was).
void Export(const platform::FolderItem& file, const HMReportQuery& query);
// The bytes Export writes: UTF-8, "\n" after every line but the total line, which adds up the
// lines written: a slice that gives no line (the running one) counts nothing. A slice whose
// stored times cannot be read has its line with those fields and its time empty, and the user
// is told.
QByteArray exportText(const HMReportQuery& query);

// The texts are looked up under the report record's keys, as translations know them.
QString kErrorCantOpenFile();
// The line under kErrorCantOpenFile: the file's full path and the system's reason.
QString kErrorCantOpenFileCause();
QString kExportHeader();
QString kTotal();

} // namespace ReportExport
