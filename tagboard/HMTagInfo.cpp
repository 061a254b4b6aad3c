/*
 * Holds one pill's view-items row together with its look. The enabled, selected, shown-text,
 * visible and hard-size values live in myVolatileData, a key-value store, while a tagged item
 * takes its text from the tag and its activation from the status manager. Pic builds the picture
 * on demand from lookNow and keeps it in p, and most setters that change the look drop it.
 * followActivation swaps to the other activation state, keeping the replaced picture so that
 * flipping back reuses it. Only deselection, saveChanges and SnapTo's moves reach the row.
 */
#include "tagboard/HMTagInfo.h"

#include "platform/Picture.h"
#include "tagboard/Grid.h"
#include "tagboard/HMTagPicture.h"
#include "tracking/HMTag.h"
#include "tracking/HMViewItemsTable.h"
#include "tracking/hmTagStatusManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kActivated = QStringLiteral("activated");
const QString kEnabled = QStringLiteral("enabled");
const QString kHardHeight = QStringLiteral("hardHeight");
const QString kHardWidth = QStringLiteral("hardWidth");
const QString kSelected = QStringLiteral("selected");
const QString kShowText = QStringLiteral("showtext");
const QString kText = QStringLiteral("text");
const QString kVisible = QStringLiteral("Visible");

