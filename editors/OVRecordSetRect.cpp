/*
 * Keeps a vertical stack of record rects. The owner makes each rect through setHandlers to match
 * the hidden template, and every rect shares one model of the set rect. addRecordRect places,
 * opens and fills one rect, and query and addRecordSet add one rect per row. deleteRecordRect
 * closes a rect and queues its record; save deletes the queued records after saving every
 * remaining rect. Scrolling keeps currentScroll, the children's offset and the bound scroll bar in
 * step. showRelatedRows refills the stack from a master's id.
 */
#include "editors/OVRecordSetRect.h"

#include "core/OVException.h"
#include "core/OVLog.h"
#include "editors/OVModelEditorInterface.h"
#include "editors/OVQueryListbox.h"
#include "editors/OVRecordSetScrollBar.h"
#include "platform/ControlLifecycle.h"
#include "platform/RuntimeException.h"
#include "records/OVModel.h"
#include "records/OVRecordIO.h"
#include "records/OVRecordSet.h"
#include "records/OVTableIO.h"

#include <cmath>

OVRecordSetRect::OVRecordSetRect(QWidget* parent) : OVRecordRect(parent)
{
}

OVRecordSetRect::~OVRecordSetRect() = default;

// ---- template and geometry ----

void OVRecordSetRect::setTemplateRecordRect(OVRecordRect* rect)
{
    myTemplateRR = rect;
    // deref raises on a nil rect, so the gutter is read only from a real template.
    platform::deref(rect, "template").hide();
    // The template stands in the set rect's coordinates: its distance below the set rect's
    // top is the overlap of consecutive rects, so the gutter is its negative.
    myGutter = -rect->y();
}

const OVRecordRect& OVRecordSetRect::templateRect() const
{
    return platform::deref(myTemplateRR.data(), "template record rect");
}

double OVRecordSetRect::maxScroll() const
{
    // Example: a template 60 high, a gutter of 4, five rects and a set rect 200 high give 5 × 64 −
    // 200 = 120. With three rects, 192 − 200 is negative, so the range is 0.
    const int pitch = templateRect().height() + myGutter;
    const int range = static_cast<int>(myRecordRects.size()) * pitch - height();
    return range < 0 ? 0 : range;
}

void OVRecordSetRect::setScrollValue(double value)
{
    // Rounds the value and moves every child by the difference from the last applied scroll: going
    // from 0 to 64 scrolls by −64 and lifts the stack 64 pixels. The scroll bar is then set to
    // match; unlike updateScrollbar, this raises when no scroll bar is bound.
    const int target = static_cast<int>(std::lround(value));
    // A positive distance moves the content down.
    scroll(0, currentScroll - target);
    currentScroll = target;
    platform::deref(myScrollbar.data(), "scroll bar").setScrollValue(value);
}

void OVRecordSetRect::scrollToBottom(bool smooth)
{
    if (!smooth) {
        setScrollValue(maxScroll());
        return;
    }
    // The scroll takes seven equal eighths, each painted at once, then the exact end. From 0 to
    // 400 the steps land on 50, 100 … 350, and the last call gives 400.
    const double target = maxScroll();
    const double step = (target - scrollvalue()) / 8;
    for (int i = 0; i < 7; ++i) {
        setScrollValue(scrollvalue() + step);
        repaint();
        ++myRepaints;
    }
    setScrollValue(maxScroll());
}

void OVRecordSetRect::updateScrollbar()
{
    if (myScrollbar)
        myScrollbar->setMaxValue(maxScroll());
}

// ---- rects ----

OVRecordRect* OVRecordSetRect::addRecordRect(const std::shared_ptr<OVRecord>& record)
{
    // Scrolls to the current bottom before the rect exists, so the previous rect's position
    // already includes the scroll when the new one is placed below it.
    scrollToBottom(false);
    OVRecordRect& rect = platform::deref(getNewRecordRect(), "new record rect");
    // A rect made at run time opens at once, as a member of this set rect.
    rect.lifecycle().open();
    myRecordRects.append(&rect);
    // The range now counts the new rect, so the smooth scroll below can reach it.
    updateScrollbar();
    scrollToBottom(true);
    if (myRecordRects.size() >= 2) {
        // The scroll has moved the rect before along with the content, so one pitch below
        // it is the new rect's place; taking the scroll off again would stack the new rect
        // on the one before once the stack is taller than the set rect.
        const OVRecordRect& previous =
            platform::deref(myRecordRects.at(myRecordRects.size() - 2).data(), "rect");
        rect.move(rect.x(), previous.y() + previous.height() + myGutter);
    }
    // Every rect made here shares the one model from modelForMyRecordRects, which raises if the
    // set rect has no model yet.
    rect.setModel(modelForMyRecordRects());
    addControlsToNewRect(rect);
    if (record) {
        rect.setRecord(std::dynamic_pointer_cast<OVRecordIO>(record));
    } else {
        // record() makes the new, unsaved record; the owner's defaults and the master's id then go
        // into it.
        rect.record();
        setRecordDefaults(*rect.record());
    }
    rect.show();
    return &rect;
}

