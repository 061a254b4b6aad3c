/*
 * Checks OVRecordSetRect, which stacks copies of a hidden template OVRecordRect, one for each
 * record, and scrolls the stack with a bound OVRecordSetScrollBar. build sets the template's top,
 * which decides the gap between rects, and supplies handlers that make each new rect and field at
 * index 1 of its control array and fill new records with a default label. The tests trace the
 * pitch of the stack, its scroll range, the bar's placement and value, how deletions close gaps,
 * and how deleted records reach the table only on save.
 */
#include "QueryListFixture.h"
#include "editors/OVEditField.h"
#include "editors/OVModelEditorGlobals.h"
#include "editors/OVRecordRect.h"
#include "editors/OVRecordSetRect.h"
#include "editors/OVRecordSetScrollBar.h"

#include <gtest/gtest.h>

using querylisttest::ItemsFixture;

namespace {

// A set rect 200 pixels high whose template rect is 40 high, with one label field; the
// owner makes rects and fields as members of control arrays.
class RecordSetRectTest : public ::testing::Test, public ItemsFixture {
protected:
    // The template's top sets the gutter, so -5 gives 5 and a pitch of 45, while 0 gives a pitch
    // of 40.
    void build(int templateTop)
    {
        setRect = new OVRecordSetRect(&host);
        setRect->setGeometry(10, 10, 300, 200);
        templateRect = new OVRecordRect(setRect);
        // The first member of the rects' control array is the template.
        templateRect->setProperty(OVModelEditorGlobals::kControlIndexProperty, 0);
        templateRect->setGeometry(0, templateTop, 300, 40);
        auto* field = new OVEditField(templateRect);
        field->setOVkey(QStringLiteral("label"));
        field->setGeometry(5, 8, 200, 24);
        bar = new OVRecordSetScrollBar(&host);
        bar->setGeometry(0, 10, 16, 50);
        // Every added rect is 40 high like the template, so the pitch comes from the template
        // alone.
        setRect->setHandlers.getNewRecordRect = [this] {
            auto* rect = new OVRecordRect(setRect);
            rect->setProperty(OVModelEditorGlobals::kControlIndexProperty, 1);
            rect->setGeometry(0, 0, 300, 40);
            return rect;
        };
        setRect->setHandlers.getNewControl = [this](int) {
            auto* field = new OVEditField(setRect);
            field->setProperty(OVModelEditorGlobals::kControlIndexProperty, 1);
            field->setOVkey(QStringLiteral("label"));
            field->setGeometry(5, 8, 200, 24);
            return field;
        };
        // Each new record gets the label "default", which the last added rect shows further on.
        setRect->setHandlers.getRecordDefaults = [](OVRecord& record) {
            record.setField(QStringLiteral("label"), QStringLiteral("default"));
        };
        setRect->setModel(model);
        showHost();
        setRect->bind(setRect, bar);
    }

