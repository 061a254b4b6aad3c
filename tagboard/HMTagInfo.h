#pragma once

#include "platform/TextDictionary.h"
#include "tagboard/HMTagPicture.h"
#include "tracking/HMViewItemRecord.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class Grid;
class HMTag;
class hmTagStatusManager;

namespace platform {
class Picture;
}

// One view item as a tag view shows it: the stored placement of a tag on a view (its row of
// view_items) plus display state that is never stored, a status manager that says whether
// the tag is on, and the pill picture, built once and kept until a change of the state that
// it shows. Deselecting an item that has a tag writes its row when the row is new or has
// unsaved changes, and so does saveChanges.
class HMTagInfo : public HMViewItemRecord {
public:
    // A new item without a tag and without a row.
    HMTagInfo();
    // For the view-items table, which makes every item record.
    explicit HMTagInfo(std::shared_ptr<OVTable> table);
    // Makes the view-items table hand out its rows as items of this class; called at launch.
    static void registerWithViewItems();
    // A new item on the view for the tag; tag_id -1 without a tag. Nothing is saved.
    HMTagInfo(int viewID, std::shared_ptr<HMTag> tag);

    // On: with a tag, what the status manager says (false without one), and setting only
    // drops the pill; without a tag, the item's own value.
    bool activated();
    void setActivated(bool value);
    bool enabled();
    void setEnabled(bool value);
    // The pill's size; any negative value fits it to the text. Setting keeps the pill.
    int hardHeight();
    void setHardHeight(int value);
    int hardWidth();
    void setHardWidth(int value);
    // Setting false on an item with a tag saves its row (see above).
    bool selected();
    void setSelected(bool value);
    // Setting keeps the pill.
    bool ShowText();
    void setShowText(bool value);
    std::shared_ptr<hmTagStatusManager> TagStatusManager() const { return myTagStatusManager; }
    void setTagStatusManager(std::shared_ptr<hmTagStatusManager> manager);
    // The tag's label when the item has a tag (writing stores the label at once, and a label
    // another tag holds raises HMDuplicateTagException), otherwise a text of the item's own.
    QString Text();
    void setText(const QString& text);
    // Hiding drops the pill; showing keeps it.
    bool Visible();
    void setVisible(bool value);

    // Whether the item has a tag and its row is new or has changes not yet saved.
    bool hasChangesToSave();
    // Writes the row of an item that has changes to save; an item whose row already holds
    // what it holds writes nothing.
    void saveChanges();
    // Reads the stored row again, forgetting the changes not yet saved.
    void rereadRow();

    // The pill picture, built when there is none.
    std::shared_ptr<platform::Picture> Pic();
    // Drops the pill, so that the next Pic builds it again.
    void discardPicture();
    // Changes the pill when the tag's state is no longer the one it shows; answers whether it
    // did.
    bool followActivation();
    // The same with the tag's state already known, on or off; none asks the manager.
    bool followActivation(std::optional<bool> on);

    // "label" is Text, "last_used" and "total" the empty text (the tag list's columns);
    // every other name the stored column.
    QVariant field(const QString& name) override;

    // Moves the item onto the grid: to the top-left corner of its cell plus half the
    // difference between the row height and the pill's height, in both directions, and into
    // the first column or row when that would be negative. Only x and y change, in memory.
    // A grid without cells leaves the item where it is.
    void SnapTo(const Grid& grid);

protected:
    void setDefaultValues() override;

    // The display state by key; a key never written raises KeyNotFoundException.
    QVariant VolatileData(const QString& key);
    void setVolatileData(const QString& key, const QVariant& value);

private:
    bool flag(const char* key);
    // The pill as the item would show it now, in that state.
    HMTagPicture lookNow(bool on);
    // The picture of that look, the kept one of the other state when it is alike.
    std::shared_ptr<platform::Picture> pictureOf(HMTagPicture look);

    std::shared_ptr<hmTagStatusManager> myTagStatusManager;
    std::optional<platform::TextDictionary> myVolatileData;
    std::shared_ptr<platform::Picture> p;
    // What the pill shows.
    HMTagPicture myLook;
    // The pill of the other state with its look: a tag switched on and off again is not drawn
    // anew each time.
    struct KeptPill {
        HMTagPicture look;
        std::shared_ptr<platform::Picture> picture;
    };
    KeptPill myOtherState;
};
