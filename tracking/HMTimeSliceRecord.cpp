#include "tracking/HMTimeSliceRecord.h"

#include "core/OVException.h"
#include "core/OVLog.h"
#include "platform/DateText.h"
#include "platform/LocalizedText.h"
#include "platform/RuntimeException.h"
#include "records/OVDatabase.h"
#include "records/OVRecordSet.h"
#include "records/OVUnitOfWork.h"
#include "tracking/HMElapsedTime.h"
#include "tracking/HMTag.h"
#include "tracking/HMTagsModel.h"
#include "tracking/HMTimeSlicesModel.h"
#include "tracking/HMTimeTagRecord.h"
#include "tracking/HMTimeTagsModel.h"
#include "tracking/Models.h"
#include "tracking/SliceTimes.h"
#include "tracking/TimeSliceNotesModel.h"
#include "tracking/TimeSliceNotesRecord.h"

namespace {

const QString kStart = QStringLiteral("start_time");
const QString kStop = QStringLiteral("stop_time");
const QString kElapsed = QStringLiteral("elapsed_time");
const QString kTagsSeparator = QStringLiteral(" \u00B7 ");

bool is(const QString& name, const QString& wanted)
{
    // Most names asked for are none of the computed ones: their length tells at once.
    return name.size() == wanted.size() && name.compare(wanted, Qt::CaseInsensitive) == 0;
}

// A held or given time as the file would hold it: the text NULL for none.
QString storedTextOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return platform::DateText::sqlDateTime(value.toDateTime());
    const QString text = value.isNull() ? QString() : value.toString();
    return text.isEmpty() || text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0
               ? QStringLiteral("NULL")
               : text;
}

// Whole seconds between the two instants, as the stored texts of both differ. A span of more
// than 68 years has more seconds than 32 bits hold.
qint64 secondsBetween(const QDateTime& start, const QDateTime& stop)
{
    return stop.toSecsSinceEpoch() - start.toSecsSinceEpoch();
}

bool sameInstant(const QDateTime& one, const QDateTime& other)
{
    return one.isValid() == other.isValid() &&
           (!one.isValid() || one.toSecsSinceEpoch() == other.toSecsSinceEpoch());
}

HMTimeSliceRecord::KnownMoments& knownMoments()
{
    static HMTimeSliceRecord::KnownMoments known;
    return known;
}

// An id as a quoted literal: the statement cache then serves one statement for every id,
// instead of preparing (and soon evicting) one per slice. The columns compare as integers.
QString idLiteral(const std::shared_ptr<OVTable>& table, int id)
{
    return HMTableQueries::quoted(platform::deref(table->db.get(), "database"), id);
}

HMTimeSliceRecord::EditHandler& editHandler()
{
    static HMTimeSliceRecord::EditHandler handler;
    return handler;
}

} // namespace

HMTimeSliceRecord::HMTimeSliceRecord(std::shared_ptr<OVTable> table) : OVRecordIO(std::move(table))
{
}

HMTimeSliceRecord::HMTimeSliceRecord(std::shared_ptr<OVTable> table, platform::TextDictionary row)
    : OVRecordIO(std::move(table), std::move(row))
{
}

std::shared_ptr<HMTimeSliceRecord> HMTimeSliceRecord::create(const QDateTime& start)
{
    auto slice = std::make_shared<HMTimeSliceRecord>(Models::TimeSlicesModel()->Table());
    if (start.isValid())
        slice->setStart_time(wholeSeconds(start));
    slice->save();
    return slice;
}

QDateTime HMTimeSliceRecord::wholeSeconds(const QDateTime& when)
{
    return when.isValid() ? platform::DateText::heldMoment(when.toMSecsSinceEpoch() - when.time().msec())
                          : QDateTime();
}

void HMTimeSliceRecord::setDefaultValues()
{
    setField(kStart, wholeSeconds(platform::DateText::now()));
}

