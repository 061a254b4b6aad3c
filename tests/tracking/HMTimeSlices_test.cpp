/*
 * Tests for time-slice records against a real file: how a running or stopped slice is stored, how
 * the elapsed seconds follow the start and stop, and how tag links and notes are written. They
 * also cover deleting a slice, the formatted fields, telling old slices from today's, listing
 * recent slices and handing a slice to an editor. The fixture installs a virtual clock set to
 * kMorning before each test, so every new slice starts at a known moment, and removes it
 * afterwards. Results are checked with raw SQL through fileRows, fileColumn and fileExecute, and
 * with EventRecorder listening to a model's add, change and delete events. Several tests install a
 * local zone so that skipped and repeated hours can be checked.
 */
#include "TrackingFixture.h"
#include "core/OVEventGlobals.h"
#include "core/OVException.h"
#include "platform/DateText.h"
#include "platform/VirtualClock.h"
#include "support/LocalZone.h"
#include "tracking/HMTag.h"
#include "tracking/HMTagsModel.h"
#include "tracking/HMTimeSliceRecord.h"
#include "tracking/HMTimeSlicesModel.h"
#include "tracking/HMTimeTagRecord.h"
#include "tracking/HMTimeTagsModel.h"
#include "tracking/SliceTimes.h"
#include "tracking/TimeSliceNotesModel.h"
#include "tracking/TimeSliceNotesRecord.h"

using trackingtest::EventRecorder;

namespace {

// Every slice made with create() starts at this moment, because the fixture's clock starts here;
// it is where the stored text "2026-03-02 09:00:00" in the expectations comes from.
const QDateTime kMorning(QDate(2026, 3, 2), QTime(9, 0));

class HMTimeSlicesTest : public trackingtest::TrackingTest {
protected:
    void SetUp() override
    {
        TrackingTest::SetUp();
        // Installed after the base setup and removed after the base teardown, so the clock owned
        // by this fixture is never left installed once the fixture is gone.
        platform::Clock::install(clock);
    }
    void TearDown() override
    {
        TrackingTest::TearDown();
        platform::Clock::install(nullptr);
    }

    // Fetches another record object for the row from the table, so a test sees what the file holds
    // rather than state kept in the object it already has. It is static because it needs no
    // fixture state; the result is null if the row is not a slice.
    static std::shared_ptr<HMTimeSliceRecord> reread(int id)
    {
        return std::dynamic_pointer_cast<HMTimeSliceRecord>(
            Models::TimeSlicesModel()->Table()->getRecord(id));
    }
    std::shared_ptr<HMTimeSliceRecord> reread(const std::shared_ptr<HMTimeSliceRecord>& slice)
    {
        return std::dynamic_pointer_cast<HMTimeSliceRecord>(
            Models::TimeSlicesModel()->Table()->getRecord(slice->id()));
    }

    // Every link row as a tag id and slice id pair, in row id order, so a test can check both how
    // many links exist and the order they were written in.
    QList<QStringList> links() const
    {
        return fileRows(QStringLiteral("select tag_id, time_slice_id from time_tags order by id"));
    }

    QStringList linkRow(const std::shared_ptr<HMTag>& tag,
                        const std::shared_ptr<HMTimeSliceRecord>& slice) const
    {
        return {QString::number(tag->id()), QString::number(slice->id())};
    }

    // Writes a notes row straight through its own record, without going through the slice, so the
    // slice's note readers must find it in the file.
    void addNotes(const std::shared_ptr<HMTimeSliceRecord>& slice, const QString& text)
    {
        auto notes = std::make_shared<TimeSliceNotesRecord>();
        notes->setTime_slice_id(slice->id());
        notes->setNotes(text);
        notes->save();
    }

