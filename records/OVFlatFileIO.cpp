#include "records/OVFlatFileIO.h"

#include "core/OVException.h"
#include "core/OVLog.h"
#include "platform/FolderItem.h"
#include "platform/LocalizedText.h"
#include "platform/RuntimeException.h"
#include "platform/SafeFile.h"
#include "platform/SafeFileAside.h"
#include "platform/SafeFileHandle.h"
#include "records/OVModel.h"
#include "records/OVNewlineEncoder.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <utility>

namespace {

// A settings file that was cut short or damaged still loads everything it can; what it
// cannot is listed here and reported in one log entry per file.
class LoadProblems final {
public:
    void add(const QString& problem) { m_problems.append(problem); }
    bool isEmpty() const { return m_problems.isEmpty(); }
    QString summary() const
    {
        constexpr qsizetype shown = 10;
        QStringList parts = m_problems.mid(0, shown);
        if (m_problems.size() > shown) {
            parts.append(
                OVLog::fillintheBlanks(platform::localized("OVFlatFileIO.kMoreProblems", "and \\1 more"),
                                       {QString::number(m_problems.size() - shown)}));
        }
        return parts.join(QStringLiteral("; "));
    }

private:
    QStringList m_problems;
};

QString lineProblem(const char* key, const char* english, qsizetype lineNumber)
{
    return OVLog::fillintheBlanks(platform::localized(key, english), {QString::number(lineNumber)});
}

// A problem of one line that names the bound as well.
QString boundProblem(const char* key, const char* english, qsizetype lineNumber)
{
    return OVLog::fillintheBlanks(
        platform::localized(key, english),
        {QString::number(lineNumber), QString::number(OVFlatFileIO::kMaxLineBytes)});
}

QString overlongProblem(qsizetype lineNumber)
{
    return boundProblem("OVFlatFileIO.kLineTooLong",
                        "line \\1 is longer than \\2 bytes and its entry was skipped", lineNumber);
}

// One line of the file without its line end; a line past the bound keeps none of its bytes.
struct FileLine {
    QByteArray bytes;
    bool overlong = false;
};

// Splits the file into lines as its blocks are read, holding no more of a line than the bound
// allows: a huge file costs the time to read it, not the memory. The line end after the last
// line is no line.
class LineCollector final {
public:
    void take(QByteArrayView block)
    {
        while (!block.isEmpty()) {
            const qsizetype end = block.indexOf(OVNewlineEncoder::kLineEnd);
            add(end < 0 ? block : block.first(end));
            if (end < 0)
                return;
            endLine();
            block = block.sliced(end + 1);
        }
    }

    // A file whose every line end is CR LF was edited by hand with an editor that writes
    // them; it reads as the program wrote it. A file of the program's own keeps any carriage
    // return that a value holds.
    QList<FileLine> finish()
    {
        if (m_started)
            m_lines.append(std::exchange(m_line, FileLine()));
        const bool crLf = m_lineEnds > 0 && m_crLfEnds == m_lineEnds;
        for (FileLine& line : m_lines) {
            if (crLf && line.bytes.endsWith('\r'))
                line.bytes.chop(1);
            if (line.bytes.size() > OVFlatFileIO::kMaxLineBytes) {
                line.overlong = true;
                line.bytes.clear();
            }
        }
        return std::move(m_lines);
    }

private:
    void add(QByteArrayView part)
    {
        m_started = true;
        if (part.isEmpty())
            return;
        m_endsInReturn = part.back() == '\r';
        // One byte more than the bound, for the carriage return a hand-edited file adds.
        if (m_line.overlong || m_line.bytes.size() + part.size() > OVFlatFileIO::kMaxLineBytes + 1) {
            m_line.overlong = true;
            m_line.bytes.clear();
        } else {
            m_line.bytes += part;
        }
    }
    void endLine()
    {
        ++m_lineEnds;
        m_crLfEnds += m_endsInReturn;
        m_lines.append(std::exchange(m_line, FileLine()));
        m_started = false;
        m_endsInReturn = false;
    }

