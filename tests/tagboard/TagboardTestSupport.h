#pragma once

#include "platform/Keyboard.h"
#include "platform/Picture.h"
#include "platform/RuntimeException.h"
#include "records/OVModel.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/OVFramework.h"
#include "tagboard/Grid.h"
#include "tagboard/HMTagInfo.h"
#include "tagboard/OVUserActionHistory.h"
#include "tagboard/hmTagBoard.h"
#include "tagboard/ovUserAction.h"
#include "tracking/HMTag.h"
#include "tracking/HMViewItemsModel.h"
#include "tracking/HMViewItemsTable.h"
#include "tracking/Models.h"
#include "tracking/SessionTestSupport.h"

#include <QList>
#include <QMap>
#include <QWidget>

namespace tagboardtest {

constexpr int kView = 1;

// The settings the pills and the grid read, as a first run leaves them.
inline void setSetting(const char* key, const QVariant& value)
{
    DesktopAppGlobals::framework().settingsModel(true)->setOVValue(QString::fromLatin1(key), value);
}

inline void firstRunSettings()
{
    setSetting("TagTextSize", 13);
    setSetting("TagColorOn", quint32(0x3F7CF0));
    setSetting("TagColorOff", quint32(0xBAE2F5));
}

// A tag board as small as the actions and the editor need: one view item per tag, kept in
// memory, its rows written as the real canvas writes them; actions handed over are performed
// and recorded, as the main window does. It has no close step and no session events: what
// the board keeps across a close and a reload is tested on the real canvas.
class FakeBoard final : public QWidget, public hmTagBoard {
public:
    FakeBoard() { resize(400, 300); }

    void add(const std::shared_ptr<HMTag>& tag, int x, int y, bool edit) override
    {
        auto item = std::make_shared<HMTagInfo>(kView, tag);
        item->setX(x);
        item->setY(y);
        item->setTagStatusManager(manager);
        item->saveChanges();
        items.insert(tag->id(), item);
        if (edit)
            ++editsOpened;
    }
    void removeTag(const std::shared_ptr<HMTag>& tag) override
    {
        if (tag == failToRemove)
            throw platform::RuntimeException(QStringLiteral("cannot remove"));
        const auto item = items.take(tag->id());
        if (!item)
            return;
        if (item->selected())
            item->setSelected(false);
        item->deleteRecord();
    }
    QPoint placeForNewTag(const std::shared_ptr<HMTag>& /*tag*/) override { return newTagPlace; }
    std::shared_ptr<HMTagInfo> TagViewItem(const std::shared_ptr<HMTag>& tag) override
    {
        return items.value(tag->id());
    }
    void setTagVisible(const std::shared_ptr<HMTag>& tag, bool visible) override
    {
        platform::deref(TagViewItem(tag).get(), "view item").setVisible(visible);
    }
    void setSelectTags(const QList<std::shared_ptr<HMTag>>& tags, bool selected) override
    {
        for (const auto& tag : tags)
            platform::deref(TagViewItem(tag).get(), "view item").setSelected(selected);
    }
    void Refresh(bool /*eraseBackground*/) override { ++refreshes; }
    void loadTags() override
    {
        items.clear();
        for (const auto& item : Models::ViewItemsModel()->Table()->items<HMTagInfo>(kView)) {
            item->setTagStatusManager(manager);
            items.insert(item->tag_id(), item);
        }
        ++loads;
    }
    std::shared_ptr<Grid> grid() override { return myGrid; }
    bool SnapToGrid() override { return snapToGrid; }
    void PerformUserAction(const std::shared_ptr<ovUserAction>& action) override
    {
        action->Perform();
        history.add(action);
    }
    void DoneEditing() override { ++editsDone; }
    void MouseUpDone() override { ++mouseUpsDone; }

    std::shared_ptr<hmTagStatusManager> manager;
    std::shared_ptr<HMTag> failToRemove;
    QMap<int, std::shared_ptr<HMTagInfo>> items;
    OVUserActionHistory history;
    bool snapToGrid = false;
    QPoint newTagPlace{10, 10};
    int editsOpened = 0;
    int editsDone = 0;
    int refreshes = 0;
    int mouseUpsDone = 0;
    int loads = 0;

private:
    std::shared_ptr<Grid> myGrid = std::make_shared<Grid>(this);
};

// A session on a fresh data file, the first-run tag settings and a board.
class TagboardTest : public sessiontest::SessionTest {
protected:
    void SetUp() override
    {
        sessiontest::SessionTest::SetUp();
        firstRunSettings();
        board = std::make_unique<FakeBoard>();
        board->manager = session;
    }
    void TearDown() override
    {
        board.reset();
        platform::Keyboard::setModifiersForTesting(std::nullopt);
        sessiontest::SessionTest::TearDown();
    }

    // The stored placement of the tag on the view: "x,y", or "" when it has no row.
    QString placement(const std::shared_ptr<HMTag>& tag) const
    {
        const auto rows =
            fileRows(QStringLiteral("select x, y from view_items where view_id = %1 and tag_id = %2")
                         .arg(kView)
                         .arg(tag->id()));
        return rows.isEmpty() ? QString() : rows[0].join(QLatin1Char(','));
    }
    QStringList labels() const { return fileColumn(QStringLiteral("select label from tags order by id")); }

    std::unique_ptr<FakeBoard> board;
};

} // namespace tagboardtest