void OVRecordSetRect::addControlsToNewRect(OVRecordRect& rect)
{
    // One new control for each control the template has, each bound to the new rect and made ready
    // for the user.
    const int count = templateRect().numberOfControls();
    for (int index = 0; index < count; ++index) {
        OVModelEditorInterface& control = platform::deref(getNewControl(index), "new control");
        // The owner places the control as the template's, in its rect's coordinates.
        control.setRecordEditor(&rect);
        control.setReadyForUser(true);
    }
}

void OVRecordSetRect::addRecord(const std::shared_ptr<OVRecord>& record)
{
    OVRecordRect* rect = addRecordRect(record);
    rect->setRecord(std::dynamic_pointer_cast<OVRecordIO>(record));
}

void OVRecordSetRect::addRecordSet(const std::shared_ptr<OVRecordSet>& records)
{
    // Walks the set from its first row to eof and adds one rect per row after any rects already in
    // the stack.
    OVRecordSet& rows = platform::deref(records.get(), "record set");
    rows.moveFirst();
    while (!rows.eof()) {
        addRecord(rows.record());
        rows.moveNext();
    }
}

void OVRecordSetRect::query(const QString& sql)
{
    if (const std::shared_ptr<OVModel> own = model())
        addRecordSet(own->query(sql));
}

void OVRecordSetRect::removeRecords()
{
    try {
        // Works on a copy and empties the list first, so the stack is already empty if closing a
        // rect raises; rects already gone are skipped.
        const QList<QPointer<OVRecordRect>> rects = myRecordRects;
        myRecordRects.clear();
        for (const QPointer<OVRecordRect>& rect : rects) {
            if (!rect)
                continue;
            rect->removeControls();
            rect->lifecycle().close();
            rect->hide();
            rect->deleteLater();
        }
    } catch (...) {
        // Any failure is raised again with this method named as its place.
        OVLog::reraise(std::current_exception(), QStringLiteral("OVRecordSetRect.removeRecords"));
    }
}

void OVRecordSetRect::deleteRecordRect(OVRecordRect* rect)
{
    OVRecordRect& gone = platform::deref(rect, "record rect");
    gone.hide();
    // Each rect below the removed one moves up one pitch, its height plus the gutter (60 + 4 moves
    // it 64). A rect not in the stack moves nothing and is not removed, yet it is still hidden,
    // closed and deleted.
    const qsizetype position = myRecordRects.indexOf(rect);
    for (qsizetype i = position + 1; position >= 0 && i < myRecordRects.size(); ++i) {
        if (OVRecordRect* below = myRecordRects.at(i))
            below->move(below->x(), below->y() - (below->height() + myGutter));
    }
    if (position >= 0)
        myRecordRects.removeAt(position);
    // Only a rect that already has a record queues it; hasRecord avoids making a new record
    // through record().
    if (gone.hasRecord())
        myDeletedRecords.append(gone.record());
    gone.setModified(true);
    gone.lifecycle().close();
    gone.deleteLater();
    updateScrollbar();
}

void OVRecordSetRect::deleteLastRecordRect()
{
    if (myRecordRects.isEmpty())
        throw platform::OutOfBoundsException(QStringLiteral("no record rect to delete"));
    deleteRecordRect(myRecordRects.constLast());
}

void OVRecordSetRect::save()
{
    // Every rect saves first; the queued deletions follow in the order the rects were deleted.
    for (const QPointer<OVRecordRect>& rect : std::as_const(myRecordRects)) {
        if (rect)
            rect->save();
    }
    // A failure ends the save here, and the queue keeps the records not yet deleted.
    while (!myDeletedRecords.isEmpty()) {
        myDeletedRecords.constFirst()->deleteRecord();
        myDeletedRecords.removeFirst();
    }
}

void OVRecordSetRect::setFields(const QString& name, const QVariant& value)
{
    for (const QPointer<OVRecordRect>& rect : std::as_const(myRecordRects)) {
        if (rect)
            rect->setField(name, value);
    }
}

void OVRecordSetRect::setRecordDefaults(OVRecord& record)
{
    // The owner's defaults come first, so the master's id overwrites any default given for the
    // related column. A bound list box takes precedence over a bound record rect; if the list box
    // has no selected row, deref raises.
    getRecordDefaults(record);
    if (mySourceListbox) {
        const std::shared_ptr<OVRecord> master = mySourceListbox->selectedRecord();
        record.setField(mySourceListbox->relatedIDFieldName(),
                        platform::deref(master.get(), "selected record").id());
    } else if (mySourceRecordRect) {
        record.setField(mySourceRecordRect->relatedIDFieldName(), mySourceRecordRect->recordID());
    }
}