    QList<FileLine> m_lines;
    FileLine m_line;
    bool m_started = false;
    bool m_endsInReturn = false;
    qsizetype m_lineEnds = 0;
    qsizetype m_crLfEnds = 0;
};

// The number of the entry's first line past the bound (from 1), or 0.
qsizetype overlongLine(const QList<FileLine>& lines, qsizetype keyIndex)
{
    for (qsizetype i = keyIndex; i < std::min(keyIndex + 2, lines.size()); ++i) {
        if (lines[i].overlong)
            return i + 1;
    }
    return 0;
}

// The file's lines, at most kMaxFileBytes of them; an error leaves its cause in `error`. Of a
// file cut at the bound, the line the cut runs through is dropped, and so is a key whose value
// line lies beyond it.
QList<FileLine> readLines(const QString& path, QString& error, bool& cut)
{
    const platform::SafeFile::ReadBytes read = platform::SafeFile::read(path, OVFlatFileIO::kMaxFileBytes);
    error = read.cause;
    cut = !read.whole;
    QByteArrayView bytes(read.bytes);
    if (cut)
        bytes = bytes.first(bytes.lastIndexOf(OVNewlineEncoder::kLineEnd) + 1);
    LineCollector lines;
    lines.take(bytes);
    QList<FileLine> result = lines.finish();
    if (cut && result.size() % 2 != 0)
        result.removeLast();
    return result;
}

// Strict UTF-8: bytes that are no text are not guessed at.
std::optional<QString> lineText(const QByteArray& line)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(line);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool isDamagedEncoding(const QString& text)
{
    return OVNewlineEncoder::isNewlineEncoded(text) && OVNewlineEncoder::newlineDecode(text) == text;
}

QString valueText(const QVariant& value)
{
    return value.toString();
}

// The line a text takes in the file: its newline encoding where it needs one, as UTF-8.
QByteArray fileLine(const QString& text)
{
    return OVNewlineEncoder::newlineEncode(text).toUtf8();
}

// Whether the line that a save writes for the text is one the reader takes whole.
bool fitsALine(const QString& text)
{
    return fileLine(text).size() <= OVFlatFileIO::kMaxLineBytes;
}

// What a save writes: the key line and the value line of every entry that reads back whole.
struct FileContent {
    QByteArray bytes;
    // The keys whose entries were left out, a line of theirs being past the bound.
    QStringList refused;
};

FileContent fileContent(const platform::TextDictionary& data)
{
    FileContent content;
    QByteArrayList lines;
    for (int i = 0; i < data.count(); ++i) {
        QByteArray key = fileLine(data.key(i));
        QByteArray value = fileLine(valueText(data.valueAt(i)));
        if (key.size() > OVFlatFileIO::kMaxLineBytes || value.size() > OVFlatFileIO::kMaxLineBytes) {
            content.refused.append(data.key(i));
            continue;
        }
        lines << std::move(key) << std::move(value);
    }
    // Lines that all end in a carriage return read as a file edited with CR LF line ends, which
    // loses them; written with CR LF ends, every line keeps its own.
    const bool allEndInReturn =
        !lines.isEmpty() &&
        std::all_of(lines.cbegin(), lines.cend(), [](const auto& line) { return line.endsWith('\r'); });
    const QByteArray lineEnd =
        allEndInReturn ? QByteArray("\r\n") : QByteArray(1, OVNewlineEncoder::kLineEnd);
    for (const QByteArray& line : std::as_const(lines)) {
        content.bytes += line;
        content.bytes += lineEnd;
    }
    return content;
}

} // namespace

OVFlatFileIO::OVFlatFileIO(const QString& file)
{
    setFile(file);
}

OVFlatFileIO::~OVFlatFileIO() = default;

void OVFlatFileIO::setFile(const QString& file)
{
    if (file.isEmpty())
        throw platform::NilObjectException(QStringLiteral("nil file"));
    // Linux has no hidden-extension attribute to set.
    myFile = file;
    myKeptFromSaving = false;
}

void OVFlatFileIO::setModel(OVModel* model)
{
    myModel = model;
    // Anything at the path counts, a link that leads nowhere too: it is kept aside on reading.
    if (myModel && platform::FolderItem(myFile).exists())
        loadAllValues();
}

void OVFlatFileIO::loadAllValues()
{
    readFromFile();
    platform::deref(myModel, "flat file's model").setModified(false);
}

