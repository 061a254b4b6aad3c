#include "reports/ReportExport.h"

#include "core/OVException.h"
#include "core/OVLog.h"
#include "platform/DateText.h"
#include "platform/FolderItem.h"
#include "platform/LocalizedText.h"
#include "platform/RuntimeException.h"
#include "platform/SafeFile.h"
#include "reports/ReportError.h"
#include "tracking/HMElapsedTime.h"
#include "tracking/HMTimeSliceRecord.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>

namespace ReportExport {

namespace {

// Whether the field holds a character that tabSeparated replaces: most fields hold none, and
// looking costs far less than running the pattern over every field of every line.
bool holdsBreak(const QString& field)
{
    return std::any_of(field.cbegin(), field.cend(), [](QChar c) {
        return c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
               c == QChar::ParagraphSeparator;
    });
}

// One line of the export. The file has no quoting, so a tab or a line break typed in a note
// or a label would start another column or row: each becomes a blank. So does every other
// control character: a NUL ends the text for many readers, and an escape sequence would take
// over the terminal that shows the file.
QString tabSeparated(QStringList fields)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|[\\p{Cc}\u2028\u2029]"));
    for (QString& field : fields) {
        if (holdsBreak(field))
            field.replace(breaks, QStringLiteral(" "));
    }
    return fields.join(QLatin1Char('\t'));
}

// "\1", "\2"... of a message filled in one pass with values that go in as they are: a path may
// hold "|" (which the log's filler takes for a list) or a "\2" of its own.
QString filledWhole(const QString& message, const QStringList& values)
{
    static const QRegularExpression blank(QStringLiteral("\\\\([1-9])"));
    QString result;
    qsizetype done = 0;
    for (auto blanks = blank.globalMatch(message); blanks.hasNext();) {
        const QRegularExpressionMatch found = blanks.next();
        const qsizetype index = found.captured(1).toInt() - 1;
        result += message.mid(done, found.capturedStart() - done);
        result += index < values.size() ? values[index] : found.captured();
        done = found.capturedEnd();
    }
    return result + message.mid(done);
}

// A slice's line and what it counts.
struct Line {
    QString text;
    SliceTimes::Count counted;
};

// Reads the slice's stored times once, for its count and for its line.
Line exportLine(HMTimeSliceRecord& slice)
{
    const SliceTimes::Times times = SliceTimes::read(slice);
    const SliceTimes::Count& counted = times.counted;
    const QDateTime& start = times.start.when;
    const QDateTime& stop = times.stop.when;
    const bool counts = counted.fault == SliceTimes::Fault::None;
    // A slice without both times (the running one) has no line to give. One whose stored times
    // cannot be read has its line, with what cannot be read and its time left empty, as the
    // list and the sheet show it.
    if (counts && (!start.isValid() || !stop.isValid()))
        throw platform::NilObjectException(QStringLiteral("the time slice has no stop time"));
    const auto date = [](const QDateTime& when, QString (*form)(const QDateTime&)) {
        return when.isValid() ? form(when) : QString();
    };
    const double elapsed = static_cast<double>(counted.seconds);
    QString description = slice.Tags();
    description.replace(QStringLiteral(" \u00B7 "), QStringLiteral(", "));
    return {
        tabSeparated({date(start, &platform::DateText::shortDate), date(start, &platform::DateText::longTime),
                      date(stop, &platform::DateText::longTime),
                      counts ? HMElapsedTime::ElapsedTimeAsString(elapsed) : QString(),
                      counts ? HMElapsedTime::DecimalText(HMElapsedTime::ElapsedTimeInDecimalHours(elapsed))
                             : QString(),
                      description, slice.Notes()}),
        counted};
}

} // namespace

QByteArray exportText(const HMReportQuery& query)
{
    QString text = kExportHeader() + QLatin1Char('\n');
    // The total is that of the lines written, as each slice reads when it is written.
    SliceTimes::Total total;
    SliceTimes::Tally uncounted;
    bool any = false;
    query.forEachSlice([&text, &total, &uncounted, &any](HMTimeSliceRecord& slice) {
        any = true;
        try {
            const Line line = exportLine(slice);
            text += line.text;
            text += QLatin1Char('\n');
            total.add(line.counted.seconds);
            uncounted.add(line.counted.fault);
        } catch (const std::exception& error) {
            OVLog::AddDebugEntry(QStringLiteral("A time slice was left out of the export: ") +
                                 QString::fromUtf8(error.what()));
        }
    });
    if (!any)
        throw ReportError();
    text +=
        tabSeparated({kTotal(), QString(), QString(), HMElapsedTime::ElapsedTimeAsString(total.seconds()),
                      HMElapsedTime::DecimalText(HMElapsedTime::ElapsedTimeInDecimalHours(total.seconds()))});
    SliceTimes::tell(query.name(), uncounted);
    return text.toUtf8();
}

void Export(const platform::FolderItem& file, const HMReportQuery& query)
{
    const QByteArray content = exportText(query);
    try {
        platform::SafeFile::write(file.path(), content);
    } catch (const platform::IOException& error) {
        // The name goes in whole: a "|" in it must not split it into several values. The
        // sentence names the file; the user also needs to know where it was meant to go and
        // what the system answered.
        OVAssertion failure;
        failure.addNamedParameter(QStringLiteral("reason"), error.message());
        failure.test(false,
                     filledWhole(kErrorCantOpenFile(), {file.name()}) + QLatin1Char('\n') +
                         filledWhole(kErrorCantOpenFileCause(),
                                     {QDir::toNativeSeparators(file.path()), error.message()}),
                     OVLogLevel::Error, true);
    }
}

QString kErrorCantOpenFile()
{
    return platform::localized("HMReportRecord.kErrorCantOpenFile",
                               "There was a problem writing to the file \\1.");
}

QString kErrorCantOpenFileCause()
{
    return platform::localized("HMReportRecord.kErrorCantOpenFileCause", "\\1: \\2");
}

QString kExportHeader()
{
    return platform::localized("HMReportRecord.kExportHeader",
                               "Date\tStart\tStop\tTotal\tTotal Decimal\tDescription\tNotes");
}

QString kTotal()
{
    return platform::localized("HMReportRecord.kTotal", "Total:");
}

} // namespace ReportExport