    // Time moves only when a test calls advance (in milliseconds) or setWallClock.
    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>(kMorning);
};

TEST_F(HMTimeSlicesTest, ANewSliceIsStoredRunning)
{
    // The recorder listens before create(), so the add event of the new row is caught.
    EventRecorder recorder;
    OVEventGlobals::ListenTo(&recorder, Models::TimeSlicesModel().get());
    const auto slice = HMTimeSliceRecord::create();

    EXPECT_EQ(recorder.names, QStringList{OVRecordIO::kRecordAdded});
    // The stored form of a slice that has never been stopped: the text NULL, not SQL NULL.
    EXPECT_EQ(fileRows(QStringLiteral(
                  "select start_time, stop_time, typeof(stop_time), elapsed_time from time_slices")),
              (QList<QStringList>{{"2026-03-02 09:00:00", "NULL", "text", "NULL"}}));
    // A slice that was never stopped has an invalid stop and reports 0 elapsed seconds, although
    // its stored elapsed time is "NULL".
    EXPECT_FALSE(slice->stop_time().isValid());
    EXPECT_EQ(slice->elapsed_time(), 0);

    const auto read = reread(slice);
    EXPECT_EQ(read->start_time(), kMorning);
    EXPECT_FALSE(read->stop_time().isValid());
    EXPECT_EQ(read->elapsed_time(), 0);
    // Formatting the missing stop gives an empty string, both on the object that wrote the row and
    // on one read back from the file.
    EXPECT_EQ(read->formattedField(QStringLiteral("stop_time")), QString());
    EXPECT_EQ(slice->formattedField(QStringLiteral("stop_time")), QString());
}

TEST_F(HMTimeSlicesTest, StoppingKeepsTheElapsedSecondsInStep)
{
    const auto slice = HMTimeSliceRecord::create();
    // 3725.4 seconds: 1 hour, 2 minutes and 5.4 seconds.
    clock->advance(3725 * 1000 + 400);
    slice->setStop_time(clock->now());
    slice->save();

    // The fraction is dropped, giving 3725 whole seconds. The formatted form is hours:minutes, so
    // the 5 seconds do not show in "1:02".
    EXPECT_EQ(slice->elapsed_time(), 3725);
    EXPECT_EQ(slice->formattedField(QStringLiteral("elapsed_time")), QStringLiteral("1:02"));
    EXPECT_EQ(fileRows(QStringLiteral("select start_time, stop_time, elapsed_time from time_slices")),
              (QList<QStringList>{{"2026-03-02 09:00:00", "2026-03-02 10:02:05", "3725"}}));

    const auto read = reread(slice);
    EXPECT_EQ(read->elapsed_time(), 3725);
    // Moving the start of a stopped slice recounts at once: one hour earlier adds 3600, giving
    // 7325.
    read->setStart_time(kMorning.addSecs(-3600));
    EXPECT_EQ(read->elapsed_time(), 7325);
    // The start at 11:00:00 now lies after the stop at 10:02:05, which is 3475 seconds earlier.
    // The elapsed time goes negative rather than being refused, and it is stored that way.
    read->setStart_time(kMorning.addSecs(7200)); // after the stop
    EXPECT_EQ(read->elapsed_time(), -3475);
    read->save();
    EXPECT_EQ(fileColumn(QStringLiteral("select elapsed_time from time_slices")),
              QStringList{QStringLiteral("-3475")});
}

TEST_F(HMTimeSlicesTest, MovingTheStartOfARunningSliceLeavesItsElapsedTimeAlone)
{
    const auto slice = HMTimeSliceRecord::create();
    slice->setStart_time(kMorning.addSecs(-3600));
    // The raw field, read past the derived accessor, stays empty: a running slice has no stop to
    // count to.
    EXPECT_FALSE(slice->OVRecordIO::field(QStringLiteral("elapsed_time")).isValid());
    slice->save();
    EXPECT_EQ(fileRows(QStringLiteral("select start_time, elapsed_time from time_slices")),
              (QList<QStringList>{{"2026-03-02 08:00:00", "NULL"}}));

    const auto read = reread(slice);
    // The column name is matched whatever its case. The stored text "NULL" is still left as it is
    // when the start moves.
    read->setField(QStringLiteral("START_TIME"), kMorning.addSecs(-7200));
    EXPECT_EQ(read->OVRecordIO::field(QStringLiteral("elapsed_time")).toString(), QStringLiteral("NULL"));
}

// A time set to what the slice holds (its stored text, or the moment it reads as) changes
// nothing, and a save then writes nothing: rows another program wrote keep every byte, however
// their times would count.
TEST_F(HMTimeSlicesTest, ATimeSetToWhatTheSliceHoldsWritesNothing)
{
    // Local times in this test are read as Berlin's. The first row spans the repeated hour of
    // 2026-10-25: 02:30 in the first pass (UTC+2) is 00:30 UTC, and 02:10 in the second pass
    // (UTC+1) is 01:10 UTC, which makes 40 minutes, or 2400 seconds.
    const testsupport::LocalZone berlin("Europe/Berlin");
    const struct {
        const char* start;
        const char* stop;
        const char* elapsed; // as SQL
    } rows[] = {
        {"2026-10-25 02:30:00", "2026-10-25 02:10:00", "2400"}, // the first pass to the second
        {"2026-03-02 08:00:00", "9999-12-31 23:59:59", "3600"},
        {"0001-01-01 00:00:00", "2026-03-02 09:00:00", "3600"},
        {"2026-03-02 08:00:00", "2026-03-02 24:00:00", "3600"},
        {"2026-03-02 08:00:00", "2026-03-02 09:00:00", "'abc'"},
        {"2026-03-02 08:00:00", "2026-03-02 09:00:00", "'3600'"},
        {"2026-03-02 08:00:00", "NULL", "NULL"},
    };
    // quote() gives each value as an SQL literal, so the text '3600' and the integer 3600 compare
    // as different. That makes the check byte for byte and type for type.
    const QString bytes = QStringLiteral(
        "select quote(start_time) || quote(stop_time) || quote(elapsed_time) from time_slices where id = %1");
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.start) + " " + r.stop + " " + r.elapsed);
        // The row is made by the record and then overwritten by raw SQL, so it holds texts the
        // record never wrote. The elapsed value goes in unquoted, so each entry is an SQL literal
        // exactly as typed.
        const int id = HMTimeSliceRecord::create()->id();
        fileExecute(
            QStringLiteral("update time_slices set start_time = '%1', stop_time = '%2', elapsed_time = %3 "
                           "where id = %4")
                .arg(QLatin1String(r.start), QLatin1String(r.stop), QLatin1String(r.elapsed))
                .arg(id));
        const QStringList before = fileColumn(bytes.arg(id));
        // Listening starts after create(), so only writes made by the save below are recorded.
        trackingtest::EventRecorder writes;
        OVEventGlobals::ListenTo(&writes, Models::TimeSlicesModel().get());
        const auto slice = reread(id);
        // The start and stop as the slice resolves them, including which pass of a repeated hour
        // each falls in.
        const SliceTimes::Moments held = SliceTimes::moments(*slice);
        // As its text, then as the moment the slice holds, where that is the same text.
        for (const auto& [column, text, moment] :
             {std::tuple{QStringLiteral("start_time"), r.start, held.start},
              std::tuple{QStringLiteral("stop_time"), r.stop, held.stop}}) {
            // The stored text is set first. The resolved moment is then set only where the text is
            // a stored form the date code reads; texts such as "24:00:00" are set only as text.
            slice->setField(column, QString::fromLatin1(text));
            if (platform::DateText::isStoredForm(QString::fromLatin1(text)))
                slice->setField(column, moment);
        }
        // Setting a value the slice already holds must leave the row unchanged, so this save
        // writes no byte and raises no event.
        slice->save();
        OVEventGlobals::stopListening(&writes);
        EXPECT_EQ(fileColumn(bytes.arg(id)), before);
        EXPECT_TRUE(writes.names.isEmpty()) << writes.names.join(QLatin1Char(' ')).toStdString();
    }
}

