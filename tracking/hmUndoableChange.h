#pragma once

// A change that was made as an action of an undo history: what takes it back, and what makes
// it again, to what it was made to, whatever has become of the session since.
class hmUndoableChange {
public:
    virtual ~hmUndoableChange() = default;

    virtual void undo() = 0;
    virtual void redo() = 0;

protected:
    hmUndoableChange() = default;
    hmUndoableChange(const hmUndoableChange&) = default;
    hmUndoableChange& operator=(const hmUndoableChange&) = default;
};
