#pragma once

#include "platform/DateText.h"
#include "platform/VirtualClock.h"
#include "reports/HMReportRecord.h"
#include "reports/HMReportTagRecord.h"
#include "reports/HMReportsModel.h"
#include "support/LocalZone.h"
#include "tracking/HMTag.h"
#include "tracking/HMTimeSliceRecord.h"
#include "tracking/HMTimeSlicesModel.h"
#include "tracking/TimeSliceNotesRecord.h"
#include "tracking/TrackingFixture.h"

#include <QLocale>
#include <QStringList>
#include <optional>

namespace reportstest {

// A data file of its own, the clock standing at a chosen moment, US English dates and a
// time zone with daylight saving, so every date text and every day boundary is known.
class ReportsTest : public trackingtest::TrackingTest {
protected:
    void SetUp() override
    {
        zone.emplace("America/New_York");
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        TrackingTest::SetUp();
        // Made only now, so that its dates are those of the time zone above.
        clock = std::make_shared<platform::VirtualClock>(at(2026, 12, 13, 10));
        platform::Clock::install(clock);
    }
    void TearDown() override
    {
        TrackingTest::TearDown();
        platform::Clock::install(nullptr);
        QLocale::setDefault(QLocale::system());
        zone.reset();
    }

    static QDateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
    {
        return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
    }

    std::shared_ptr<HMTag> tag(const QString& label) { return HMTag::create(label); }

    // A stored slice; a nil stop leaves it running. Tags are switched on in the order given.
    std::shared_ptr<HMTimeSliceRecord> slice(const QDateTime& start, const QDateTime& stop,
                                             const QList<std::shared_ptr<HMTag>>& tags = {},
                                             const QString& notes = {})
    {
        auto made =
            std::dynamic_pointer_cast<HMTimeSliceRecord>(Models::TimeSlicesModel()->Table()->getNewRecord());
        made->setStart_time(start);
        if (stop.isValid())
            made->setStop_time(stop);
        made->save();
        for (const auto& each : tags)
            made->setTagStatus(each, true);
        if (!notes.isEmpty()) {
            auto record = std::make_shared<TimeSliceNotesRecord>();
            record->setTime_slice_id(made->id());
            record->setNotes(notes);
            record->save();
        }
        return made;
    }

    // A saved report of the preset requiring the tags, in the order given.
    std::shared_ptr<HMReportRecord> report(int preset, const QList<std::shared_ptr<HMTag>>& required = {},
                                           const QString& name = QStringLiteral("Report"))
    {
        auto made = std::make_shared<HMReportRecord>();
        made->setName(name);
        made->setDateSelection(preset);
        made->save();
        for (const auto& each : required)
            require(made, each->id());
        return made;
    }

    static void require(const std::shared_ptr<HMReportRecord>& report, int tagID)
    {
        auto link = std::make_shared<HMReportTagRecord>();
        link->setReport_id(report->id());
        link->setTag_id(tagID);
        link->save();
    }

    static QList<int> idsOf(const QList<std::shared_ptr<HMTimeSliceRecord>>& slices)
    {
        QList<int> ids;
        for (const auto& each : slices)
            ids << each->id();
        return ids;
    }

    static QString sqlText(const QDateTime& date)
    {
        return date.isValid() ? platform::DateText::sqlDateTime(date) : QStringLiteral("nil");
    }

    void setNow(const QDateTime& when) { clock->setWallClock(when); }

    std::shared_ptr<platform::VirtualClock> clock;
    std::optional<testsupport::LocalZone> zone;
};

} // namespace reportstest