// A change of one time counts the elapsed time from the moment given and the slice's other
// moment as it holds it: a stop stored in the second pass of the repeated hour is taken in the
// pass its elapsed time tells, not read again as the first.
TEST_F(HMTimeSlicesTest, AChangedTimeCountsFromTheSlicesOwnMoments)
{
    const testsupport::LocalZone berlin("Europe/Berlin");
    const int id = HMTimeSliceRecord::create()->id();
    fileExecute(QStringLiteral("update time_slices set start_time = '2026-10-25 02:30:00', stop_time = "
                               "'2026-10-25 02:10:00', elapsed_time = 2400 where id = %1")
                    .arg(id));
    const auto slice = reread(id);
    const SliceTimes::Moments held = SliceTimes::moments(*slice);
    // The start, with no other hint, is read in the first pass (UTC+2). The stop is read in the
    // second pass (UTC+1) because the stored 2400 seconds say so; read in the first pass it would
    // lie 20 minutes before the start.
    EXPECT_EQ(held.start.offsetFromUtc(), 7200);
    EXPECT_EQ(held.stop.offsetFromUtc(), 3600);
    // 02:20 in the first pass: ten minutes longer.
    slice->setStart_time(platform::DateText::resolveOne(QDate(2026, 10, 25), QTime(2, 20),
                                                        platform::DateText::Resolution::relativeToBefore()));
    slice->save();
    EXPECT_EQ(
        fileRows(QStringLiteral("select start_time, stop_time, elapsed_time from time_slices where id = %1")
                     .arg(id)),
        (QList<QStringList>{{"2026-10-25 02:20:00", "2026-10-25 02:10:00", "3000"}}));
    // The stop moved within the second pass, read back by the elapsed time just stored.
    const auto again = reread(id);
    // Five minutes after the held stop is 02:15 in the second pass, 01:15 UTC. From the start at
    // 00:20 UTC that is 55 minutes, 3300 seconds, which holds only if the re-read object took its
    // stop in the second pass from the 3000 stored above.
    again->setStop_time(held.stop.addSecs(300));
    again->save();
    EXPECT_EQ(
        fileRows(QStringLiteral("select stop_time, elapsed_time from time_slices where id = %1").arg(id)),
        (QList<QStringList>{{"2026-10-25 02:15:00", "3300"}}));
}

