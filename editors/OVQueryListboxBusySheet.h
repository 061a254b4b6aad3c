#pragma once

#include <functional>
#include <memory>

class OVBroadcastingThread;
class QWidget;

// The busy sheet a query list box shows while it loads its rows on a worker thread. The
// sheets install theirs at start-up; until then a threaded load shows nothing, and the list
// stays frozen until its rows are in.
namespace OVQueryListboxBusySheet {

// Shows progress of the thread over the window (after the sheet's own delay) and answers
// what keeps the sheet alive; the list drops it when the load ends.
using Shower = std::function<std::shared_ptr<void>(QWidget* window,
                                                   const std::shared_ptr<OVBroadcastingThread>& thread)>;
// nullptr puts the silent stand-in back.
void install(Shower shower);
std::shared_ptr<void> show(QWidget* window, const std::shared_ptr<OVBroadcastingThread>& thread);

} // namespace OVQueryListboxBusySheet
