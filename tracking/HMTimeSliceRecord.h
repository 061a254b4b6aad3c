#pragma once

#include "records/OVRecordIO.h"
#include "tracking/SliceTimes.h"
#include "tracking/hmTagStatusManager.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class HMTag;
class HMTimeTagRecord;

// A time slice: one span of tracked time, a row of "time_slices", whose tags are its links in
// "time_tags" and whose notes are its row in "time_slice_notes".
//
// The slice holds its start and its stop as the instants they name (moments), from the moment
// each is known until it is written: a row read from the file takes its pair once (the instants
// the session knows for a slice it tracked or holds, else the pair its stored elapsed time
// tells, else the first pass of a wall time the clocks show twice), and a time given as an
// instant is held as that instant. Its wall text is made only to write the row. Giving a time
// keeps elapsed_time in step whenever both times are known: the stop's instant less the start's,
// in whole seconds. Giving the instant a slice holds already changes nothing, whatever form its
// row stores it in; the other pass of the same wall time is a change. A running slice (no stop)
// keeps elapsed_time nil. Nothing is saved until save, which writes a stored slice only when
// something was set since it was read or saved.
//
// Besides its columns a slice answers three computed fields: "tags" (the labels of its tags
// joined by " · ", read once per record object), "notes" (its notes, read at every call unless
// kept) and "tagsandnotes" (the tags, then " : " and the notes when there are both; either
// alone otherwise).
class HMTimeSliceRecord final : public OVRecordIO, public hmTagStatusManager {
public:
    explicit HMTimeSliceRecord(std::shared_ptr<OVTable> table);
    // A stored slice whose row was read already (see OVRecord).
    HMTimeSliceRecord(std::shared_ptr<OVTable> table, platform::TextDictionary row);

    // A new slice stored at once: start at the whole second given (now when none), stop and
    // elapsed time the text NULL ("RecordAdded" from the time-slices model). The session starts
    // every slice this way.
    static std::shared_ptr<HMTimeSliceRecord> create(const QDateTime& start = QDateTime());

    // The instant the start names; raises UnsupportedFormatException for a stored text that is no
    // date.
    QDateTime start_time();
    // The start as the row holds it, before any reading: the text a moment is read from.
    QVariant storedStart();
    // Holds the start at that instant, its wall text to be written.
    void setStart_time(const QDateTime& when);
    // The instant the stop names; nil for none (a running slice).
    QDateTime stop_time();
    void setStop_time(const QDateTime& when);
    // The instants the start and the stop name, each invalid for none and for a stored text that
    // is no date. Read from the row once (see above), then held over saves and over reloads
    // that find the row still showing them.
    SliceTimes::Moments moments();
    // The session's instants for this slice's row, for the ends the row shows as those
    // instants: another pass of the same wall text than the row alone would tell. Writes nothing.
    void holdMoments(const SliceTimes::Moments& known);
    // 0 while the slice has never been stopped.
    qint64 elapsed_time();
    void setElapsed_time(qint64 seconds);

    QString Notes();
    // Notes read together with the slice by a selection of many slices (nil: it has no notes
    // row): "notes" answers them for the life of the record object instead of asking the file
    // once per slice.
    void keepNotes(const QVariant& notes) { myKeptNotes = notes; }
    QString Tags();
    QString TagsAndNotes();

    void setField(const QString& name, const QVariant& value) override;
    QVariant field(const QString& name) override;
    void save() override;
    // The display text of a field: "start_date" and "start_time" as short date and time,
    // "stop_time" as short time, "elapsed_time" as hours:minutes, any other field as text.
    // Never raises: a time that cannot be read (SliceTimes), the stop and the elapsed time of a
    // slice not stopped yet and the elapsed time of a slice that counts nothing give the empty
    // text.
    QString formattedField(const QString& name);
    // The same with the slice's times read already, for a caller that shows several fields.
    QString formattedField(const QString& name, const SliceTimes::Times& times);

    // The slice's own links. Switching a tag on saves its link (one link per tag, however
    // often); switching it off deletes the link, and a tag that is off already writes
    // nothing. Nothing here commits.
    void setTagStatus(const std::shared_ptr<HMTag>& tag, bool on) override;
    bool TagStatus(const std::shared_ptr<HMTag>& tag) override;