TEST_F(HMTimeSlicesTest, SwitchingTagsWritesOneLinkPerTag)
{
    const auto slice = HMTimeSliceRecord::create();
    const auto alpha = HMTag::create(QStringLiteral("Alpha"));
    const auto beta = HMTag::create(QStringLiteral("Beta"));
    EventRecorder recorder;
    OVEventGlobals::ListenTo(&recorder, Models::TimeTagsModel().get());

    // Switching the same tag on twice leaves one link row.
    slice->setTagStatus(alpha, true);
    slice->setTagStatus(alpha, true);
    EXPECT_EQ(links(), QList<QStringList>{linkRow(alpha, slice)});
    EXPECT_TRUE(slice->TagStatus(alpha));
    EXPECT_FALSE(slice->TagStatus(beta));

    slice->setTagStatus(beta, false); // off already: nothing is written
    slice->setTagStatus(alpha, false);
    EXPECT_TRUE(links().isEmpty());
    EXPECT_FALSE(slice->TagStatus(alpha));
    // One add, one change and one delete are recorded in all, and the links table ends empty.
    EXPECT_EQ(recorder.names, (QStringList{OVRecordIO::kRecordAdded, OVRecordIO::kRecordChanged,
                                           OVRecordIO::kRecordDeleted}));
}

TEST_F(HMTimeSlicesTest, ATagIsSwitchedOnOnlyBetweenStoredRows)
{
    const auto slice = HMTimeSliceRecord::create();
    const auto unstoredSlice =
        std::dynamic_pointer_cast<HMTimeSliceRecord>(Models::TimeSlicesModel()->Table()->getNewRecord());
    const auto tag = HMTag::create(QStringLiteral("Alpha"));
    const auto unstoredTag = std::dynamic_pointer_cast<HMTag>(Models::TagsModel()->Table()->getNewRecord());
    // Called only for its side effect, so the links model is set up before the refusals are tried
    // and before links() reads its table; no link is written in this test.
    Models::TimeTagsModel();

    // A slice or tag that has no row is refused with OVException, a null tag with
    // NilObjectException, and none of these writes a link.
    EXPECT_THROW(unstoredSlice->setTagStatus(tag, true), OVException);
    EXPECT_THROW(slice->setTagStatus(unstoredTag, true), OVException);
    EXPECT_THROW(slice->setTagStatus(nullptr, true), platform::NilObjectException);
    EXPECT_THROW(slice->CopyTagsFrom(nullptr), platform::NilObjectException);
    EXPECT_TRUE(links().isEmpty());
}

TEST_F(HMTimeSlicesTest, CopyingTagsAddsTheMissingOnes)
{
    const auto alpha = HMTag::create(QStringLiteral("Alpha"));
    const auto beta = HMTag::create(QStringLiteral("Beta"));
    const auto from = HMTimeSliceRecord::create();
    from->setTagStatus(alpha, true);
    from->setTagStatus(beta, true);
    const auto into = HMTimeSliceRecord::create();
    into->setTagStatus(beta, true);

    // The target already has Beta, so only Alpha is added. Beta is not written a second time,
    // which leaves two rows ordered by tag id.
    into->CopyTagsFrom(from);
    EXPECT_EQ(fileRows(QStringLiteral("select tag_id from time_tags where time_slice_id = %1 order by tag_id")
                           .arg(into->id())),
              (QList<QStringList>{{QString::number(alpha->id())}, {QString::number(beta->id())}}));

    const auto empty = HMTimeSliceRecord::create();
    // Copying adds and never removes: copying from a slice without tags leaves both links in
    // place.
    into->CopyTagsFrom(empty);
    EXPECT_EQ(into->TimeTags().size(), 2);
}

