#pragma once

#include <memory>

class HMTag;
class hmUndoableChange;

// The owner of the on/off state of tags: the session for the running slice, a slice record
// for its own links. The tag board's controls and undoable actions hold one.
class hmTagStatusManager {
public:
    virtual ~hmTagStatusManager() = default;

    // Switches the tag on or off in what the manager owns.
    virtual void setTagStatus(const std::shared_ptr<HMTag>& tag, bool on) = 0;
    // Whether the tag is on.
    virtual bool TagStatus(const std::shared_ptr<HMTag>& tag) = 0;
    // The switch as an action of an undo history makes it (the tag's status is not `on` yet).
    // Answers what takes back exactly what the switch changed and makes it again; null (the
    // default) when setting the status back and forth on this manager does.
    virtual std::shared_ptr<hmUndoableChange> switchUndoably(const std::shared_ptr<HMTag>& tag, bool on)
    {
        setTagStatus(tag, on);
        return nullptr;
    }

protected:
    hmTagStatusManager() = default;
    hmTagStatusManager(const hmTagStatusManager&) = default;
    hmTagStatusManager& operator=(const hmTagStatusManager&) = default;
};