// ---- times ----

void HMTimeSliceRecord::setKnownMoments(KnownMoments known)
{
    knownMoments() = std::move(known);
}

void HMTimeSliceRecord::refuseUnreadable(const QString& name)
{
    const QVariant held = OVRecordIO::field(name);
    if (SliceTimes::readDate(held).unreadable)
        throw platform::UnsupportedFormatException(
            QStringLiteral("\"%1\" is not an SQL date-time.").arg(held.toString()));
}

QDateTime HMTimeSliceRecord::start_time()
{
    refuseUnreadable(kStart);
    return moments().start;
}

QVariant HMTimeSliceRecord::storedStart()
{
    return OVRecordIO::field(kStart);
}

void HMTimeSliceRecord::setStart_time(const QDateTime& when)
{
    setMoment(true, when);
}

QDateTime HMTimeSliceRecord::stop_time()
{
    refuseUnreadable(kStop);
    return moments().stop;
}

void HMTimeSliceRecord::setStop_time(const QDateTime& when)
{
    setMoment(false, when);
}

qint64 HMTimeSliceRecord::elapsed_time()
{
    return OVRecordIO::field(kElapsed).toLongLong();
}

void HMTimeSliceRecord::setElapsed_time(qint64 seconds)
{
    setField(kElapsed, seconds);
}

SliceTimes::Moments HMTimeSliceRecord::moments()
{
    if (!myMoments)
        myMoments = readMoments();
    return *myMoments;
}

SliceTimes::Moments HMTimeSliceRecord::readMoments()
{
    const QVariant start = OVRecordIO::field(kStart);
    const QVariant stop = OVRecordIO::field(kStop);
    const QVariant elapsed = OVRecordIO::field(kElapsed);
    if (const auto known = knownFor(start, stop, elapsed))
        return *known;
    return SliceTimes::moments(start, stop, elapsed);
}

std::optional<SliceTimes::Moments> HMTimeSliceRecord::knownFor(const QVariant& start, const QVariant& stop,
                                                               const QVariant& elapsed)
{
    if (!knownMoments() || !exists())
        return std::nullopt;
    return knownMoments()(id(), start, stop, elapsed);
}

void HMTimeSliceRecord::holdMoments(const SliceTimes::Moments& known)
{
    SliceTimes::Moments held = moments();
    if (known.start.isValid() && SliceTimes::names(OVRecordIO::field(kStart), known.start))
        held.start = known.start;
    if (known.stop.isValid() && SliceTimes::names(OVRecordIO::field(kStop), known.stop))
        held.stop = known.stop;
    myMoments = held;
}

void HMTimeSliceRecord::setMoment(bool start, const QDateTime& when)
{
    SliceTimes::Moments held = moments();
    QDateTime& end = start ? held.start : held.stop;
    const QString& name = start ? kStart : kStop;
    // The instant held already, in whatever form the row stores it, changes nothing: a slice
    // opened and saved as it was keeps its row as it was, elapsed time and all.
    if (sameInstant(end, when) && !SliceTimes::readDate(OVRecordIO::field(name)).unreadable)
        return;
    end = when;
    myMoments = held;
    OVRecordIO::setField(name, when.isValid() ? QVariant(platform::DateText::sqlDateTime(when)) : QVariant());
    keepElapsedInStep();
}

void HMTimeSliceRecord::setStoredText(bool start, const QVariant& text)
{
    const QString& name = start ? kStart : kStop;
    // The text held already changes nothing: it names the instant held for it.
    if (storedTextOf(OVRecordIO::field(name)) == storedTextOf(text))
        return;
    SliceTimes::Moments held = moments();
    QDateTime& end = start ? held.start : held.stop;
    // Read once, on the clock of the time it replaces; a running slice began by now.
    const QDateTime notAfter = !start                ? QDateTime()
                               : held.stop.isValid() ? held.stop
                                                     : platform::DateText::now();
    const QList<QDateTime> read =
        SliceTimes::readAs(text, platform::DateText::Resolution::relativeTo(end, notAfter));
    end = read.isEmpty() ? QDateTime() : read.constFirst();
    myMoments = held;
    OVRecordIO::setField(name, text);
    keepElapsedInStep();
}

