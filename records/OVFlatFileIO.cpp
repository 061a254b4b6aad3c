#include "records/OVFlatFileIO.h"

#include "core/OVException.h"
#include "core/OVLog.h"
#include "platform/LocalizedText.h"
#include "platform/RuntimeException.h"
#include "platform/SafeFile.h"
#include "records/OVModel.h"
#include "records/OVNewlineEncoder.h"

#include <QByteArrayList>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>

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

// The file's lines without their line ends; the line end after the last line is no line.
QByteArrayList splitLines(const QByteArray& content)
{
    if (content.isEmpty())
        return {};
    QByteArrayList lines = content.split(OVNewlineEncoder::kLineEnd);
    if (content.endsWith(OVNewlineEncoder::kLineEnd))
        lines.removeLast();
    return lines;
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
}

void OVFlatFileIO::setModel(OVModel* model)
{
    myModel = model;
    if (myModel && QFileInfo::exists(myFile))
        loadAllValues();
}

void OVFlatFileIO::loadAllValues()
{
    readFromFile();
    platform::deref(myModel, "flat file's model").setModified(false);
}

void OVFlatFileIO::keyloaded(const QString& key, const QVariant& value)
{
    platform::deref(myModel, "flat file's model")
        .setOVValue(OVNewlineEncoder::newlineDecode(key), OVNewlineEncoder::newlineDecode(valueText(value)));
}

void OVFlatFileIO::readFromFile()
{
    if (myFile.isEmpty())
        return;
    OVModel& model = platform::deref(myModel, "flat file's model");
    QFile file(myFile);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        OVLog::AddLogEntry(
            OVLog::fillintheBlanks(
                platform::localized("OVFlatFileIO.kCannotRead", "Could not read the settings file \\1: \\2"),
                {myFile, file.errorString()}),
            OVLogLevel::Warning);
        return;
    }
    const QByteArrayList lines = splitLines(file.readAll());
    file.close();

    LoadProblems problems;
    {
        OVModel::NotReadyScope reading(model, true);
        for (qsizetype i = 0; i < lines.size(); i += 2) {
            const bool hasValueLine = i + 1 < lines.size();
            if (!hasValueLine) {
                problems.add(lineProblem("OVFlatFileIO.kNoValueLine",
                                         "the key on line \\1 has no value line and was given an empty value",
                                         i + 1));
            }
            const auto key = lineText(lines[i]);
            const auto value = hasValueLine ? lineText(lines[i + 1]) : std::optional<QString>(QString());
            if (!key || !value) {
                problems.add(lineProblem("OVFlatFileIO.kNotText", "line \\1 is not text and was skipped",
                                         key ? i + 2 : i + 1));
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
        OVLog::AddLogEntry(
            OVLog::fillintheBlanks(
                platform::localized("OVFlatFileIO.kLoadProblems", "The settings file \\1 is damaged: \\2"),
                {myFile, problems.summary()}),
            OVLogLevel::Warning);
    }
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
        OVLog::process(std::current_exception(), QStringLiteral("OVFlatFileIO.save"), false);
        return false;
    }
}

void OVFlatFileIO::saveOrRaise()
{
    const std::lock_guard<std::mutex> lock(myCriticalSection);
    writeToFile();
}

void OVFlatFileIO::writeToFile()
{
    try {
        const platform::TextDictionary& data = platform::deref(myModel, "flat file's model").data();
        QByteArray content;
        for (int i = 0; i < data.count(); ++i) {
            content += OVNewlineEncoder::newlineEncode(data.key(i)).toUtf8();
            content += OVNewlineEncoder::kLineEnd;
            content += OVNewlineEncoder::newlineEncode(valueText(data.valueAt(i))).toUtf8();
            content += OVNewlineEncoder::kLineEnd;
        }
        try {
            platform::SafeFile::write(myFile, content);
        } catch (const platform::IOException& error) {
            raiseSaveError(error.message());
        }
    } catch (...) {
        OVLog::reraise(std::current_exception(), QStringLiteral("OVFlatFileIO.writeToFile"));
    }
}

void OVFlatFileIO::raiseSaveError(const QString& message) const
{
    OVException error(OVLog::fillintheBlanks(
        platform::localized("OVFlatFileIO.kTroubleSaving", "Trouble saving to file \\1 \\2"),
        {QFileInfo(myFile).fileName(), message}));
    error.setLevel(OVLogLevel::Warning);
    throw error;
}