// A link left behind by a deleted tag names nothing: it is skipped, and the other tags still
// come over.
TEST_F(HMTimeSlicesTest, ALinkToAVanishedTagIsSkippedByTheCopy)
{
    const auto from = HMTimeSliceRecord::create();
    const auto gone = HMTag::create(QStringLiteral("Gone"));
    const auto kept = HMTag::create(QStringLiteral("Kept"));
    from->setTagStatus(gone, true);
    from->setTagStatus(kept, true);
    // Removes the tag row by raw SQL, leaving its link row pointing at nothing.
    fileExecute(QStringLiteral("delete from tags where label = 'Gone'"));
    const auto into = HMTimeSliceRecord::create();
    EXPECT_NO_THROW(into->CopyTagsFrom(from));
    EXPECT_EQ(into->TagNames(), QStringList{QStringLiteral("Kept")});
}

// A tag object outlives its row (an undo keeps it while the tag list deletes the tag): the
// slice asks the file, and switching such a tag on is refused by name and writes nothing.
TEST_F(HMTimeSlicesTest, SwitchingOnATagWhoseRowIsGoneIsRefusedByName)
{
    const auto slice = HMTimeSliceRecord::create();
    const auto meetings = HMTag::create(QStringLiteral("Meetings"));
    // A second record object for the same tag deletes the row, while this object is left unaware
    // of it.
    Models::TagsModel()->Table()->getRecord(meetings->id())->deleteRecord(); // another copy goes
    ASSERT_TRUE(meetings->exists()) << "the object still takes itself for stored";
    try {
        slice->setTagStatus(meetings, true);
        ADD_FAILURE() << "a link to a deleted tag was written";
    } catch (const OVError& refused) {
        // The refusal names the tag by its label in curly quotes.
        EXPECT_TRUE(refused.message().contains(QStringLiteral("\u201CMeetings\u201D")))
            << refused.message().toStdString();
    }
    EXPECT_TRUE(links().isEmpty());
    // Switching off refers to no tag row, so it goes through even though the row is gone.
    EXPECT_NO_THROW(slice->setTagStatus(meetings, false)) << "off names nothing";
}

TEST_F(HMTimeSlicesTest, TagsAndLabelsOfASlice)
{
    const auto slice = HMTimeSliceRecord::create();
    const auto alpha = HMTag::create(QStringLiteral("Alpha"));
    const auto beta = HMTag::create(QStringLiteral("Beta"));
    // This first call fixes the object's tag text as empty, so the links made next are not seen by
    // this object.
    EXPECT_EQ(slice->Tags(), QString()); // read once per record object: none
    slice->setTagStatus(alpha, true);
    slice->setTagStatus(beta, true);
    EXPECT_EQ(slice->Tags(), QString());

    const auto read = reread(slice);
    // A fresh object reads the labels from the file, joined by " · ".
    EXPECT_EQ(read->Tags(), QStringLiteral("Alpha \u00B7 Beta"));
    EXPECT_EQ(read->TagNames(), (QStringList{"Alpha", "Beta"}));
    QStringList active;
    for (const auto& tag : read->ActiveTags())
        active.append(tag->label());
    EXPECT_EQ(active, (QStringList{"Alpha", "Beta"}));
    EXPECT_EQ(read->TimeTags().size(), 2);
    EXPECT_EQ(read->formattedField(QStringLiteral("tags")), QStringLiteral("Alpha \u00B7 Beta"));
}