void HMTimeSliceRecord::keepElapsedInStep()
{
    // A time that cannot be read gives no length: the slice keeps the one it has and counts
    // nothing until both times can be read (see SliceTimes).
    const SliceTimes::Moments& held = *myMoments;
    if (held.start.isValid() && held.stop.isValid())
        OVRecordIO::setField(kElapsed, secondsBetween(held.start, held.stop));
}

void HMTimeSliceRecord::setField(const QString& name, const QVariant& value)
{
    const bool start = is(name, kStart);
    if (!start && !is(name, kStop)) {
        OVRecordIO::setField(name, value);
        return;
    }
    if (value.typeId() == QMetaType::QDateTime)
        setMoment(start, value.toDateTime());
    else
        setStoredText(start, value);
}

void HMTimeSliceRecord::reload()
{
    const std::optional<SliceTimes::Moments> before = myMoments;
    myMoments.reset();
    OVRecordIO::reload();
    if (before)
        myMoments = readAgain(*before);
}

void HMTimeSliceRecord::setId(int key)
{
    // Another row's instants are its own.
    if (key != id())
        myMoments.reset();
    OVRecordIO::setId(key);
}

SliceTimes::Moments HMTimeSliceRecord::readAgain(const SliceTimes::Moments& before)
{
    const QVariant start = OVRecordIO::field(kStart);
    const QVariant stop = OVRecordIO::field(kStop);
    const QVariant elapsed = OVRecordIO::field(kElapsed);
    // A time whose text still names the instant held keeps it; the row's length then tells the
    // other, as it tells a row read afresh.
    const bool keepsStart = before.start.isValid() && SliceTimes::names(start, before.start);
    const bool keepsStop = before.stop.isValid() && SliceTimes::names(stop, before.stop);
    if (keepsStart || keepsStop) {
        for (const SliceTimes::Moments& reading : SliceTimes::readings(start, stop, elapsed)) {
            if ((!keepsStart || sameInstant(reading.start, before.start)) &&
                (!keepsStop || sameInstant(reading.stop, before.stop)))
                return reading;
        }
    }
    // A start put back (a Cancel) is the instant the session held for it.
    if (const auto known = knownFor(start, stop, elapsed))
        return *known;
    SliceTimes::Moments read = SliceTimes::moments(start, stop, elapsed);
    // A start changed elsewhere while the slice runs is read on the clock of the one it
    // replaces, never after now: what runs began by then.
    const SliceTimes::Date stopRead = SliceTimes::readDate(stop);
    const bool running = !stopRead.when.isValid() && !stopRead.unreadable;
    if (!keepsStart && running && before.start.isValid()) {
        const QList<QDateTime> again = SliceTimes::readAs(
            start, platform::DateText::Resolution::relativeTo(before.start, platform::DateText::now()));
        if (!again.isEmpty())
            read.start = again.constFirst();
    }
    return read;
}

void HMTimeSliceRecord::save()
{
    // A stored slice given nothing new is not written again: its row may hold what another
    // copy or the user wrote since this one was read.
    if (exists() && (!changedFields || changedFields->isEmpty()))
        return;
    OVRecordIO::save();
}

// ---- computed fields ----