    // Every link of the slice.
    QList<std::shared_ptr<HMTimeTagRecord>> TimeTags();
    // The tags linked to the slice; a link whose tag is gone gives nothing.
    QList<std::shared_ptr<HMTag>> ActiveTags();
    // The labels of the tags linked to the slice.
    QStringList TagNames();
    // Switches on here every tag linked to the other slice; a link to a tag whose row is gone
    // is skipped.
    void CopyTagsFrom(const std::shared_ptr<HMTimeSliceRecord>& other);
    // What a slice that ran unsplit across the changes of day given (in order) tracked on the
    // whole days between the first and the last: for each, a stopped slice from its first
    // moment to the second before the next day's, linked to the tags of the slice given.
    // Answers them in order; nothing with fewer than two changes.
    static QList<std::shared_ptr<HMTimeSliceRecord>>
    storeWholeDays(const std::shared_ptr<HMTimeSliceRecord>& tagsOf, const QList<QDateTime>& dayChanges);
    // The ids of the linked tags, in the order they were switched on.
    QList<int> TagIDs();
    // Links exactly these tags, in this order; nothing is written when the slice has them so.
    void setTagIDs(const QList<int>& tagIDs);

    // Neither a tag nor a note: nothing the user gave the slice but its times. Only such a
    // slice is ever dropped as empty; a note of empty text is no note.
    bool isEmpty();
    // Has no effect; nothing calls it.
    void AllTagsOff() {}

    // Deletes the slice's links, its notes rows and its row, in one transaction.
    void deleteRecord() override;

    // The labels last read for "tags"; kept for the life of the record object.
    QStringList TimeTagLabels;

    // Opening a slice from a list of slices (OVRecord::edit) hands it to this handler: the
    // session installs the entry into old-slice editing. Without one, edit raises
    // NilObjectException.
    using EditHandler = std::function<void(const std::shared_ptr<HMTimeSliceRecord>&)>;
    static void setEditHandler(EditHandler handler);

    static QString kStopExistingSlice();
    static QString kStopExistingSliceExplanation();

    // Local date-time to whole seconds, as the data file stores it.
    static QDateTime wholeSeconds(const QDateTime& when);

    // What the session knows of the slice whose row holds these times: the instants it tracked or
    // holds, for a row that still holds the times it wrote; nothing where the row alone tells.
    using KnownMoments = std::function<std::optional<SliceTimes::Moments>(
        int id, const QVariant& start, const QVariant& stop, const QVariant& elapsed)>;
    static void setKnownMoments(KnownMoments known);

    void reload() override;
    void setId(int key) override;

protected:
    void setDefaultValues() override;
    void editMe() override;

    // The stored link of the tag to this slice, or null.
    std::shared_ptr<HMTimeTagRecord> TimeTagRecord_(const std::shared_ptr<HMTag>& tag);
    // The stored link, or a new unsaved one of the tag to this slice.
    std::shared_ptr<HMTimeTagRecord> TimeTagRecord(const std::shared_ptr<HMTag>& tag);

private:
    // The instant held for the time of that name, its wall text written for the row, and the
    // elapsed time worked out again; nothing when it is held already.
    void setMoment(bool start, const QDateTime& when);
    // A stored text given for a time: read once, at the offset of the instant it replaces.
    void setStoredText(bool start, const QVariant& text);
    // The elapsed time as the instants held tell it, where both are known.
    void keepElapsedInStep();
    // The instants the row names, read once (see above).
    SliceTimes::Moments readMoments();
    // The instants the session knows for a row holding these times.
    std::optional<SliceTimes::Moments> knownFor(const QVariant& start, const QVariant& stop,
                                                const QVariant& elapsed);
    // The instants the row names now, where it was read again: those held before for each time
    // whose stored text still names them.
    SliceTimes::Moments readAgain(const SliceTimes::Moments& before);
    // Raises for a stored time that is no date.
    void refuseUnreadable(const QString& name);
    std::shared_ptr<HMTimeTagRecord> storedLink(int tagID);
    // The ids of the stored tags the slice is linked to.
    QList<int> storedTagIDs();
    // Links the tags, the slice stored.
    void linkTags(const QList<int>& tagIDs);
    // The stored link of the tag, or a new unsaved one.
    std::shared_ptr<HMTimeTagRecord> link(int tagID);

    bool myNoTags = false;
    std::optional<QVariant> myKeptNotes;
    std::optional<SliceTimes::Moments> myMoments;
};
