#pragma once

#include <functional>
#include <memory>

class HMTag;

// The tags' own rows as the file holds them now. A tag object answers exists from the first
// time it was loaded; the undoable actions ask the file again, since a row may have gone
// since (the tag list deletes tags, and so does a removal that is undone later).
namespace HMTagRows {

// Whether the tags table has a row with the tag's id; false for a null tag or one never saved.
bool stored(const std::shared_ptr<HMTag>& tag);

// Writes the tag's row again after it was deleted, through the same tag object: under its
// old id (free, since ids are never handed out twice) and its label, announced from the tags
// model as "RecordAdded". A tag that never had a row is saved as a new one. A label another
// tag has taken meanwhile raises HMDuplicateTagException and writes nothing.
void restore(const std::shared_ptr<HMTag>& tag);

// Runs the work in one transaction of the data file, committed at its end and rolled back
// when it raises, so that an action writing several rows is stored whole or not at all.
// Inside a transaction that is already open the work simply joins it.
void inOneTransaction(const std::function<void()>& work);

} // namespace HMTagRows
