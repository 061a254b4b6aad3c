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
    // What an undoable switch made now acts on, each time it is performed or undone; null
    // (the default) for this manager itself.
    virtual std::shared_ptr<hmTagStatusManager> switchTarget() { return nullptr; }

protected:
    hmTagStatusManager() = default;
    hmTagStatusManager(const hmTagStatusManager&) = default;
    hmTagStatusManager& operator=(const hmTagStatusManager&) = default;
};