// The labels come as the links were made, not in the order of the tags' ids.
TEST_F(HMTimeSlicesTest, LabelsComeInTheOrderTheTagsWereSwitchedOn)
{
    const auto alpha = HMTag::create(QStringLiteral("Alpha"));
    const auto beta = HMTag::create(QStringLiteral("Beta"));
    const auto gamma = HMTag::create(QStringLiteral("Gamma"));
    const auto slice = HMTimeSliceRecord::create();
    for (const auto& tag : {gamma, alpha, beta})
        slice->setTagStatus(tag, true);
    // The order follows the link rows (Gamma first), not the tags' ids (Alpha first).
    EXPECT_EQ(reread(slice)->TagNames(), (QStringList{"Gamma", "Alpha", "Beta"}));
    EXPECT_EQ(reread(slice)->Tags(), QStringLiteral("Gamma \u00B7 Alpha \u00B7 Beta"));
}

TEST_F(HMTimeSlicesTest, NotesJoinTheTags)
{
    const auto plain = HMTimeSliceRecord::create();
    const auto noted = HMTimeSliceRecord::create();
    const auto tagged = HMTimeSliceRecord::create();
    tagged->setTagStatus(HMTag::create(QStringLiteral("Alpha")), true);
    addNotes(noted, QStringLiteral("Called back"));
    // An empty note counts as no note: the tagged slice shows its tags alone.
    addNotes(tagged, QString());

    EXPECT_EQ(plain->Notes(), QString());
    EXPECT_EQ(plain->TagsAndNotes(), QString());
    EXPECT_EQ(noted->Notes(), QStringLiteral("Called back"));
    // Without tags the note stands alone: nothing to separate it from.
    EXPECT_EQ(noted->TagsAndNotes(), QStringLiteral("Called back"));
    EXPECT_EQ(reread(tagged)->TagsAndNotes(), QStringLiteral("Alpha"));
    addNotes(plain, QStringLiteral("later")); // notes are read at every call
    EXPECT_EQ(plain->formattedField(QStringLiteral("tagsandnotes")), QStringLiteral("later"));
    const auto both = HMTimeSliceRecord::create();
    both->setTagStatus(HMTag::create(QStringLiteral("Beta")), true);
    addNotes(both, QStringLiteral("call"));
    // With both tags and a note, they are joined by " : ".
    EXPECT_EQ(both->TagsAndNotes(), QStringLiteral("Beta : call"));
}