void OVFlatFileIO::keyloaded(const QString& key, const QVariant& value)
{
    const QString decoded = OVNewlineEncoder::newlineDecode(key);
    platform::deref(myModel, "flat file's model")
        .setOVValue(decoded, OVNewlineEncoder::newlineDecode(valueText(value)));
    myReadKeys.setValue(decoded, true);
}

void OVFlatFileIO::readFromFile()
{
    if (myFile.isEmpty())
        return;
    OVModel& model = platform::deref(myModel, "flat file's model");
    myKeptFromSaving = false;
    myReadKeys.clear();
    if (!platform::FolderItem(myFile).exists())
        return;
    QList<FileLine> lines;
    bool cut = false;
    QString unreadable = platform::SafeFileHandle::notAFileCause(myFile);
    if (unreadable.isEmpty())
        lines = readLines(myFile, unreadable, cut);
    if (!unreadable.isEmpty()) {
        keepAside(OVLog::fillintheBlanks(platform::localized("OVFlatFileIO.kCannotRead",
                                                             "Could not read the settings file \\1: \\2."),
                                         {myFile, unreadable}),
                  false);
        return;
    }
    LoadProblems problems;
    // The program never writes an empty file (a store without entries has none), so one is what
    // is left of a file emptied by a crash, a full disk or a hand: its settings are lost as surely
    // as those of a file of junk, and it is told and kept aside as that one is.
    if (lines.isEmpty() && !cut)
        problems.add(platform::localized("OVFlatFileIO.kEmpty", "it is empty"));
    if (cut) {
        problems.add(OVLog::fillintheBlanks(
            platform::localized("OVFlatFileIO.kCut", "\\1, and only the entries within them were read"),
            {platform::SafeFile::tooLarge(kMaxFileBytes)}));
    }
    {
        OVModel::NotReadyScope reading(model, true);
        for (qsizetype i = 0; i < lines.size(); i += 2) {
            const bool hasValueLine = i + 1 < lines.size();
            if (!hasValueLine) {
                problems.add(lineProblem("OVFlatFileIO.kNoValueLine",
                                         "the key on line \\1 has no value line and was given an empty value",
                                         i + 1));
            }
            if (const qsizetype overlong = overlongLine(lines, i)) {
                problems.add(overlongProblem(overlong));
                continue;
            }
            const auto key = lineText(lines[i].bytes);
            const auto value =
                hasValueLine ? lineText(lines[i + 1].bytes) : std::optional<QString>(QString());
            if (!key || !value) {
                problems.add(lineProblem("OVFlatFileIO.kNotText", "line \\1 is not text and was skipped",
                                         key ? i + 2 : i + 1));
                continue;
            }
            // A damaged encoding is written again encoded, and so longer than it was read.
            const bool keyFits = fitsALine(OVNewlineEncoder::newlineDecode(*key));
            if (!keyFits || !fitsALine(OVNewlineEncoder::newlineDecode(*value))) {
                problems.add(
                    boundProblem("OVFlatFileIO.kTooLongWhenWritten",
                                 "line \\1 would be longer than \\2 bytes when written again and its "
                                 "entry was skipped",
                                 keyFits ? i + 2 : i + 1));
                continue;
            }
            if (isDamagedEncoding(*key) || isDamagedEncoding(*value)) {
                problems.add(
                    lineProblem("OVFlatFileIO.kDamagedEncoding",
                                "line \\1 holds a damaged line-end encoding and was kept as it stands",
                                isDamagedEncoding(*key) ? i + 1 : i + 2));
            }
            keyloaded(*key, *value);
        }
    }
    if (!problems.isEmpty()) {
        keepAside(OVLog::fillintheBlanks(platform::localized("OVFlatFileIO.kLoadProblems",
                                                             "The settings file \\1 is damaged: \\2."),
                                         {myFile, problems.summary()}),
                  true);
    }
}

