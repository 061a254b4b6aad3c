/*
 * Checks that HMTagSelectorList shows the tags a report requires, and that adding and removing
 * them changes the stored links. The fixture makes three tags and a report, puts a selector for
 * that report in a shown window, and counts beeps through the attention hook. Drops are imitated
 * by sending an enter event, then a drop event, to the list's viewport. rows() reads the labels on
 * screen and links() reads the stored links, so each test can compare what is shown with what is
 * kept.
 */
#include "ReportListsFixture.h"
#include "controls/OVListWithEditors.h"
#include "controls/listButtonBevel.h"
#include "editors/OVQueryListbox.h"
#include "platform/Attention.h"
#include "platform/Dialogs.h"
#include "platform/Window.h"
#include "reports/HMTagSelectorList.h"
#include "reports/TagPickerSheet.h"
#include "tagboard/HMTagDragData.h"
#include "tagboard/HMTagListbox.h"
#include "tagboard/HMTagPicture.h"
#include "tracking/HMTagsModel.h"

#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

using reportstest::ReportListsTest;

namespace {

class HMTagSelectorListTest : public ReportListsTest {
protected:
    void SetUp() override
    {
        ReportListsTest::SetUp();
        // Beeps only raise the counter, so a refused drop can be counted; the lambda captures
        // this, which is why TearDown clears the hook.
        platform::Attention::setBeepHandler([this] { ++beeps; });
        design = tag(QStringLiteral("Design"));
        client = tag(QStringLiteral("Client A"));
        meetings = tag(QStringLiteral("Meetings"));
        mine = report(HMReportRecord::kDateAny);
        window = new platform::Window;
        window->resize(690, 386);
        selector = new HMTagSelectorList(window->content());
        selector->setReportRecord(mine);
        window->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // Both hooks hold lambdas that capture this fixture or a test's locals, so they are reset
        // before the fixture goes.
        platform::Attention::setBeepHandler(nullptr);
        platform::Dialogs::setModalAnswerer(nullptr);
        // The QPointer reads null if the window is already destroyed, and deleting null does
        // nothing.
        delete window.data();
        ReportListsTest::TearDown();
    }

    void drop(const QString& format, const QByteArray& data)
    {
        QMimeData mime;
        mime.setData(format, data);
        // Both events go to the list's viewport, where the list's drops arrive.
        QWidget* target = selector->list().viewport();
        // As a drag does: the target accepts the entering drag, then gets the drop.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &enter);
        // The drop lands at the same point the enter event used.
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &event);
    }
    // The ids travel as comma-separated Latin-1 text under the tag drag data's own MIME type.
    void dropIDs(const QString& ids) { drop(HMTagDragData::mimeType(), ids.toLatin1()); }
    static QString id(const std::shared_ptr<HMTag>& tag) { return QString::number(tag->id()); }

    QStringList rows() const
    {
        QStringList labels;
        for (int row = 0; row < selector->list().listCount(); ++row)
            labels << selector->list().cell(row, 0);
        return labels;
    }
    QStringList links(const std::shared_ptr<HMReportRecord>& report) const
    {
        // Ordering by report_tags.id gives the links in the order they were added, so expected
        // lists also check the order of adding.
        return fileColumn(
            QStringLiteral("select tags.label from report_tags, tags where tags.id = tag_id and "
                           "report_id = %1 order by report_tags.id")
                .arg(report->id()));
    }

    int beeps = 0;
    std::shared_ptr<HMTag> design, client, meetings;
    std::shared_ptr<HMReportRecord> mine;
    QPointer<platform::Window> window;
    HMTagSelectorList* selector = nullptr;
};

TEST_F(HMTagSelectorListTest, DropsAddStoredTagsOnceAndSkipTheRest)
{
    // Client A goes before Design, so the rows and links keep the drop's order rather than sorting
    // by label.
    dropIDs(id(client) + QStringLiteral(",") + id(design));
    EXPECT_EQ(rows(), (QStringList{"Client A", "Design"}));
    EXPECT_EQ(links(mine), (QStringList{"Client A", "Design"}));

    // -1 beeps; empty, unreadable, negative-free and unknown ids are logged and skipped, and
    // the ids after them still count; a tag already required is refused.
    dropIDs(QStringLiteral(",abc,-1,99999,") + id(meetings) + QStringLiteral(",") + id(design));
    // The whole drop makes exactly one beep, and Meetings is still added after the skipped ids.
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(rows(), (QStringList{"Client A", "Design", "Meetings"}));
    EXPECT_EQ(links(mine), (QStringList{"Client A", "Design", "Meetings"}));
    // No link may point at a tag id that has no row in tags, so the unknown id 99999 left nothing
    // behind.
    EXPECT_EQ(fileColumn(QStringLiteral(
                  "select count(*) from report_tags where tag_id not in (select id from tags)")),
              QStringList{"0"});

    // Data of another type changes nothing.
    drop(QStringLiteral("text/plain"), id(meetings).toLatin1());
    // The count stays at three.
    EXPECT_EQ(rows().size(), 3);
}