// A snapped coordinate: the start of its cell plus the inset, without its fraction, and the
// inset alone when that falls below 0.
int snapped(int position, int cell, double inset)
{
    // Position 47 in cells of 20 with inset 3.5 gives floor(2.35) = 2, then 40 + 3.5 = 43.5,
    // truncated to 43.
    double value = std::trunc(std::floor(double(position) / cell) * cell + inset);
    // Position -5 with the same cell and inset gives -20 + 3.5 = -16.5, truncated to -16, which is
    // below 0, so the result is 3. A negative inset can still give a negative result.
    if (value < 0)
        value = std::trunc(inset);
    // Clamped so the conversion to int stays within int's range.
    return static_cast<int>(
        std::clamp(value, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

} // namespace

HMTagInfo::HMTagInfo() = default;

HMTagInfo::HMTagInfo(std::shared_ptr<OVTable> table) : HMViewItemRecord(std::move(table))
{
}

// Once registered, the rows the view-items table makes are HMTagInfo objects.
void HMTagInfo::registerWithViewItems()
{
    HMViewItemsTable::setRecordMaker(
        [](std::shared_ptr<OVTable> table) { return std::make_shared<HMTagInfo>(std::move(table)); });
}

HMTagInfo::HMTagInfo(int viewID, std::shared_ptr<HMTag> tag)
{
    setView_id(viewID);
    // Without a tag the item carries tag_id -1, and every tag-based getter falls back to the
    // stored values.
    if (tag) {
        setTag_id(tag->id());
        myTag = std::move(tag);
    } else {
        setTag_id(-1);
    }
}

void HMTagInfo::setDefaultValues()
{
    // emplace replaces any earlier store, so every key starts from these values, and the picture
    // goes too.
    myVolatileData.emplace();
    // Written directly: the item has no tag yet, so no setter would store or save anything else.
    myVolatileData->setValue(kEnabled, true);
    myVolatileData->setValue(kSelected, false);
    myVolatileData->setValue(kShowText, true);
    myVolatileData->setValue(kActivated, false);
    myVolatileData->setValue(kVisible, true);
    myVolatileData->setValue(kHardWidth, -1);
    myVolatileData->setValue(kHardHeight, -1);
    myVolatileData->setValue(kText, QString());
    p.reset();
}

QVariant HMTagInfo::VolatileData(const QString& key)
{
    // Every read and write settles the record first and makes the store on first use. A key never
    // set reads as an invalid QVariant: false, 0 or an empty string.
    settle();
    if (!myVolatileData)
        myVolatileData.emplace();
    return myVolatileData->value(key);
}

void HMTagInfo::setVolatileData(const QString& key, const QVariant& value)
{
    settle();
    if (!myVolatileData)
        myVolatileData.emplace();
    myVolatileData->setValue(key, value);
}

bool HMTagInfo::flag(const char* key)
{
    return VolatileData(QString::fromLatin1(key)).toBool();
}

void HMTagInfo::discardPicture()
{
    p.reset();
    myOtherState.picture.reset();
}

bool HMTagInfo::activated()
{
    // With a tag the status manager decides, and without a manager the item reads as off; only an
    // untagged item uses its stored flag.
    if (const auto tag = Tag_())
        return myTagStatusManager ? myTagStatusManager->TagStatus(tag) : false;
    return VolatileData(kActivated).toBool();
}

void HMTagInfo::setActivated(bool value)
{
    // With a tag the state is the manager's; setting it only tells the pill to look again.
    if (!Tag_())
        setVolatileData(kActivated, value);
    discardPicture();
}

bool HMTagInfo::followActivation()
{
    return followActivation(std::nullopt);
}

bool HMTagInfo::followActivation(std::optional<bool> on)
{
    // With no picture built there is nothing drawn to update, and Pic later builds it from the
    // current state.
    if (!p)
        return false;
    // The given state counts only for a tagged item; otherwise, or when none is given, activated()
    // is asked.
    const bool now = on && Tag_() ? *on : activated();
    if (now == myLook.activated)
        return false;
    // The replaced picture and its look go to myOtherState, and the true result says that the
    // picture changed.
    KeptPill shown{myLook, p};
    p = pictureOf(lookNow(now));
    myOtherState = std::move(shown);
    return true;
}

bool HMTagInfo::enabled()
{
    return VolatileData(kEnabled).toBool();
}

void HMTagInfo::setEnabled(bool value)
{
    setVolatileData(kEnabled, value);
    discardPicture();
}

int HMTagInfo::hardHeight()
{
    return VolatileData(kHardHeight).toInt();
}

void HMTagInfo::setHardHeight(int value)
{
    setVolatileData(kHardHeight, value);
}

int HMTagInfo::hardWidth()
{
    return VolatileData(kHardWidth).toInt();
}

void HMTagInfo::setHardWidth(int value)
{
    setVolatileData(kHardWidth, value);
}

bool HMTagInfo::selected()
{
    return VolatileData(kSelected).toBool();
}

void HMTagInfo::setSelected(bool value)
{
    setVolatileData(kSelected, value);
    // Only turning selection off writes the row, and then only when hasChangesToSave holds.
    if (!value)
        saveChanges();
    discardPicture();
}

bool HMTagInfo::hasChangesToSave()
{
    // An untagged item never saves. A tagged one saves when its row is not in the table yet or
    // when changedFields holds any field.
    return Tag_() && (!exists() || (changedFields && !changedFields->isEmpty()));
}

void HMTagInfo::saveChanges()
{
    // The rubber band deselects every item outside it at each mouse move, and closing the
    // board goes through every item: a row that already holds what the item holds is not
    // written again.
    if (hasChangesToSave())
        save();
}

void HMTagInfo::rereadRow()
{
    reload();
    // Cleared after the reload, so the row just read is not taken as changes to write back.
    changedFields.reset();
    discardPicture();
}

bool HMTagInfo::ShowText()
{
    return VolatileData(kShowText).toBool();
}

void HMTagInfo::setShowText(bool value)
{
    setVolatileData(kShowText, value);
}

void HMTagInfo::setTagStatusManager(std::shared_ptr<hmTagStatusManager> manager)
{
    myTagStatusManager = std::move(manager);
}

QString HMTagInfo::Text()
{
    // A tagged item's text is the tag's label, and setText relabels the tag itself.
    if (const auto tag = Tag_())
        return tag->label();
    return VolatileData(kText).toString();
}

void HMTagInfo::setText(const QString& text)
{
    if (const auto tag = Tag_())
        tag->setLabel(text);
    else
        setVolatileData(kText, text);
    discardPicture();
}

bool HMTagInfo::Visible()
{
    return VolatileData(kVisible).toBool();
}

void HMTagInfo::setVisible(bool value)
{
    setVolatileData(kVisible, value);
    // Hiding drops the picture, while showing again leaves Pic to rebuild it when asked.
    if (!value)
        discardPicture();
}

std::shared_ptr<platform::Picture> HMTagInfo::Pic()
{
    if (!p)
        p = pictureOf(lookNow(activated()));
    return p;
}

HMTagPicture HMTagInfo::lookNow(bool on)
{
    HMTagPicture pill;
    pill.activated = on;
    pill.enabled = enabled();
    pill.text = Text();
    pill.selected = selected();
    pill.showText = ShowText();
    pill.HardWidth = hardWidth();
    pill.HardHeight = hardHeight();
    return pill;
}

std::shared_ptr<platform::Picture> HMTagInfo::pictureOf(HMTagPicture look)
{
    myLook = look;
    // When the look asked for equals the one kept before the last flip, that picture is returned.
    // A tag switched on and off again is therefore drawn once for each state.
    if (myOtherState.picture && myOtherState.look == look)
        return myOtherState.picture;
    return look.Picture();
}

QVariant HMTagInfo::field(const QString& name)
{
    // The names are matched case-insensitively. label answers the pill's text, last_used and total
    // answer an empty string, and other names go to the row.
    if (name.compare(QLatin1String("label"), Qt::CaseInsensitive) == 0)
        return Text();
    if (name.compare(QLatin1String("last_used"), Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("total"), Qt::CaseInsensitive) == 0)
        return QString();
    return HMViewItemRecord::field(name);
}

void HMTagInfo::SnapTo(const Grid& grid)
{
    const int height = grid.Height();
    const int width = grid.Width();
    // No cells, no snapping: a division by 0 has no place to put the item.
    if (height <= 0 || width <= 0)
        return;
    // The inset centres the pill vertically in a cell and is used for x as well. A cell 24 high
    // with a pill 16 high gives 4, so x 47 in cells 20 wide snaps to 40 + 4 = 44.
    const double inset = (height - Pic()->height()) / 2.0;
    setX(snapped(x(), width, inset));
    setY(snapped(y(), height, inset));
}
