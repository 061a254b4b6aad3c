/*
 * Helpers that the board's undoable actions use against the tags table: a fresh check for a tag's
 * row, transaction wrappers that roll back and rethrow, a guarded switch of tag status, and
 * re-insertion of a deleted row under its old id.
 */
#include "tagboard/HMTagRows.h"

#include "core/OVLog.h"
#include "platform/RuntimeException.h"
#include "records/OVDatabase.h"
#include "records/OVDatabaseException.h"
#include "records/OVUnitOfWork.h"
#include "tracking/HMDuplicateTagException.h"
#include "tracking/HMTag.h"
#include "tracking/HMTagsModel.h"
#include "tracking/HMTagsTable.h"
#include "tracking/Models.h"
#include "tracking/hmTagStatusManager.h"

namespace HMTagRows {

namespace {

OVDatabase& tagsDatabase()
{
    return platform::deref(Models::TagsModel()->Table()->db.get(), "database");
}

} // namespace

bool stored(const std::shared_ptr<HMTag>& tag)
{
    return tag && tag->isStored();
}

void inOneTransaction(const std::function<void()>& work, const std::function<void()>& afterRollback)
{
    // The unit opens on the tags table's database; commit is reached only when work returns, so
    // any exception skips it.
    OVUnitOfWork unit(&tagsDatabase());
    try {
        work();
        unit.commit();
    } catch (...) {
        unit.rollback();
        if (afterRollback) {
            try {
                afterRollback();
            } catch (...) {
                OVLog::process(std::current_exception(), QStringLiteral("HMTagRows.afterRollback"), false);
            }
        }
        // The work's own exception is rethrown, not one from afterRollback, which was logged and
        // swallowed.
        throw;
    }
}

void changeBoard(const hmTagBoard::Handle& board, const std::function<void()>& work)
{
    // The handle is captured by value so the reload can check, at rollback time, whether the board
    // still exists.
    inOneTransaction(work, [board] {
        if (board.alive())
            board->loadTags();
    });
}

void switchTag(hmTagStatusManager& manager, const std::shared_ptr<HMTag>& tag, bool on)
{
    refuseGoneTag(tag, on);
    manager.setTagStatus(tag, on);
}

void refuseGoneTag(const std::shared_ptr<HMTag>& tag, bool on)
{
    if (on)
        platform::deref(tag.get(), "tag").refuseIfDeleted();
}

void restore(const std::shared_ptr<HMTag>& tag)
{
    platform::deref(tag.get(), "tag");
    const QString label = tag->label();
    if (tag->id() < 0) {
        tag->setLabel(label); // stores a tag that never had a row as a new one
        return;
    }
    try {
        // Every declared column as the tag held it (its colour too), not the table's defaults.
        Models::TagsModel()->Table()->insertUnderKey(
            tag->id(), [&tag](const QString& column) { return tag->field(column); });
    } catch (const std::exception&) {
        // Only a unique violation, a label now held by another tag, becomes
        // HMDuplicateTagException; every other failure passes on unchanged.
        const OVDatabaseException* failure = OVDatabaseException::find(std::current_exception());
        if (failure && failure->isUniqueViolation())
            throw HMDuplicateTagException(tag, label);
        throw;
    }
    // Reached only after the insert succeeded, so a failed insert announces nothing.
    tag->announceInserted();
}

} // namespace HMTagRows