QVariant HMTimeSliceRecord::field(const QString& name)
{
    if (is(name, QStringLiteral("tags"))) {
        if (!myNoTags && TimeTagLabels.isEmpty()) {
            TimeTagLabels = TagNames();
            myNoTags = TimeTagLabels.isEmpty();
        }
        return TimeTagLabels.join(kTagsSeparator);
    }
    if (is(name, QStringLiteral("notes"))) {
        if (myKeptNotes)
            return *myKeptNotes;
        const auto notes = Models::TimeSliceNotes()->Table()->GetBySlice(id());
        return notes ? QVariant(notes->notes()) : QVariant();
    }
    if (is(name, QStringLiteral("tagsandnotes"))) {
        // A slice without tags shows its note alone, not after a separator that follows nothing.
        const QString notes = Notes();
        const QString tags = Tags();
        if (notes.isEmpty() || tags.isEmpty())
            return notes.isEmpty() ? tags : notes;
        return tags + QStringLiteral(" : ") + notes;
    }
    return OVRecordIO::field(name);
}

QString HMTimeSliceRecord::Notes()
{
    return field(QStringLiteral("notes")).toString();
}

QString HMTimeSliceRecord::Tags()
{
    return field(QStringLiteral("tags")).toString();
}

QString HMTimeSliceRecord::TagsAndNotes()
{
    return field(QStringLiteral("tagsandnotes")).toString();
}

QString HMTimeSliceRecord::formattedField(const QString& name)
{
    const bool times =
        is(name, QStringLiteral("start_date")) || is(name, kStart) || is(name, kStop) || is(name, kElapsed);
    return formattedField(name, times ? SliceTimes::read(*this) : SliceTimes::Times());
}

QString HMTimeSliceRecord::formattedField(const QString& name, const SliceTimes::Times& times)
{
    try {
        // What cannot be read shows empty, and so does the time of a slice that counts nothing,
        // as a slice that has not been stopped has no stop, and no time, to show.
        if (is(name, kElapsed)) {
            return times.counted.fault == SliceTimes::Fault::None && !times.counted.running
                       ? HMElapsedTime::ElapsedTimeAsString(static_cast<double>(times.counted.seconds))
                       : QString();
        }
        const bool startDate = is(name, QStringLiteral("start_date"));
        if (startDate || is(name, kStart) || is(name, kStop)) {
            const QDateTime when = is(name, kStop) ? times.stop.when : times.start.when;
            if (!when.isValid())
                return {};
            return startDate ? platform::DateText::shortDate(when) : platform::DateText::shortTime(when);
        }
        return field(name).toString();
    } catch (const std::exception& error) {
        // A list or a time sheet shows an empty cell rather than stop; the cause is logged.
        OVLog::AddLogEntry(QStringLiteral("The field %1 of a time slice could not be shown: %2")
                               .arg(name, QString::fromUtf8(error.what())),
                           OVLogLevel::Warning);
        return {};
    }
}

// ---- links ----

std::shared_ptr<HMTimeTagRecord> HMTimeSliceRecord::TimeTagRecord_(const std::shared_ptr<HMTag>& tag)
{
    return storedLink(platform::deref(tag.get(), "tag").id());
}

std::shared_ptr<HMTimeTagRecord> HMTimeSliceRecord::storedLink(int tagID)
{
    const auto links = Models::TimeTagsModel()->Table();
    return HMTableQueries::firstRecord<HMTimeTagRecord>(
        links->query(QStringLiteral("select * from %1 where tag_id = %2 AND time_slice_id = %3")
                         .arg(links->tableName(), idLiteral(links, tagID), idLiteral(links, id()))));
}

std::shared_ptr<HMTimeTagRecord> HMTimeSliceRecord::TimeTagRecord(const std::shared_ptr<HMTag>& tag)
{
    return link(platform::deref(tag.get(), "tag").id());
}

std::shared_ptr<HMTimeTagRecord> HMTimeSliceRecord::link(int tagID)
{
    if (auto stored = storedLink(tagID))
        return stored;
    auto link = std::dynamic_pointer_cast<HMTimeTagRecord>(Models::TimeTagsModel()->Table()->getNewRecord());
    platform::deref(link.get(), "time tag").setTag_id(tagID);
    link->setTime_slice_id(id());
    return link;
}

