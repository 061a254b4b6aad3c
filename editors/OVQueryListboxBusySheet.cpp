/*
 * Keeps one shower in a function-local static; show calls it once installed and otherwise answers
 * nullptr, so nothing is shown.
 */
#include "editors/OVQueryListboxBusySheet.h"

namespace OVQueryListboxBusySheet {

namespace {

Shower& installed()
{
    static Shower shower;
    return shower;
}

} // namespace

void install(Shower shower)
{
    installed() = std::move(shower);
}

std::shared_ptr<void> show(QWidget* window, const std::shared_ptr<OVBroadcastingThread>& thread)
{
    return installed() ? installed()(window, thread) : nullptr;
}

} // namespace OVQueryListboxBusySheet
