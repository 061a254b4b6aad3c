/*
 * Holds one row of view items: the ids of its view and tag, its x, y and z, and its text size,
 * each read as an integer through intField and set with setField. Tag_ fetches the tag record from
 * the tags model once and keeps it.
 */
#include "tracking/HMViewItemRecord.h"

#include "tracking/HMTag.h"
#include "tracking/HMTagsModel.h"
#include "tracking/HMViewItemsModel.h"
#include "tracking/Models.h"

HMViewItemRecord::HMViewItemRecord() : OVRecordIO(Models::ViewItemsModel()->Table())
{
}

HMViewItemRecord::HMViewItemRecord(std::shared_ptr<OVTable> table) : OVRecordIO(std::move(table))
{
}

std::shared_ptr<HMTag> HMViewItemRecord::Tag_()
{
    // Fetches only while nothing is cached and the id is positive. A missing or non-HMTag record
    // leaves null, so the next call tries again. A later setTag_id does not clear the cached tag.
    if (!myTag && tag_id() > 0)
        myTag = std::dynamic_pointer_cast<HMTag>(Models::TagsModel()->Table()->getRecord(tag_id()));
    return myTag;
}

int HMViewItemRecord::intField(const QString& name)
{
    return field(name).toInt();
}

int HMViewItemRecord::view_id()
{
    return intField(QStringLiteral("view_id"));
}

void HMViewItemRecord::setView_id(int value)
{
    setField(QStringLiteral("view_id"), value);
}

int HMViewItemRecord::tag_id()
{
    return intField(QStringLiteral("tag_id"));
}

void HMViewItemRecord::setTag_id(int value)
{
    setField(QStringLiteral("tag_id"), value);
}

int HMViewItemRecord::x()
{
    return intField(QStringLiteral("x"));
}

void HMViewItemRecord::setX(int value)
{
    setField(QStringLiteral("x"), value);
}

int HMViewItemRecord::y()
{
    return intField(QStringLiteral("y"));
}

void HMViewItemRecord::setY(int value)
{
    setField(QStringLiteral("y"), value);
}

int HMViewItemRecord::z()
{
    return intField(QStringLiteral("z"));
}

void HMViewItemRecord::setZ(int value)
{
    setField(QStringLiteral("z"), value);
}

int HMViewItemRecord::text_size()
{
    return intField(QStringLiteral("text_size"));
}

void HMViewItemRecord::setText_size(int value)
{
    setField(QStringLiteral("text_size"), value);
}
