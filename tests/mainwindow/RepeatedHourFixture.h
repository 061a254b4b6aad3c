#pragma once

#include "MainWindowFixture.h"
#include "TimeFieldClicks.h"
#include "core/CommonStrings.h"
#include "editors/OVTimeField.h"
#include "mainwindow/CustomMainToolbar.h"
#include "platform/Attention.h"
#include "support/RepeatedHours.h"
#include "tracking/HMAliveMark.h"
#include "tracking/HMEndedCopies.h"

#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include <optional>

namespace repeatedhourtest {

// The real main window on a zone-day whose clocks repeat an hour (the test's parameter): the
// program launched at a moment of it with the Email and Interruption tags on its board, its beeps
// counted, and ended as the user ends it.
class RepeatedHourTest : public mainwindowtest::MainWindowTest,
                         public testing::WithParamInterface<testsupport::RepeatedHour> {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        platform::Attention::setBeepHandler([this] { ++beeps; });
    }
    void TearDown() override
    {
        platform::Attention::setBeepHandler(nullptr);
        MainWindowTest::TearDown();
    }

    // The window opens at once, or later (withWindow false) once the file holds what the case
    // needs.
    void launchAt(qint64 moment, bool withWindow = true)
    {
        clock->setWallClock(QDateTime::fromSecsSinceEpoch(moment - 5, Qt::UTC));
        tickUntil(moment); // the midnight timer takes the date in
        // A folder of the run's own: a mark an earlier run left would speak of another file.
        trackerFolder.emplace();
        tracker = QDir(trackerFolder->path()).filePath(QStringLiteral("tracker.lock"));
        mark = sessiontest::markOfACopyLaunchedNow(tracker);
        boardTag(QStringLiteral("Email"), 150, 10);
        boardTag(QStringLiteral("Interruption"), 10, 10);
        if (withWindow)
            openWindow();
    }
    void tickUntil(qint64 moment) { clock->advance((moment - now().toSecsSinceEpoch()) * 1000); }
    // An interruption started as the user starts one, with the toolbar's button.
    void interruptWithTheButton()
    {
        static_cast<CustomMainToolbar*>(window->toolbar())->item(QStringLiteral("interruption"))->trigger();
        settle();
    }

    // The minutes of the Start Time (or End Time) chosen with a click, as the user chooses them.
    OVTimeField& chosenMinutes(const char* name = "startTime")
    {
        auto& field = dynamic_cast<OVTimeField&>(control(name));
        timefieldtest::clickMinutes(field);
        settle();
        EXPECT_EQ(field.selectedPart, 2);
        return field;
    }

    // Quits as the user does, or dies without a word and is repaired at the next launch; then
    // launches again.
    void endAndRelaunch(bool killed)
    {
        if (killed) {
            lastAlive = HMAliveMark::lastMark(mark->path()).toSecsSinceEpoch();
        } else {
            answerSheet(CommonStrings::kClose());
            ASSERT_TRUE(window->closeForQuit());
            mark->retire();
        }
        delete window.data();
        settle();
        endTheRun();
        mark.reset();
        startSession();
        mark = sessiontest::markOfACopyLaunchedNow(tracker);
        if (killed)
            HMEndedCopies(tracker, mark->path()).putInOrder();
        openWindow();
    }

    QStringList storedRows() const
    {
        QStringList rows;
        for (const sessiontest::SliceRow& row : slices())
            rows << QStringList{row.start, row.stop, row.elapsed}.join(u'|');
        return rows;
    }

    // One stored slice as the file should hold it: from start to stop, counting what passed.
    static QString rowOf(qint64 start, qint64 stop)
    {
        return QStringList{testsupport::wallText(start), testsupport::wallText(stop),
                           QString::number(stop - start)}
            .join(u'|');
    }

    std::optional<QTemporaryDir> trackerFolder;
    QString tracker;
    std::shared_ptr<HMAliveMark> mark;
    qint64 lastAlive = 0;
    int beeps = 0;
};

} // namespace repeatedhourtest
