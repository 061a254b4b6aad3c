#pragma once

#include "TrackingFixture.h"
#include "core/OVEventGlobals.h"
#include "platform/Clock.h"
#include "platform/DBusBuses.h"
#include "platform/VirtualClock.h"
#include "records/OVRecordIO.h"
#include "tracking/HMAliveMark.h"
#include "tracking/HMSession.h"
#include "tracking/HMSessionHooks.h"
#include "tracking/HMTag.h"
#include "tracking/HMTagsModel.h"
#include "tracking/HMTagsTable.h"
#include "tracking/HMTimeSliceRecord.h"
#include "tracking/HMTimeSlicesModel.h"
#include "tracking/Models.h"
#include "tracking/TimeSliceNotesModel.h"
#include "tracking/TimeSliceNotesRecord.h"
#include "tracking/TimeSliceNotesTable.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace sessiontest {

// One row of time_slices as the file holds it: texts, "NULL" for the text NULL.
struct SliceRow {
    int id = -1;
    QString start;
    QString stop;
    QString elapsed;
    QStringList tags; // labels, sorted
};

// A copy's own alive mark beside the tracker, which its session sets and fills as a launch wires
// it: marked while a slice runs, holding the starts of what runs.
inline std::shared_ptr<HMAliveMark> markOfACopyLaunchedNow(const QString& tracker)
{
    auto made = std::make_shared<HMAliveMark>(tracker);
    HMSessionHooks::installAliveMark([made] { (*made)(); });
    HMSessionHooks::installRunningStarts(
        [made](const HMSessionHooks::RunningStarts& starts, qint64 dropsIfEmpty) {
            made->holdStarts(starts, dropsIfEmpty);
        });
    return made;
}