TEST_F(HMTimeSlicesTest, DeletingASliceTakesItsLinksAndItsNotes)
{
    const auto slice = HMTimeSliceRecord::create();
    const auto other = HMTimeSliceRecord::create();
    for (const QString& label : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")})
        slice->setTagStatus(HMTag::create(label), true);
    const auto kept = HMTag::create(QStringLiteral("Kept"));
    other->setTagStatus(kept, true);
    addNotes(slice, QStringLiteral("goes"));
    addNotes(other, QStringLiteral("stays"));
    EventRecorder slices;
    OVEventGlobals::ListenTo(&slices, Models::TimeSlicesModel().get());

    // The slice takes its three links and its note with it. The other slice's link and note stay,
    // and the slices model raises a single delete event.
    slice->deleteRecord();
    EXPECT_EQ(links(), QList<QStringList>{linkRow(kept, other)});
    EXPECT_EQ(fileColumn(QStringLiteral("select id from time_slices")),
              QStringList{QString::number(other->id())});
    EXPECT_EQ(fileColumn(QStringLiteral("select notes from time_slice_notes")),
              QStringList{QStringLiteral("stays")});
    EXPECT_EQ(slices.names, QStringList{OVRecordIO::kRecordDeleted});
}

TEST_F(HMTimeSlicesTest, FormattedFields)
{
    const auto slice = HMTimeSliceRecord::create();
    // 90 minutes, formatted as "1:30".
    clock->advance(90 * 60 * 1000);
    slice->setStop_time(clock->now());
    EXPECT_EQ(slice->formattedField(QStringLiteral("start_date")), platform::DateText::shortDate(kMorning));
    EXPECT_EQ(slice->formattedField(QStringLiteral("start_time")), platform::DateText::shortTime(kMorning));
    EXPECT_EQ(slice->formattedField(QStringLiteral("stop_time")),
              platform::DateText::shortTime(kMorning.addSecs(90 * 60)));
    EXPECT_EQ(slice->formattedField(QStringLiteral("elapsed_time")), QStringLiteral("1:30"));
    EXPECT_EQ(slice->formattedField(QStringLiteral("id")), QString::number(slice->id()));
    // A field name the record does not know formats as an empty string rather than failing.
    EXPECT_EQ(slice->formattedField(QStringLiteral("no_such_field")), QString());

    slice->save();
    // Overwrites the start with a text that is not a stored date form.
    fileExecute(QStringLiteral("update time_slices set start_time = 'yesterday'"));
    const auto damaged = reread(slice);
    // The accessor throws on the unreadable text, while the formatted field falls back to an empty
    // string.
    EXPECT_THROW(damaged->start_time(), platform::UnsupportedFormatException);
    EXPECT_EQ(damaged->formattedField(QStringLiteral("start_time")), QString());
}

// A century of tracking has more seconds than 32 bits hold: they are stored and read whole.
TEST_F(HMTimeSlicesTest, ASliceLongerThan68YearsKeepsItsSeconds)
{
    const testsupport::LocalZone newYork("America/New_York");
    const auto slice = HMTimeSliceRecord::create();
    slice->setStart_time(QDateTime(QDate(1926, 12, 1), QTime(0, 0)));
    slice->setStop_time(QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
    slice->save();
    // 36525 days of 86400 seconds: both ends lie in standard time.
    EXPECT_EQ(fileColumn(QStringLiteral("select elapsed_time from time_slices")),
              QStringList{QStringLiteral("3155760000")});
    const auto read = reread(slice);
    EXPECT_EQ(read->elapsed_time(), Q_INT64_C(3155760000));
    // 36525 days × 24 = 876600 hours, formatted as hours:minutes.
    EXPECT_EQ(read->formattedField(QStringLiteral("elapsed_time")), QStringLiteral("876600:00"));
    // The negative of the same count is stored and read back whole as well.
    read->setElapsed_time(-Q_INT64_C(3155760000));
    read->save();
    EXPECT_EQ(reread(slice)->elapsed_time(), -Q_INT64_C(3155760000));
}

// Times stored in the hour the local clocks skip (a file written in another zone) are shown,
// not left blank.
TEST_F(HMTimeSlicesTest, StoredTimesTheClocksSkipAreShown)
{
    const testsupport::LocalZone berlin("Europe/Berlin");
    const auto slice = HMTimeSliceRecord::create();
    fileExecute(QStringLiteral("update time_slices set start_time = '2026-03-29 02:15:00', "
                               "stop_time = '2026-03-29 02:45:00', elapsed_time = 1800"));
    const auto read = reread(slice);
    // In Berlin the clocks go from 02:00 to 03:00 on this day, so the stored 02:15 reads as 03:15.
    // The stop at 02:45 reads 30 minutes later, matching the stored 1800 seconds.
    const QDateTime start(QDate(2026, 3, 29), QTime(3, 15));
    EXPECT_EQ(read->start_time(), start);
    EXPECT_EQ(read->formattedField(QStringLiteral("start_date")), platform::DateText::shortDate(start));
    EXPECT_EQ(read->formattedField(QStringLiteral("start_time")), platform::DateText::shortTime(start));
    EXPECT_EQ(read->formattedField(QStringLiteral("stop_time")),
              platform::DateText::shortTime(start.addSecs(1800)));
    EXPECT_EQ(read->formattedField(QStringLiteral("elapsed_time")), QStringLiteral("0:30"));
}

TEST_F(HMTimeSlicesTest, OldSlicesAreThoseStoppedBeforeToday)
{
    const auto model = Models::TimeSlicesModel();
    // An empty table has no old slices, and a slice that was never stopped is never old.
    EXPECT_FALSE(model->HasOldSlices());
    HMTimeSliceRecord::create(); // never stopped

    const auto stopped = HMTimeSliceRecord::create();
    // A stop at the very start of today is not old; one second before midnight yesterday is.
    stopped->setStop_time(QDateTime(kMorning.date(), QTime(0, 0)));
    stopped->save();
    EXPECT_FALSE(model->HasOldSlices());

    stopped->setStop_time(QDateTime(kMorning.date().addDays(-1), QTime(23, 59, 59)));
    stopped->save();
    EXPECT_TRUE(model->HasOldSlices());

    // With today set two days earlier, the stop now lies after the start of today, so it is not
    // old.
    clock->setWallClock(QDateTime(kMorning.date().addDays(-2), QTime(12, 0)));
    EXPECT_FALSE(model->HasOldSlices());

    // Where the clocks jump from 00:00 to 01:00, today begins at 01:00 and yesterday's slice
    // is old.
    const testsupport::LocalZone santiago("America/Santiago");
    // On this day in Santiago the clocks go from 00:00 to 01:00, so today begins at 01:00; a stop
    // at 23:00 the evening before is old.
    stopped->setStop_time(QDateTime(QDate(2025, 9, 6), QTime(23, 0)));
    stopped->save();
    clock->setWallClock(QDateTime(QDate(2025, 9, 7), QTime(10, 0)));
    EXPECT_TRUE(model->HasOldSlices());
}

// Stops are compared as the texts the file holds. A stop stored in the hour the clocks skip
// reads as a time of the day after the jump, and so is not old on that day.
TEST_F(HMTimeSlicesTest, OldSlicesAreToldByTheirStoredStopOnDaysTheClocksJump)
{
    const auto model = Models::TimeSlicesModel();
    const int id = HMTimeSliceRecord::create()->id();
    const struct {
        const char* zone;
        QDateTime now; // told in the zone
        const char* stop;
        bool old;
    } cases[] = {
        {"America/Santiago", QDateTime(QDate(2025, 9, 7), QTime(10, 0)), "2025-09-06 23:59:59", true},
        {"America/Santiago", QDateTime(QDate(2025, 9, 7), QTime(10, 0)), "2025-09-07 00:30:00", false},
        {"Africa/Cairo", QDateTime(QDate(2025, 4, 25), QTime(10, 0)), "2025-04-25 00:59:59", false},
        {"America/Nuuk", QDateTime(QDate(2025, 3, 30), QTime(10, 0)), "2025-03-29 22:59:59", true},
        {"America/Nuuk", QDateTime(QDate(2025, 3, 30), QTime(10, 0)), "2025-03-29 23:30:00", false},
        {"Europe/Berlin", QDateTime(QDate(2026, 10, 25), QTime(2, 30)), "2026-10-24 23:59:59", true},
        {"Europe/Berlin", QDateTime(QDate(2026, 10, 25), QTime(2, 30)), "2026-10-25 00:00:00", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.stop);
        const testsupport::LocalZone zone(c.zone);
        // now is rebuilt from its date and time so it is read in the zone installed just above,
        // not in the zone in force when the table was built.
        clock->setWallClock(QDateTime(c.now.date(), c.now.time()));
        fileExecute(QStringLiteral("update time_slices set stop_time = '%1' where id = %2")
                        .arg(QLatin1String(c.stop))
                        .arg(id));
        // In each case that is not old, the stop text reads as a moment on the day of now: either
        // it lies in the hour the clocks skip and moves forward into that day, or it falls at or
        // after that day's midnight.
        EXPECT_EQ(model->HasOldSlices(), c.old);
    }
}

TEST_F(HMTimeSlicesTest, RecentSlicesComeLatestFirst)
{
    const auto table = Models::TimeSlicesModel()->Table();
    EXPECT_TRUE(table->RecentTimeSlices(80).isEmpty());
    QList<int> made;
    for (int i = 0; i < 3; ++i) {
        // Prepending builds the ids newest first. The clock moves a minute between slices so their
        // starts differ.
        made.prepend(HMTimeSliceRecord::create()->id());
        clock->advance(60 * 1000);
    }
    // A limit of 0 gives nothing, and a limit below the number of rows cuts the list to that many.
    EXPECT_TRUE(table->RecentTimeSlices(0).isEmpty());
    QList<int> recent;
    for (const auto& slice : table->RecentTimeSlices(80))
        recent.append(slice->id());
    EXPECT_EQ(recent, made);
    EXPECT_EQ(table->RecentTimeSlices(2).size(), 2);
}

TEST_F(HMTimeSlicesTest, OpeningASliceHandsItToTheInstalledEditor)
{
    const auto slice = HMTimeSliceRecord::create();
    // With no editor installed, opening a slice throws NilObjectException.
    EXPECT_THROW(slice->edit(), platform::NilObjectException);
    std::shared_ptr<HMTimeSliceRecord> edited;
    HMTimeSliceRecord::setEditHandler(
        [&](const std::shared_ptr<HMTimeSliceRecord>& opened) { edited = opened; });
    slice->edit();
    // The handler is shared by all slices, so it is cleared again to keep it from reaching later
    // tests.
    HMTimeSliceRecord::setEditHandler(nullptr);
    EXPECT_EQ(edited, slice);
}

} // namespace