    OVRecordSetRect* setRect = nullptr;
    OVRecordRect* templateRect = nullptr;
    OVRecordSetScrollBar* bar = nullptr;
};

TEST_F(RecordSetRectTest, TheTemplateSetsTheGutterAndTheStackItsScrollRange)
{
    build(-5);
    EXPECT_EQ(setRect->TemplateRecordRect(), templateRect);
    EXPECT_FALSE(templateRect->isVisible());
    EXPECT_EQ(setRect->gutter(), 5);
    EXPECT_EQ(templateRect->numberOfControls(), 1);
    EXPECT_EQ(setRect->maxScroll(), 0);
    // 310 is the set rect's left of 10 plus its width of 300, and the bar takes the set rect's
    // height of 200.
    EXPECT_EQ(bar->x(), 310);
    EXPECT_EQ(bar->height(), 200);

    // Four rects of 45 pixels fit in 200: no scrolling while they are added.
    for (int i = 0; i < 4; ++i)
        setRect->addRecordRect(nullptr);
    EXPECT_EQ(setRect->maxScroll(), 0);
    EXPECT_EQ(setRect->scrollvalue(), 0);
    EXPECT_EQ(setRect->rectAt(1)->y(), setRect->rectAt(0)->y() + 45);

    for (int i = 0; i < 6; ++i)
        setRect->addRecordRect(nullptr);
    // Ten rects at a pitch of 45 stack to 450, which leaves 250 beyond the 200 shown, and adding
    // scrolls to the end.
    EXPECT_EQ(setRect->maxScroll(), 250);
    EXPECT_EQ(setRect->scrollvalue(), 250);
    EXPECT_EQ(bar->maximum(), 250);
    EXPECT_EQ(bar->value(), 250);
    // Each rect sits one pitch below the one before, whatever the scrolling.
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(setRect->rectAt(i)->y() - setRect->rectAt(i - 1)->y(), 45) << i;
    EXPECT_EQ(setRect->rectAt(9)->record()->field(QStringLiteral("label")).toString(),
              QStringLiteral("default"));
    EXPECT_EQ(setRect->smoothScrollRepaints(), 70);
}

TEST_F(RecordSetRectTest, ATemplateAtTheTopTouchesAndTheBarMovesTheContentOnce)
{
    build(0);
    EXPECT_EQ(setRect->gutter(), 0);
    for (int i = 0; i < 6; ++i)
        setRect->addRecordRect(nullptr);
    EXPECT_EQ(setRect->maxScroll(), 40);
    const int top = setRect->rectAt(0)->y();
    bar->setValue(10);
    // Adding left the stack scrolled to its end at 40, so a value of 10 moves the first rect down
    // 40 - 10 = 30.
    EXPECT_EQ(setRect->scrollvalue(), 10);
    EXPECT_EQ(setRect->rectAt(0)->y(), top + 30);
    // The set rect's own settings of the bar never come back to it.
    setRect->setScrollValue(0);
    EXPECT_EQ(bar->value(), 0);
    // Going from 30 to 0 moves the rect only 10 more, to 40 below where it was at the end.
    EXPECT_EQ(setRect->rectAt(0)->y(), top + 40);
}

TEST_F(RecordSetRectTest, DeletedRectsCloseTheGapAndTheirRecordsGoAtTheNextSave)
{
    build(-5);
    newItem(QStringLiteral("a"));
    newItem(QStringLiteral("b"));
    newItem(QStringLiteral("c"));
    // The query fills one rect for each of the three rows, and the added fourth rect holds a new
    // record.
    setRect->query(QStringLiteral("select * from items order by id"));
    setRect->addRecordRect(nullptr);
    ASSERT_EQ(setRect->rectCount(), 4);
    const int thirdTop = setRect->rectAt(2)->y();
    const int fourthTop = setRect->rectAt(3)->y();

    setRect->deleteRecordRect(setRect->rectAt(1));
    EXPECT_EQ(setRect->rectCount(), 3);
    // Each rect after the deleted one moves up by one pitch of 45.
    EXPECT_EQ(setRect->rectAt(1)->y(), thirdTop - 45);
    EXPECT_EQ(setRect->rectAt(2)->y(), fourthTop - 45);
    const int lastTop = setRect->rectAt(1)->y();
    setRect->deleteLastRecordRect();
    EXPECT_EQ(setRect->rectAt(1)->y(), lastTop);
    // Both deletions are counted, but the table keeps its three rows until the set rect is saved.
    EXPECT_EQ(setRect->deletedRecordCount(), 2);
    EXPECT_EQ(fileRows(QStringLiteral("select count(*) from items")), (QList<QStringList>{{"3"}}));

    setRect->save();
    EXPECT_EQ(setRect->deletedRecordCount(), 0);
    // The save removes row "b" and clears the count; the added record never reaches the table.
    EXPECT_EQ(fileRows(QStringLiteral("select label from items order by id")),
              (QList<QStringList>{{"a"}, {"c"}}));
}

TEST_F(RecordSetRectTest, EmptyStacksAndModellessQueriesDoNothing)
{
    build(-5);
    // Deleting the last rect of an empty stack throws rather than doing nothing.
    EXPECT_THROW(setRect->deleteLastRecordRect(), platform::OutOfBoundsException);
    auto* modelless = new OVRecordSetRect(&host);
    // A set rect with no model makes no rects from a query.
    modelless->query(QStringLiteral("select * from items"));
    EXPECT_EQ(modelless->rectCount(), 0);
    setRect->removeRecords();
    EXPECT_EQ(setRect->rectCount(), 0);
}

} // namespace