inline QString sqlTime(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// What the session asks of the later parts of the program, answered and counted here.
struct Hooks {
    QHash<QString, QVariant> settings;
    QString answer = QStringLiteral("OK");
    QList<HMSessionHooks::Question> questions;
    int mainWindowShown = 0;
    int broughtToFront = 0;

    void install()
    {
        HMSessionHooks::installAsker([this](const HMSessionHooks::Question& question) {
            questions.append(question);
            return answer;
        });
        HMSessionHooks::installShowMainWindow([this] { ++mainWindowShown; });
        HMSessionHooks::installBringToFront([this] { ++broughtToFront; });
        HMSessionHooks::installSettings([this](const QString& key) { return settings.value(key); });
    }
    static void uninstall()
    {
        HMSessionHooks::installAsker(nullptr);
        HMSessionHooks::installShowMainWindow(nullptr);
        HMSessionHooks::installBringToFront(nullptr);
        HMSessionHooks::installSettings(nullptr);
        HMSessionHooks::installAliveMark(nullptr);
        HMSessionHooks::installRunningStarts(nullptr);
    }
};

// A fresh data file in the test's home, a virtual clock at Monday 2 March 2026 09:00, no
// message bus, hooks that answer and count, and a listener that keeps the session's events.
class SessionTest : public trackingtest::TrackingTest {
protected:
    void SetUp() override
    {
        trackingtest::TrackingTest::SetUp();
        clock = std::make_shared<platform::VirtualClock>(startTime());
        platform::Clock::install(clock);
        platform::DBusBuses::useAddresses(QString(), QString());
        hooks.install();
        hooks.settings.insert(QStringLiteral("StopTagsOnSleep"), true);
        hooks.settings.insert(QStringLiteral("interruptOnScreenSaver"), true);
        startSession();
    }

    void TearDown() override
    {
        events.reset();
        session.reset();
        Models::releaseAll();
        Hooks::uninstall();
        platform::DBusBuses::useEnvironment();
        platform::Clock::install(nullptr);
        trackingtest::TrackingTest::TearDown();
    }

    virtual QDateTime startTime() const { return QDateTime(QDate(2026, 3, 2), QTime(9, 0)); }

    void startSession()
    {
        session = Models::Session();
        events = std::make_unique<trackingtest::EventRecorder>();
        OVEventGlobals::ListenTo(events.get(), session.get());
        clearEvents();
    }

    void clearEvents() { events->clear(); }

    // The run's session goes with its models and nothing marks or notes for it any more, as when
    // its process ends; what it left in the file and beside the tracker stays.
    void endTheRun()
    {
        events.reset();
        session.reset();
        Models::releaseAll();
        HMSessionHooks::installAliveMark(nullptr);
        HMSessionHooks::installRunningStarts(nullptr);
    }

    // The tag of that label, made when the file has none. The one labelled as the tag of
    // interruptions is theirs, as the next opening of the file would mark it (a new user's file
    // holds it marked from the start).
    std::shared_ptr<HMTag> tag(const QString& label)
    {
        const auto tags = Models::TagsModel()->Table();
        if (auto existing = tags->Record_(label))
            return existing;
        auto made = HMTag::create(label);
        if (label == HMTagsTable::kInterruptionTagLabel())
            tags->markInterruptionTag();
        return made;
    }

    void advanceSeconds(int seconds) { clock->advance(qint64(seconds) * 1000); }
    QDateTime now() const { return platform::Clock::current().now(); }

    // Every slice in the file, by id, with the labels of its tags.
    QList<SliceRow> slices() const
    {
        if (!QFile::exists(path))
            return {};
        QList<SliceRow> rows;
        for (const QStringList& row : fileRows(QStringLiteral(
                 "select id, start_time, stop_time, elapsed_time from time_slices order by id"))) {
            SliceRow slice{row[0].toInt(), row[1], row[2], row[3], {}};
            slice.tags =
                fileColumn(QStringLiteral("select tags.label from time_tags, tags where time_tags.tag_id = "
                                          "tags.id and time_tags.time_slice_id = %1")
                               .arg(slice.id));
            slice.tags.sort();
            rows.append(slice);
        }
        return rows;
    }

    // The row of one slice; an empty row (id -1) when there is none.
    SliceRow row(int id) const
    {
        for (const SliceRow& each : slices()) {
            if (each.id == id)
                return each;
        }
        return {};
    }

    // A stored slice as a list of slices makes it: a record object of its own, loaded by id.
    static std::shared_ptr<HMTimeSliceRecord> storedSlice(int id)
    {
        return std::dynamic_pointer_cast<HMTimeSliceRecord>(
            Models::TimeSlicesModel()->Table()->getRecord(id));
    }

    // The slice's notes, as the notes pane stores them: in its row, made at the first.
    static void writeNotes(int sliceID, const QString& text)
    {
        auto notes = Models::TimeSliceNotes()->Table()->GetBySlice(sliceID);
        if (!notes) {
            notes = std::make_shared<TimeSliceNotesRecord>();
            notes->setTime_slice_id(sliceID);
        }
        notes->setNotes(text);
        notes->save();
    }
    // The notes rows of the slice, as the file holds them.
    QStringList notesOf(int sliceID) const
    {
        return fileColumn(
            QStringLiteral("select notes from time_slice_notes where time_slice_id = %1").arg(sliceID));
    }

    int linkCount() const
    {
        return fileColumn(QStringLiteral("select count(*) from time_tags")).value(0).toInt();
    }

    // The named value of the event at the index, a record as its id (nil: -1).
    int recordIdAt(int index, const char* name) const
    {
        const auto record = OVRecordIO::fromVariant<OVRecord>(
            events->events.at(index).getNamedParameter(QString::fromLatin1(name)));
        return record ? record->id() : -1;
    }
    QVariant valueAt(int index, const char* name) const
    {
        return events->events.at(index).getNamedParameter(QString::fromLatin1(name));
    }

    std::shared_ptr<platform::VirtualClock> clock;
    std::shared_ptr<HMSession> session;
    std::unique_ptr<trackingtest::EventRecorder> events;
    Hooks hooks;
};

// A session launched as a copy of the program is: its alive mark beside the tracker in the
// test's home.
class LaunchedCopyTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        tracker =
            QDir(QString::fromLocal8Bit(qgetenv("HOURMARK_HOME"))).filePath(QStringLiteral("tracker.lock"));
        mark = markOfACopyLaunchedNow(tracker);
    }

    QString tracker;
    std::shared_ptr<HMAliveMark> mark;
};

} // namespace sessiontest