TEST_F(HMTagSelectorListTest, RemovingARowDeletesOnlyThisReportsLink)
{
    // The other report also requires Design, so removing a row must leave that report's link
    // alone.
    const auto other = report(HMReportRecord::kDateAny, {design});
    require(mine, design->id());
    require(mine, client->id());
    // A fresh selector loads the stored links when it opens.
    auto* fresh = new HMTagSelectorList(window->content());
    fresh->setReportRecord(mine);
    fresh->show();
    ASSERT_EQ(fresh->list().listCount(), 2);
    // Rows as high as a pill plus 4, each painted as its tag's pill.
    EXPECT_EQ(fresh->list().defaultRowHeight(), HMTagPicture().Picture()->height() + 4);
    const QImage rowsPicture = fresh->list().viewport()->grab().toImage();
    // A pixel 10 across and half a row down on row 0 is not white, so something was painted in the
    // row.
    EXPECT_NE(QColor(rowsPicture.pixel(10, fresh->list().defaultRowHeight() / 2)), QColor(Qt::white));
    // Remove is disabled until a row is selected.
    EXPECT_FALSE(fresh->removeButton().isEnabled());
    fresh->list().setListIndex(0);
    EXPECT_TRUE(fresh->removeButton().isEnabled());
    QTest::mouseClick(&fresh->removeButton(), Qt::LeftButton);
    EXPECT_EQ(fresh->list().listCount(), 1);
    EXPECT_EQ(links(mine), QStringList{"Client A"});
    // The other report's link to Design survives.
    EXPECT_EQ(links(other), QStringList{"Design"});
}

// The tag list deletes a required tag, and its requirement with it: the report's list shows
// what the report now requires.
TEST_F(HMTagSelectorListTest, ATagDeletedElsewhereLeavesTheList)
{
    dropIDs(id(design) + QLatin1Char(',') + id(meetings));
    ASSERT_EQ(rows(), (QStringList{"Design", "Meetings"}));
    // The tag is deleted through the tags model's table, not through the selector.
    Models::TagsModel()->Table()->getRecord(design->id())->deleteRecord();
    EXPECT_EQ(rows(), QStringList{"Meetings"});
    EXPECT_EQ(links(mine), QStringList{"Meetings"});
}

TEST_F(HMTagSelectorListTest, ThePickerAddsTheChosenTagsInRowOrder)
{
    // The picker lists the tags on the main board.
    for (const auto& each : {design, client, meetings})
        fileExecute(
            QStringLiteral("insert into view_items (view_id, tag_id, x, y, z) values (1, %1, 0, 0, 0)")
                .arg(each->id()));
    struct Case {
        const char* what;
        QStringList selected;
        const char* press; // "ok", "cancel", "escape", "double"
        QStringList added;
    };
    // All cases share one report, so each adds to the previous links, and the final rows hold
    // every tag added.
    const QList<Case> cases{{"cancel", {"Design", "Client A"}, "cancel", {}},
                            {"escape", {"Design"}, "escape", {}},
                            {"nothing selected", {}, "ok", {}},
                            {"ok", {"Meetings", "Design"}, "ok", {"Design", "Meetings"}},
                            {"double click", {"Client A"}, "double", {"Client A"}}};
    for (const Case& each : cases) {
        int height = 0;
        // The answerer captures the case and height by reference; it runs while the add button
        // click is handled, before the loop moves on.
        platform::Dialogs::setModalAnswerer([&](QWidget& shown) {
            auto& sheet = dynamic_cast<TagPickerSheet&>(shown);
            height = sheet.height();
            HMTagListbox& list = sheet.tagslist();
            // An ASSERT here leaves only the lambda, not the test.
            ASSERT_EQ(list.listCount(), 3);
            auto rowOf = [&list](const QString& label) {
                for (int row = 0; row < list.listCount(); ++row) {
                    if (list.cell(row, 0) == label)
                        return row;
                }
                // Returns -1 when no row has the label.
                return -1;
            };
            for (const QString& label : each.selected)
                list.setRowSelected(rowOf(label), true);
            if (QString::fromLatin1(each.press) == QLatin1String("cancel"))
                QTest::mouseClick(&sheet.cancelButton(), Qt::LeftButton);
            else if (QString::fromLatin1(each.press) == QLatin1String("escape"))
                QTest::keyClick(&list, Qt::Key_Escape);
            else if (QString::fromLatin1(each.press) == QLatin1String("ok"))
                QTest::mouseClick(&sheet.okButton(), Qt::LeftButton);
            else
                QTest::mouseDClick(
                    list.viewport(), Qt::LeftButton, {},
                    list.visualItemRect(list.topLevelItem(rowOf(each.selected.first()))).center());
            // The press itself puts the sheet away, not the test's answerer after it.
            EXPECT_FALSE(sheet.isVisible()) << each.what;
        });
        // The picked tags come in the list's row order, which is its own (here by label).
        const QStringList before = links(mine);
        QTest::mouseClick(&selector->addButton(), Qt::LeftButton);
        // The sheet is 20 less than the window's height; for example, a window 386 high gives 366.
        EXPECT_EQ(height, window->height() - 20) << each.what;
        // Cancel, escape and an empty choice add nothing, so the links equal those from before the
        // click.
        EXPECT_EQ(links(mine), before + each.added) << each.what;
    }
    // Design and Meetings come from the ok case, then Client A from the double click.
    EXPECT_EQ(rows(), (QStringList{"Design", "Meetings", "Client A"}));
}

} // namespace
