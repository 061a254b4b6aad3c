#pragma once

#include <memory>

class HMTag;

// The owner of the on/off state of tags: the session for the running slice, a slice record
// for its own links. The tag board's controls and undoable actions hold one.
class hmTagStatusManager {
public:
    virtual ~hmTagStatusManager() = default;

    // Switches the tag on or off in what the manager owns.
    virtual void setTagStatus(const std::shared_ptr<HMTag>& tag, bool on) = 0;
    // Whether the tag is on.
    virtual bool TagStatus(const std::shared_ptr<HMTag>& tag) = 0;
    // What a switch made now acts on, to be switched back and forth later whatever the manager
    // turns to meanwhile (the session edits a past slice, then tracks again); null when that is
    // the manager itself.
    virtual std::shared_ptr<hmTagStatusManager> switchedNow() { return nullptr; }

protected:
    hmTagStatusManager() = default;
    hmTagStatusManager(const hmTagStatusManager&) = default;
    hmTagStatusManager& operator=(const hmTagStatusManager&) = default;
};
