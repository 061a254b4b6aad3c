/*
 * Undoes and redoes one recorded action by handing the session its two snapshots, before and
 * after, in opposite orders, with the flag true only for undo.
 */
#include "tracking/HMSessionChange.h"

#include "platform/RuntimeException.h"

#include <utility>

HMSessionChange::HMSessionChange(std::shared_ptr<HMSession> session, HMSession::Snapshot before,
                                 HMSession::Snapshot after)
    : mySession(std::move(session)), myBefore(std::move(before)), myAfter(std::move(after))
{
    // Checks at construction that a session was given, so undo and redo call it without checking.
    platform::deref(mySession.get(), "session");
}

void HMSessionChange::undo()
{
    mySession->Turn(myBefore, myAfter, true);
}

void HMSessionChange::redo()
{
    mySession->Turn(myAfter, myBefore, false);
}
