#pragma once

#include "online/IncompatibilityModule.h"

#include <QDateTime>

// The incompatibility check: once a day on its own and whenever the user asks, the entries
// of the server's list that are detected here are shown, the new ones in bold.
namespace IncompatibilityInterface {

// Marks the entries published after lastCheck as new; true when it marked any. An entry
// without a date raises.
bool newIncompatibility(const IncompatibilityList_t& entries, const QDateTime& lastCheck);
// One check; never raises. Asked for while another check waits for its list, it runs as
// soon as that one has finished. Once the program quits it asks nothing, and a wait the quit
// ended is no failure.
void showIncompatibilities(bool explicitly);
void startSchedule();
void releaseSchedule();

QString kNoIncompatibilities();
QString kProblem();

} // namespace IncompatibilityInterface
