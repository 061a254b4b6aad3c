#pragma once

#include "controls/ControlsTestSupport.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "tagboard/HMTagInfo.h"
#include "tracking/HMTag.h"
#include "tracking/TrackingFixture.h"

#include <QStringList>

namespace taglisttest {

// The program's own data file in the test's home, virtual time from 2026-03-02 09:00 (a
// Monday), a host widget for the lists and empty display preferences. Slices are written
// straight into the file, as a finished history would stand there.
class TagListTest : public trackingtest::TrackingTest {
protected:
    void SetUp() override
    {
        TrackingTest::SetUp();
        OVModelGlobals::displayPrefsModel()->data().clear();
    }
    void TearDown() override
    {
        controls.clearHost();
        TrackingTest::TearDown();
    }

    // A tag placed on the view; nothing else.
    std::shared_ptr<HMTag> placedTag(const QString& label, int viewID = 1)
    {
        auto tag = HMTag::create(label);
        auto item = std::make_shared<HMTagInfo>(viewID, tag);
        item->save();
        return tag;
    }

    // A finished slice of the tag that stopped at the time ("yyyy-MM-dd HH:mm:ss"), or a
    // running one when stop is "NULL".
    void slice(const std::shared_ptr<HMTag>& tag, const QString& stop, int seconds)
    {
        fileExecute(QStringLiteral("insert into time_slices (start_time, stop_time, elapsed_time) "
                                   "values ('2026-01-01 08:00:00', '%1', '%2')")
                        .arg(stop)
                        .arg(seconds));
        fileExecute(QStringLiteral("insert into time_tags (tag_id, time_slice_id) "
                                   "values (%1, (select max(id) from time_slices))")
                        .arg(tag->id()));
    }

    controlstest::ControlsFixture controls;
};

} // namespace taglisttest
