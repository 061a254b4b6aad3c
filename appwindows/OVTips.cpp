/*
 * Keeps the tips module's state in one function-local TipsState, built on first use. ShowNextTip
 * reads the last shown number from the display preferences and asks the file's table for the next
 * tip after it. It then stores that tip's number and hands the tip to ShowTip, which replaces any
 * open tips window. StartTipSchedule and StopTipSchedule only create, resume or pause the one
 * schedule; releaseModuleGlobals drops the schedule and the file.
 */
#include "appwindows/OVTips.h"

#include "appwindows/OVTipRecord.h"
#include "appwindows/OVTipsFile.h"
#include "appwindows/OVTipsSchedule.h"
#include "appwindows/OVTipsTable.h"
#include "appwindows/OVTipsWindow.h"
#include "platform/RuntimeException.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "shell/ImplicitWindow.h"

namespace {

struct TipsState {
    std::shared_ptr<OVTipsFile> myTipsFile;
    bool myTipsEnabled = false;
    std::unique_ptr<OVTipsSchedule> mySchedule;
};

TipsState& state()
{
    static TipsState tips;
    return tips;
}

const QString kLastTipNumber = QStringLiteral("OVLastTipNumber");

// A negative stored number would let tips that were never numbered (-1, 0) through.
int lastTipNumber(OVModel& prefs)
{
    // Example: a stored -5 is read as 0.
    return std::max(0, prefs.OVValue(kLastTipNumber).toInt());
}

} // namespace

namespace OVTips {

void ShowNextTip(bool wrap)
{
    const auto prefs = OVModelGlobals::displayPrefsModel();
    OVTipsFile& file = platform::deref(state().myTipsFile.get(), "tips file");
    // Whatever tip the table gives for the stored number becomes the new position, by its own
    // sequence number.
    if (const auto tip = file.Table()->nextTip_(lastTipNumber(*prefs))) {
        prefs->setOVValue(kLastTipNumber, tip->SequenceNumber());
        ShowTip(tip);
        return;
    }
    // With no next tip, the position goes back to 0 so that a wrap starts from the beginning. The
    // retry passes false, so a table with no tips ends the walk instead of recursing forever.
    prefs->setOVValue(kLastTipNumber, 0);
    if (wrap) {
        ShowNextTip(false);
        return;
    }
    // After the last tip with no wrap, the schedule is paused and tips are marked off in the
    // preferences.
    StopTipSchedule();
    prefs->setOVValue(QStringLiteral("DontShowTips"), true);
}

void ShowTip(const std::shared_ptr<OVTipRecord>& tip)
{
    // An open window is closed first, so each tip gets a fresh window from ImplicitWindow.
    if (OVTipsWindow* open = ImplicitWindow<OVTipsWindow>::existing())
        open->close();
    OVTipsWindow& window = ImplicitWindow<OVTipsWindow>::get();
    window.setFile(state().myTipsFile);
    window.ShowTip(tip);
}

void StartTipSchedule(int days)
{
    // days is used only when the schedule is made; a resumed schedule keeps its first frequency.
    if (state().mySchedule)
        state().mySchedule->setEnabled(true);
    else
        state().mySchedule = std::make_unique<OVTipsSchedule>(days);
}

void StopTipSchedule()
{
    if (state().mySchedule)
        state().mySchedule->setEnabled(false);
}

bool TipsEnabled()
{
    return state().myTipsEnabled;
}

void setTipsFile(std::shared_ptr<OVTipsFile> file)
{
    state().myTipsFile = std::move(file);
}

std::shared_ptr<OVTipsFile> tipsFile()
{
    return state().myTipsFile;
}

void setTipsEnabled(bool enabled)
{
    state().myTipsEnabled = enabled;
}

OVTipsSchedule* schedule()
{
    return state().mySchedule.get();
}

void releaseModuleGlobals()
{
    // The schedule is released before the file.
    state().mySchedule.reset();
    state().myTipsFile.reset();
    state().myTipsEnabled = false;
}

} // namespace OVTips
