#pragma once

#include "core/AppIdentity.h"
#include "core/OVEvent.h"
#include "core/OVEventGlobals.h"
#include "core/OVException.h"
#include "core/OVFileTypes.h"
#include "core/OVListenerInterface.h"
#include "core/OVLogEntry.h"
#include "core/OVLogEventHandler.h"
#include "platform/SQLiteDatabase.h"
#include "platform/SQLiteRecordSet.h"
#include "support/FileRows.h"
#include "tracking/Models.h"

#include <QFile>
#include <QList>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace trackingtest {

// Keeps the names and the events it hears, in order.
class EventRecorder final : public OVListenerInterface {
public:
    ~EventRecorder() override { OVEventGlobals::stopListening(this); }
    void handleOVEvent(const OVEvent& event, OVBroadcasterInterface* /*source*/) override
    {
        names << event.name;
        events.push_back(event);
    }
    void clear()
    {
        names.clear();
        events.clear();
    }

    QStringList names;
    std::vector<OVEvent> events;
};

// A log sink that keeps every message from the debug level up.
class LogRecorder final : public OVLogEventHandler {
public:
    LogRecorder() : OVLogEventHandler(1) {}
    bool anyContains(const QString& text) const
    {
        for (const QString& message : messages) {
            if (message.contains(text))
                return true;
        }
        return false;
    }
    QStringList messages;

protected:
    void report(const OVLogEntry& entry) override { messages << entry.message(); }
};

// The application named as it is at run time, its data file in the test's own home, and a
// registry that starts empty for every test.
class TrackingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OVEventGlobals::getBroadcastersGroup(nullptr); // the bus outlives the log at exit
        OVFileTypes::_Initialize();
        AppIdentity::ofProcess().setName(QStringLiteral("Hourmark"));
        Models::releaseAll();
        removeDataFile();
        path = Models::dataFilePath();
    }

    void TearDown() override { Models::releaseAll(); }

    static void removeDataFile()
    {
        const QString file = Models::dataFilePath();
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(file + QLatin1String(suffix));
    }

    QList<QStringList> fileRows(const QString& select) const { return testsupport::fileRows(path, select); }

    // The first column of every row.
    QStringList fileColumn(const QString& select) const
    {
        QStringList values;
        for (const QStringList& row : fileRows(select))
            values.append(row.value(0));
        return values;
    }

    // Runs one statement on the file through a connection of its own, making the file when
    // there is none yet.
    void fileExecute(const QString& sql) const
    {
        platform::SQLiteDatabase writer;
        writer.setDatabaseFile(path);
        const bool connected = QFile::exists(path) ? writer.connect() : writer.createDatabaseFile();
        ASSERT_TRUE(connected) << writer.errorMessage().toStdString();
        writer.sqlExecute(sql);
        ASSERT_FALSE(writer.error()) << writer.errorMessage().toStdString();
    }

    QString path;
};

} // namespace trackingtest