bool HMTimeSliceRecord::TagStatus(const std::shared_ptr<HMTag>& tag)
{
    return TimeTagRecord_(tag) != nullptr;
}

void HMTimeSliceRecord::setTagStatus(const std::shared_ptr<HMTag>& tag, bool on)
{
    if (!on) {
        if (const auto link = TimeTagRecord_(tag))
            link->deleteRecord();
        return;
    }
    // A link to a slice or a tag that has no row would name nothing: id -1. The tag is asked
    // of the file, not of the object: an undo or a redo may hold a tag deleted since.
    if (!exists())
        throw OVException(QStringLiteral("a tag cannot be switched on in a time slice that is not stored"));
    platform::deref(tag.get(), "tag").refuseIfDeleted();
    TimeTagRecord(tag)->save();
}

QList<std::shared_ptr<HMTimeTagRecord>> HMTimeSliceRecord::TimeTags()
{
    const auto links = Models::TimeTagsModel()->Table();
    return HMTableQueries::records<HMTimeTagRecord>(
        links->query(QStringLiteral("select * from %1 where time_slice_id = %2")
                         .arg(links->tableName(), idLiteral(links, id()))));
}

QList<std::shared_ptr<HMTag>> HMTimeSliceRecord::ActiveTags()
{
    const auto tags = Models::TagsModel()->Table();
    return HMTableQueries::records<HMTag>(
        tags->query(QStringLiteral("select tags.* from time_tags, tags where time_tags.time_slice_id = %1"
                                   " AND time_tags.tag_id = tags.id")
                        .arg(idLiteral(tags, id()))));
}

QStringList HMTimeSliceRecord::TagNames()
{
    QStringList labels;
    const auto links = Models::TimeTagsModel()->Table();
    // In the order the tags were switched on; the slice's index would give the tags' id order.
    const std::shared_ptr<OVRecordSet> rows = links->query(
        QStringLiteral("select tags.label as label from time_tags, tags where time_tags.time_slice_id = %1"
                       " AND time_tags.tag_id = tags.id order by time_tags.id")
            .arg(idLiteral(links, id())));
    if (!rows)
        return labels;
    for (; !rows->eof(); rows->moveNext())
        labels.append(rows->field(QStringLiteral("label")).toString());
    return labels;
}

void HMTimeSliceRecord::CopyTagsFrom(const std::shared_ptr<HMTimeSliceRecord>& other)
{
    linkTags(platform::deref(other.get(), "time slice").storedTagIDs());
}

QList<int> HMTimeSliceRecord::storedTagIDs()
{
    // Only links to stored tags: a link left behind by a deleted tag names nothing to switch
    // on, and must not stop the others from coming over (at midnight that would end
    // tracking). The ids are enough; a tag record would be read only to give its id back.
    const auto links = Models::TimeTagsModel()->Table();
    const std::shared_ptr<OVRecordSet> rows = links->query(
        QStringLiteral(
            "select time_tags.tag_id as tag_id from time_tags, tags where time_tags.time_slice_id = %1"
            " AND time_tags.tag_id = tags.id")
            .arg(idLiteral(links, id())));
    if (!rows)
        platform::deref(links->db.get(), "database").raiseOnEngineError();
    QList<int> tagIDs;
    for (; rows && !rows->eof(); rows->moveNext())
        tagIDs.append(rows->field(QStringLiteral("tag_id")).toInt());
    return tagIDs;
}

void HMTimeSliceRecord::linkTags(const QList<int>& tagIDs)
{
    if (!tagIDs.isEmpty() && !exists())
        throw OVException(QStringLiteral("a tag cannot be switched on in a time slice that is not stored"));
    for (const int tagID : tagIDs)
        link(tagID)->save();
}

