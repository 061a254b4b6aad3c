#include "tracking/HMOwedNotes.h"

#include "core/OVLog.h"
#include "platform/RuntimeException.h"
#include "platform/SafeFile.h"
#include "platform/SafeFileAside.h"
#include "records/OVUnitOfWork.h"
#include "tracking/HMTimeSlicesModel.h"
#include "tracking/HMTimeSlicesTable.h"
#include "tracking/Models.h"
#include "tracking/TimeSliceNotesModel.h"
#include "tracking/TimeSliceNotesRecord.h"
#include "tracking/TimeSliceNotesTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <limits>
#include <optional>
#include <unistd.h>
#include <utility>

namespace {

// What a note file holds, as JSON, which a user who looks for their text can read too:
// {"slice": 12, "stored": "the notes the typing began from", "typed": "the notes typed"}.
struct Owed {
    int sliceID = 0;
    QString stored;
    QString typed;
};

const QString kSlice = QStringLiteral("slice");
const QString kStored = QStringLiteral("stored");
const QString kTyped = QStringLiteral("typed");

// Beside the tracker, by the copy that made it and a number of its own: copies that quit at once
// never write one another's.
QRegularExpression noteName(const QString& trackerName)
{
    return QRegularExpression(
        QStringLiteral("^%1\\.note-owed-\\d{1,18}-\\d{1,9}$").arg(QRegularExpression::escape(trackerName)));
}

// The note a file's bytes hold; none where they hold anything else.
std::optional<Owed> readNote(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject note = document.object();
    const QJsonValue slice = note.value(kSlice);
    const double id = slice.toDouble(-1);
    if (!slice.isDouble() || id < 1 || id > std::numeric_limits<int>::max() || id != double(int(id)) ||
        !note.value(kStored).isString() || !note.value(kTyped).isString())
        return std::nullopt;
    return Owed{int(id), note.value(kStored).toString(), note.value(kTyped).toString()};
}

// What the user is told of a note that cannot land, and why.
QString notLanded(const Owed& note, const QString& cause)
{
    return QStringLiteral("The note typed for the time slice %1 could not be saved in the data file as the "
                          "program last ended, and it is not saved now either: %2. What was typed: %3")
        .arg(QString::number(note.sliceID), cause, note.typed);
}

} // namespace

HMOwedNotes::HMOwedNotes(QString trackerPath) : myTrackerPath(std::move(trackerPath))
{
}

void HMOwedNotes::owe(int sliceID, const QString& stored, const QString& typed)
{
    const QByteArray text =
        QJsonDocument(QJsonObject{{kSlice, sliceID}, {kStored, stored}, {kTyped, typed}}).toJson();
    if (text.size() > kLargestNote) {
        tellLost(sliceID, typed, QStringLiteral("it is too long to be kept for a later launch"));
        return;
    }
    const QString prefix = myTrackerPath + QStringLiteral(".note-owed-%1-").arg(::getpid());
    int number = 1;
    while (QFileInfo(prefix + QString::number(number)).exists() ||
           QFileInfo(prefix + QString::number(number)).isSymLink())
        ++number;
    try {
        platform::SafeFile::write(prefix + QString::number(number), text);
    } catch (const platform::IOException& failure) {
        tellLost(
            sliceID, typed,
            QStringLiteral("it could not be kept for a later launch either (%1)").arg(failure.message()));
    }
}

void HMOwedNotes::tellLost(int sliceID, const QString& typed, const QString& cause)
{
    OVLog::AddLogEntry(
        QStringLiteral("The note typed for the time slice %1 could not be saved in the data file, "
                       "and %2. What was typed: %3")
            .arg(QString::number(sliceID), cause, typed),
        OVLogLevel::Warning);
}

QStringList HMOwedNotes::owedNotes() const
{
    const QFileInfo tracker(myTrackerPath);
    const QRegularExpression pattern = noteName(tracker.fileName());
    const QDir folder = tracker.dir();
    QStringList notes;
    for (const QString& name : folder.entryList({tracker.fileName() + QStringLiteral(".note-owed-*")},
                                                QDir::Files | QDir::System | QDir::Hidden, QDir::Name)) {
        if (pattern.match(name).hasMatch())
            notes << folder.filePath(name);
    }
    return notes;
}

void HMOwedNotes::land()
{
    for (const QString& path : owedNotes())
        landOne(path);
}

void HMOwedNotes::landOne(const QString& path)
{
    const platform::SafeFile::ReadBytes read = platform::SafeFile::read(path, kLargestNote);
    QString cause = read.cause;
    if (cause.isEmpty() && !read.whole)
        cause = platform::SafeFile::tooLarge(kLargestNote);
    const std::optional<Owed> note = cause.isEmpty() ? readNote(read.bytes) : std::nullopt;
    if (!note) {
        tellOnce(platform::SafeFileAside::moveAside(
            path, cause.isEmpty() ? QStringLiteral("it holds no note owed to a slice") : cause));
        return;
    }
    // Read and written as one: notes another program writes meanwhile make the write refused,
    // and the note waits for the next look, which reads them.
    OVUnitOfWork unit(Models::Database().get());
    if (!Models::TimeSlicesModel()->Table()->HasSlice(note->sliceID)) {
        unit.rollback();
        tellOnce(notLanded(*note, QStringLiteral("the slice is gone")));
        letGo(path);
        return;
    }
    std::shared_ptr<TimeSliceNotesRecord> notes =
        Models::TimeSliceNotes()->Table()->GetBySlice(note->sliceID);
    const QString now = notes ? notes->notes() : QString();
    if (now != note->typed && now != note->stored) {
        unit.rollback();
        tellOnce(notLanded(*note, QStringLiteral("its notes were changed since")));
        letGo(path);
        return;
    }
    // Landed already (the save the file refused went through after all, or another copy's look
    // was first).
    if (now == note->typed) {
        unit.rollback();
        letGo(path);
        return;
    }
    if (!notes) {
        notes = std::make_shared<TimeSliceNotesRecord>();
        notes->setTime_slice_id(note->sliceID);
    }
    notes->setNotes(note->typed);
    notes->save();
    unit.commit();
    OVLog::AddLogEntry(
        QStringLiteral("The note typed for the time slice %1, which the data file refused as the "
                       "program last ended, is saved now.")
            .arg(note->sliceID),
        OVLogLevel::Status);
    letGo(path);
}

void HMOwedNotes::letGo(const QString& path)
{
    try {
        platform::SafeFile::remove(path);
    } catch (const platform::IOException& failure) {
        tellOnce(failure.message());
    }
}

void HMOwedNotes::tellOnce(const QString& message)
{
    // A note file that stays where it is (one that cannot be removed) would be told of at every
    // look.
    if (myTold.contains(message))
        return;
    myTold.insert(message);
    OVLog::AddLogEntry(message, OVLogLevel::Warning);
}