void OVRecordSetRect::showRelatedRows(OVRecordSetRect* setRect, const QString& master,
                                      const std::shared_ptr<OVModel>& relatedModel,
                                      const QString& relatedIDFieldName, std::optional<int> masterID)
{
    // Checked before the set rect is emptied, so a missing column name leaves the shown rows in
    // place.
    if (relatedIDFieldName.isEmpty()) {
        OVException error(QStringLiteral("You must also specify %1.relatedIDFieldName before you can use a "
                                         "recordsetrect to show related rows.")
                              .arg(master));
        error.setLevel(OVLogLevel::Developer);
        throw error;
    }
    OVRecordSetRect& related = platform::deref(setRect, "related record set rect");
    related.removeRecords();
    // Without a master id the set rect stays empty.
    if (!masterID)
        return;
    auto* table = dynamic_cast<OVTableIO*>(platform::deref(relatedModel.get(), "related model").io().get());
    if (!table)
        throw platform::IllegalCastException(QStringLiteral("The related model has no table behind it"));
    // The column must be the related table's own; the id is a number.
    table->checkColumn(relatedIDFieldName);
    // For table T, column col and id 42, the query is "select * from T where col=42".
    related.query(QStringLiteral("select * from ") + table->tableName() + QStringLiteral(" where ") +
                  relatedIDFieldName + QLatin1Char('=') + QString::number(*masterID));
}

// ---- models ----

std::shared_ptr<OVModel> OVRecordSetRect::modelForMyRecordRects()
{
    // Made once, on first use, with the save mode the set rect's model has at that moment; later
    // changes to that save mode do not reach it.
    if (!myModelForMyRecordSets) {
        myModelForMyRecordSets = std::make_shared<OVModel>();
        myModelForMyRecordSets->setSavemode(platform::deref(model().get(), "model").savemode());
    }
    return myModelForMyRecordSets;
}

void OVRecordSetRect::setModel(std::shared_ptr<OVModel> model)
{
    OVRecordRect::setModel(std::move(model));
    // The template and each existing rect get a new empty model of their own, not the shared one
    // from modelForMyRecordRects.
    if (myTemplateRR)
        myTemplateRR->setModel(std::make_shared<OVModel>());
    for (const QPointer<OVRecordRect>& rect : std::as_const(myRecordRects)) {
        if (rect)
            rect->setModel(std::make_shared<OVModel>());
    }
}

void OVRecordSetRect::setModified(bool value)
{
    // The base class is not called, so the set rect's own modified flag never changes here.
    if (mySourceRecordRect)
        mySourceRecordRect->setModified(value);
}

// ---- binding and closing ----

void OVRecordSetRect::bind(QObject* /*first*/, QObject* second)
{
    if (auto* bar = qobject_cast<OVRecordSetScrollBar*>(second)) {
        bar->myRecordSetRect = this;
        myScrollbar = bar;
        // Places the bar against the set rect's right edge at the set rect's height. The page step
        // is read after that resize, so one page equals the stack's visible height.
        bar->setGeometry(x() + width(), bar->y(), bar->width(), height());
        bar->setMaxValue(0);
        bar->setPageStep(bar->height());
    } else if (auto* list = qobject_cast<OVQueryListbox*>(second)) {
        // A bound list box or record rect becomes the master whose id setRecordDefaults writes
        // into new records.
        mySourceListbox = list;
        list->setRelatedRecordSetRect(this);
    } else if (auto* rect = qobject_cast<OVRecordRect*>(second)) {
        mySourceRecordRect = rect;
        rect->setRelatedRecordSetRect(this);
    }
}

void OVRecordSetRect::handleClose()
{
    // The rect's own closing runs first; the links to the scroll bar and the master list box are
    // then dropped before the Close event runs.
    closeRect();
    myScrollbar = nullptr;
    mySourceListbox = nullptr;
    Close();
}

// ---- the set rect's events ----

OVModelEditorInterface* OVRecordSetRect::getNewControl(int index)
{
    // Without a handler the result is nil, and deref in the callers then raises.
    return setHandlers.getNewControl ? setHandlers.getNewControl(index) : nullptr;
}

OVRecordRect* OVRecordSetRect::getNewRecordRect()
{
    return setHandlers.getNewRecordRect ? setHandlers.getNewRecordRect() : nullptr;
}

void OVRecordSetRect::getRecordDefaults(OVRecord& record)
{
    if (setHandlers.getRecordDefaults)
        setHandlers.getRecordDefaults(record);
}
