#pragma once

#include "records/BusRecorder.h"

#include "tracking/HMSession.h"
#include "tracking/HMSessionHooks.h"
#include "tracking/HMTag.h"
#include "tracking/HMTagsModel.h"
#include "tracking/HMTimeSliceRecord.h"
#include "tracking/Models.h"

#include "core/OVEventGlobals.h"
#include "core/OVFileTypes.h"
#include "platform/Clock.h"
#include "platform/DBusBuses.h"
#include "platform/SQLiteDatabase.h"
#include "platform/SQLiteRecordSet.h"
#include "platform/VirtualClock.h"
#include "records/OVRecordIO.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/OVFramework.h"

#include <QDateTime>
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
    }
};

// A fresh data file in the test's home, a virtual clock at Monday 2 March 2026 09:00, no
// message bus, hooks that answer and count, and a listener that keeps the session's events.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        recordstest::useBusBeforeLog();
        clock = std::make_shared<platform::VirtualClock>(startTime());
        platform::Clock::install(clock);
        OVFileTypes::_Initialize();
        DesktopAppGlobals::framework().setName(QStringLiteral("Hourmark"));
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
    }

    virtual QDateTime startTime() const { return QDateTime(QDate(2026, 3, 2), QTime(9, 0)); }

    void startSession()
    {
        session = Models::Session();
        events = std::make_unique<recordstest::EventRecorder>();
        OVEventGlobals::ListenTo(events.get(), session.get());
        clearEvents();
    }

    void clearEvents()
    {
        events->names.clear();
        events->events.clear();
        events->sources.clear();
    }

    std::shared_ptr<HMTag> tag(const QString& label)
    {
        if (auto existing = Models::TagsModel()->Table()->Record_(label))
            return existing;
        return HMTag::create(label);
    }

    void advanceSeconds(int seconds) { clock->advance(qint64(seconds) * 1000); }
    QDateTime now() const { return platform::Clock::current().now(); }

    // Every slice in the file, by id, read through a connection of its own.
    QList<SliceRow> slices() const
    {
        if (!QFile::exists(Models::dataFilePath()))
            return {};
        platform::SQLiteDatabase reader;
        reader.setDatabaseFile(Models::dataFilePath());
        EXPECT_TRUE(reader.connect()) << reader.errorMessage().toStdString();
        QList<SliceRow> rows;
        const auto cursor =
            reader.sqlSelect(QStringLiteral("select id, start_time, stop_time, elapsed_time from time_slices order by id"));
        for (; cursor && !cursor->eof(); cursor->moveNext()) {
            SliceRow row;
            row.id = cursor->text(0).toInt();
            row.start = cursor->text(1);
            row.stop = cursor->text(2);
            row.elapsed = cursor->text(3);
            rows.append(row);
        }
        for (SliceRow& row : rows) {
            const auto labels = reader.sqlSelect(
                QStringLiteral("select tags.label from time_tags, tags where time_tags.tag_id = tags.id and "
                               "time_tags.time_slice_id = %1")
                    .arg(row.id));
            for (; labels && !labels->eof(); labels->moveNext())
                row.tags.append(labels->text(0));
            row.tags.sort();
        }
        return rows;
    }

    int linkCount() const
    {
        platform::SQLiteDatabase reader;
        reader.setDatabaseFile(Models::dataFilePath());
        EXPECT_TRUE(reader.connect());
        const auto cursor = reader.sqlSelect(QStringLiteral("select count(*) from time_tags"));
        return cursor && !cursor->eof() ? cursor->text(0).toInt() : -1;
    }

    // The named value of the event at the index, a record as its id (nil: -1).
    int recordIdAt(int index, const char* name) const
    {
        const auto record =
            OVRecordIO::fromVariant<OVRecord>(events->events.at(index).getNamedParameter(QString::fromLatin1(name)));
        return record ? record->id() : -1;
    }
    QVariant valueAt(int index, const char* name) const
    {
        return events->events.at(index).getNamedParameter(QString::fromLatin1(name));
    }

    std::shared_ptr<platform::VirtualClock> clock;
    std::shared_ptr<HMSession> session;
    std::unique_ptr<recordstest::EventRecorder> events;
    Hooks hooks;
};

} // namespace sessiontest