// A save would replace what could not be read with what could, so the file is kept out of
// the way under a name that says what happened and when, and what could be read is written at
// once to a new file of its name: waiting for the next change would lose it to a run that
// changes nothing. A file that cannot be kept aside, or whose new file cannot be written, is
// left as it was and never written over: saves fail until it reads again.
void OVFlatFileIO::keepAside(const QString& problem, bool wasRead)
{
    platform::SafeFileAside keeping(myFile);
    const QString aside = keeping.asidePath();
    QString outcome;
    const auto notKept = [this](const QString& cause) {
        myKeptFromSaving = true;
        return OVLog::fillintheBlanks(
            platform::localized("OVFlatFileIO.kNotKeptAside",
                                "It could not be kept aside (\\1), so it is not overwritten and changes to "
                                "these settings are not saved."),
            {cause});
    };
    if (!keeping.keep(wasRead)) {
        outcome = notKept(keeping.error());
    } else {
        try {
            const std::lock_guard<std::mutex> lock(myCriticalSection);
            outcome =
                writeModel()
                    ? OVLog::fillintheBlanks(
                          platform::localized(
                              "OVFlatFileIO.kKeptAside",
                              "It was kept as \\1, and what could be read from it was written to a new one."),
                          {aside})
                    : keeping.outcome();
        } catch (const platform::IOException& error) {
            if (keeping.putBack()) {
                outcome = notKept(error.message());
            } else {
                outcome = OVLog::fillintheBlanks(
                    platform::localized(
                        "OVFlatFileIO.kKeptNotWritten",
                        "It was kept as \\1, but what could be read from it could not be written "
                        "to a new one (\\2); it is written at the next change."),
                    {aside, error.message()});
            }
        }
    }
    OVLog::AddLogEntry(problem + QLatin1Char(' ') + outcome, OVLogLevel::Warning);
}

bool OVFlatFileIO::save()
{
    try {
        saveOrRaise();
        return true;
    } catch (...) {
        // The cache now holds what the file lacks; the mark keeps that visible until a later
        // save writes the whole cache.
        if (myModel)
            myModel->setModified(true);
        if (isNewFailure(std::current_exception()))
            OVLog::process(std::current_exception(), QStringLiteral("OVFlatFileIO.save"), false);
        return false;
    }
}

// Every change and the quit save the file again: while the same cause keeps failing them, the
// user has heard of it once, and hears again only of another cause, or after a save landed.
bool OVFlatFileIO::isNewFailure(const std::exception_ptr& failure)
{
    const QString cause = OVException::messageOf(failure);
    const std::lock_guard<std::mutex> lock(myCriticalSection);
    return std::exchange(myToldFailure, cause) != std::optional(cause);
}

void OVFlatFileIO::saveOrRaise()
{
    const std::lock_guard<std::mutex> lock(myCriticalSection);
    writeToFile();
}

void OVFlatFileIO::writeToFile()
{
    try {
        if (myKeptFromSaving)
            raiseSaveError(platform::localized("OVFlatFileIO.kUnreadableKept",
                                               "(it could not be read and is kept as it is)"));
        try {
            writeModel();
        } catch (const platform::IOException& error) {
            raiseSaveError(error.message());
        }
        myToldFailure.reset();
    } catch (...) {
        OVLog::reraise(std::current_exception(), QStringLiteral("OVFlatFileIO.writeToFile"));
    }
}

bool OVFlatFileIO::writeModel()
{
    const FileContent content = fileContent(platform::deref(myModel, "flat file's model").data());
    // An empty file reads as a damaged one: a store without entries is no file at all, which
    // reads back as the same empty store.
    if (content.bytes.isEmpty())
        platform::SafeFile::remove(myFile);
    else
        platform::SafeFile::write(myFile, content.bytes);
    // Told once for each key, not at every save while the model holds the value.
    for (const QString& key : content.refused) {
        if (!myRefusedKeys.contains(key)) {
            OVLog::AddLogEntry(
                OVLog::fillintheBlanks(platform::localized("OVFlatFileIO.kEntryRefused",
                                                           "The setting \\1 was not saved in \\2: "
                                                           "its line would be longer than \\3 bytes."),
                                       {key, myFile, QString::number(kMaxLineBytes)}),
                OVLogLevel::Warning);
        }
    }
    myRefusedKeys = content.refused;
    return !content.bytes.isEmpty();
}

void OVFlatFileIO::raiseSaveError(const QString& message) const
{
    OVException error(OVLog::fillintheBlanks(
        platform::localized("OVFlatFileIO.kTroubleSaving", "Trouble saving to file \\1 \\2"),
        {QFileInfo(myFile).fileName(), message}));
    error.setLevel(OVLogLevel::Warning);
    throw error;
}
