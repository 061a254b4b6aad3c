#pragma once

#include "tagboard/hmTagBoard.h"

#include <functional>
#include <memory>

class HMTag;
class hmTagStatusManager;

// The tags' own rows as the file holds them now. A tag object answers exists from the first
// time it was loaded; the undoable actions ask the file again, since a row may have gone
// since (the tag list deletes tags, and so does a removal that is undone later).
namespace HMTagRows {

// Whether the tags table has a row with the tag's id; false for a null tag or one never saved.
bool stored(const std::shared_ptr<HMTag>& tag);

// Writes the tag's row again after it was deleted, through the same tag object: under its
// old id (free, since ids are never handed out twice) and its label, announced from the tags
// model as "RecordAdded", and as "RecordDeleted" again should the transaction part that wrote
// it be rolled back. A tag that never had a row is saved as a new one. A label another tag has
// taken meanwhile raises HMDuplicateTagException and writes nothing.
void restore(const std::shared_ptr<HMTag>& tag);

// Runs the work as one unit of work on the data file (see OVUnitOfWork), committed at its end
// and rolled back when it raises, so that an action writing several rows is stored whole or
// not at all. Inside a unit that is already open the work is a part of it: a failure takes
// back that part only, and the enclosing unit decides about the rest. When the work raised,
// afterRollback runs after its part was taken back and before the error goes on; a failure
// of afterRollback is logged, never raised over it.
void inOneTransaction(const std::function<void()>& work, const std::function<void()>& afterRollback = {});

// A change of the board's rows in one transaction. A change that fails leaves the file as it
// was, but the objects on the board may already show part of it (pills taken off, moved or
// put back): the board then loads its view again from the rolled-back rows, so that it shows
// what the file holds, and the error goes on.
void changeBoard(const hmTagBoard::Handle& board, const std::function<void()>& work);

// Switches the tag through the manager. A link to a tag whose row is gone (deleted in the tag
// list or by another copy of the program, or rolled back) would name no tag: switching such a
// tag on raises OVError (HMTag::refuseIfDeleted) and writes nothing, before the manager
// changes anything.
void switchTag(hmTagStatusManager& manager, const std::shared_ptr<HMTag>& tag, bool on);
// The same refusal, for a switch made some other way. The slices refuse such a link themselves
// too: this only refuses before anything else is done.
void refuseGoneTag(const std::shared_ptr<HMTag>& tag, bool on);

} // namespace HMTagRows
