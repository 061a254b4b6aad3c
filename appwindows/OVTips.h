#pragma once

#include <memory>

class OVTipRecord;
class OVTipsFile;
class OVTipsSchedule;

// The tip of the day: walks through the tips of one tips file in the order of their
// sequence numbers and shows one at a time in the tips window, on request and, while its
// schedule runs, every few days. Where the user is in the list ("OVLastTipNumber") and
// whether tips were switched off ("DontShowTips") live in the display preferences.
//
// The program assigns no tips file and leaves tips disabled; an application that wants tips
// assigns both at launch.
namespace OVTips {

// Shows the next tip; after the last one starts over once when wrap is true, else pauses
// the schedule and sets "DontShowTips". Raises NilObjectException without a tips file.
void ShowNextTip(bool wrap);
// Shows the tip in a fresh tips window bound to the module's tips file.
void ShowTip(const std::shared_ptr<OVTipRecord>& tip);
// Makes the schedule with that many days between tips, or resumes the one made before (at
// its first frequency).
void StartTipSchedule(int days);
// Pauses the schedule when there is one.
void StopTipSchedule();
bool TipsEnabled();

void setTipsFile(std::shared_ptr<OVTipsFile> file);
std::shared_ptr<OVTipsFile> tipsFile();
void setTipsEnabled(bool enabled);
// The schedule; null before the first StartTipSchedule.
OVTipsSchedule* schedule();

// Releases the schedule, then the tips file, and disables tips: the process's end, and a
// clean state between tests.
void releaseModuleGlobals();

} // namespace OVTips