QList<std::shared_ptr<HMTimeSliceRecord>>
HMTimeSliceRecord::storeWholeDays(const std::shared_ptr<HMTimeSliceRecord>& tagsOf,
                                  const QList<QDateTime>& dayChanges)
{
    QList<std::shared_ptr<HMTimeSliceRecord>> stored;
    if (dayChanges.size() < 2)
        return stored;
    // Read once: after a long sleep or a clock set far on there may be years of days.
    const QList<int> tagIDs = platform::deref(tagsOf.get(), "time slice").storedTagIDs();
    for (qsizetype i = 0; i + 1 < dayChanges.size(); ++i) {
        auto day = std::make_shared<HMTimeSliceRecord>(Models::TimeSlicesModel()->Table());
        day->setStart_time(dayChanges[i]);
        // The next day's first moment and the second before it follow each other whatever the
        // clocks do.
        day->setStop_time(platform::DateText::addSeconds(dayChanges[i + 1], -1));
        day->save();
        day->linkTags(tagIDs);
        stored.append(day);
    }
    return stored;
}

QList<int> HMTimeSliceRecord::TagIDs()
{
    const auto links = Models::TimeTagsModel()->Table();
    const std::shared_ptr<OVRecordSet> rows =
        links->query(QStringLiteral("select tag_id from %1 where time_slice_id = %2 order by id")
                         .arg(links->tableName(), idLiteral(links, id())));
    if (!rows)
        platform::deref(links->db.get(), "database").raiseOnEngineError();
    QList<int> tagIDs;
    for (; rows && !rows->eof(); rows->moveNext())
        tagIDs.append(rows->field(QStringLiteral("tag_id")).toInt());
    return tagIDs;
}

void HMTimeSliceRecord::setTagIDs(const QList<int>& tagIDs)
{
    if (TagIDs() == tagIDs)
        return;
    // Made again from the first, so that the tags show in the order given.
    for (const auto& stored : TimeTags())
        stored->deleteRecord();
    if (!tagIDs.isEmpty() && !exists())
        throw OVException(QStringLiteral("a tag cannot be switched on in a time slice that is not stored"));
    for (const int tagID : tagIDs)
        link(tagID)->save();
}

bool HMTimeSliceRecord::isEmpty()
{
    if (!TagIDs().isEmpty())
        return false;
    const auto notes = Models::TimeSliceNotes()->Table()->GetBySlice(id());
    return !notes || notes->notes().isEmpty();
}

void HMTimeSliceRecord::deleteRecord()
{
    // A slice without a row has no links; id -1 would name the links of no slice.
    if (!exists())
        return;
    // The links, the notes and the row go together or not at all: a note or a link left behind
    // would point at nothing.
    const auto database = Models::Database();
    OVUnitOfWork unit(&platform::deref(database.get(), "database"));
    for (const auto& link : TimeTags())
        link->deleteRecord();
    const auto notesTable = Models::TimeSliceNotes()->Table();
    while (const auto notes = notesTable->GetBySlice(id()))
        notes->deleteRecord();
    OVRecordIO::deleteRecord();
    unit.commit();
}

// ---- old-slice editing ----

void HMTimeSliceRecord::setEditHandler(EditHandler handler)
{
    editHandler() = std::move(handler);
}

void HMTimeSliceRecord::editMe()
{
    const EditHandler& handler = editHandler();
    if (!handler)
        throw platform::NilObjectException(QStringLiteral("HMTimeSliceRecord edit handler not installed"));
    handler(std::static_pointer_cast<HMTimeSliceRecord>(shared_from_this()));
}

QString HMTimeSliceRecord::kStopExistingSlice()
{
    return platform::localized("HMTimeSliceRecord.kStopExistingSlice",
                               "There is an active slice being tracked right now.");
}

QString HMTimeSliceRecord::kStopExistingSliceExplanation()
{
    return platform::localized(
        "HMTimeSliceRecord.kStopExistingSliceExplanation",
        "Is it OK to turn off all tags and stop tracking time for them before editing the "
        "selected time slice?");
}
