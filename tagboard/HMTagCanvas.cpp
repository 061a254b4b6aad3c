#include "tagboard/HMTagCanvas.h"

#include "controls/HMImages.h"
#include "core/CommonStrings.h"
#include "core/OVEvent.h"
#include "core/OVEventGlobals.h"
#include "core/OVLog.h"
#include "platform/Application.h"
#include "platform/Keyboard.h"
#include "platform/LocalizedText.h"
#include "platform/MenuBar.h"
#include "platform/MenuKeyboardReturn.h"
#include "platform/Picture.h"
#include "platform/RuntimeException.h"
#include "platform/SQLiteRecordSet.h"
#include "platform/Window.h"
#include "records/OVDatabase.h"
#include "records/OVDatabaseException.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "records/OVRecordIO.h"
#include "sheets/OVSheet.h"
#include "shell/HMMenus.h"
#include "shell/HMStrings.h"
#include "tagboard/Grid.h"
#include "tagboard/HMAddTag.h"
#include "tagboard/HMDragTagsAction.h"
#include "tagboard/HMRemoveTagsAction.h"
#include "tagboard/HMTagClickTimer.h"
#include "tagboard/HMTagDragAction.h"
#include "tagboard/HMTagDragData.h"
#include "tagboard/HMTagEditor.h"
#include "tagboard/HMTagInfo.h"
#include "tagboard/HMTagRemoveAction.h"
#include "tagboard/HMTagRows.h"
#include "tagboard/HMTagStatusActionNEW.h"
#include "tagboard/OVMarchingAnts.h"
#include "tagboard/TypeSelector.h"
#include "tracking/HMSession.h"
#include "tracking/HMTag.h"
#include "tracking/HMTagsModel.h"
#include "tracking/HMTagsTable.h"
#include "tracking/HMTimeSliceRecord.h"
#include "tracking/HMTimeTagRecord.h"
#include "tracking/HMViewItemsModel.h"
#include "tracking/HMViewItemsTable.h"
#include "tracking/HMViewRecord.h"
#include "tracking/HMViewsModel.h"
#include "tracking/HMViewsTable.h"
#include "tracking/Models.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QSet>
#include <QStyleHints>
#include <algorithm>
#include <functional>

namespace {

// The ids of the tags on in the running slice when the pills show the session's state (none
// otherwise): the same answer the session gives tag by tag, from one query.
std::optional<QSet<int>> sessionTagIDs(const std::shared_ptr<hmTagStatusManager>& manager)
{
    const std::shared_ptr<HMSession> session = Models::Session();
    if (!manager || manager.get() != static_cast<hmTagStatusManager*>(session.get()))
        return std::nullopt;
    QSet<int> ids;
    if (const std::shared_ptr<HMTimeSliceRecord> slice = session->ActiveSlice()) {
        for (const auto& link : slice->TimeTags())
            ids.insert(link->tag_id());
    }
    return ids;
}

HMTagCanvas::MenuRunner& menuRunner()
{
    static HMTagCanvas::MenuRunner runner;
    return runner;
}

HMTagCanvas::DragRunner& dragRunner()
{
    static HMTagCanvas::DragRunner runner;
    return runner;
}

HMTagCanvas::RemoverOpener& removerOpener()
{
    static HMTagCanvas::RemoverOpener opener;
    return opener;
}

// Darkens what lies below by the highlight mask's grey (B3): alpha = 255 - 0xB3.
constexpr int kHighlightAlpha = 255 - 0xB3;

QString snapKey(int viewID)
{
    return QStringLiteral("SnapToGrid_") + QString::number(viewID);
}

// A menu item of the product menus by menu and item name (the contextual menu's items).
std::shared_ptr<platform::MenuItem> productItem(const char* menu, const char* item)
{
    const auto owner = HMMenus::instance()->child(QString::fromLatin1(menu));
    return owner ? owner->child(QString::fromLatin1(item)) : nullptr;
}

// A menu item of the menu bar the front window shows, else the application's.
std::shared_ptr<platform::MenuItem> barItem(const char* menu, const char* item)
{
    platform::Application* app = platform::Application::instance();
    if (!app)
        return nullptr;
    const platform::Window* front = app->frontWindow();
    const auto bar = front ? front->menuBarModel() : app->menuBar();
    const auto owner = bar ? bar->child(QString::fromLatin1(menu)) : nullptr;
    return owner ? owner->child(QString::fromLatin1(item)) : nullptr;
}

// The character code of the key's first character; 0 for no text.
int keyCode(const QString& key)
{
    return key.isEmpty() ? 0 : key.front().unicode();
}

// The canvas's key map works on the framework's key characters.
QString keyText(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Return:
        return QStringLiteral("\r");
    case Qt::Key_Enter:
        return QString(QChar(3));
    case Qt::Key_Tab:
        return QStringLiteral("\t");
    case Qt::Key_Backspace:
        return QString(QChar(8));
    case Qt::Key_Left:
        return QString(QChar(28));
    case Qt::Key_Right:
        return QString(QChar(29));
    case Qt::Key_Up:
        return QString(QChar(30));
    case Qt::Key_Down:
        return QString(QChar(31));
    case Qt::Key_Escape:
        return QString(QChar(27));
    default:
        return event.text();
    }
}

} // namespace

HMTagCanvas::HMTagCanvas(QWidget* parent) : QWidget(parent)
{
    // Painting covers every pixel, so Qt need not clear the area first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    setAcceptDrops(true);
    bindMenuHandlers();
}

HMTagCanvas::~HMTagCanvas()
{
    try {
        close();
    } catch (...) {
        OVDatabaseException::report(std::current_exception(), QStringLiteral("HMTagCanvas.Close"));
    }
    OVEventGlobals::stopListening(this);
    if (myClickTimer)
        myClickTimer->Kill();
}

QString HMTagCanvas::kDragType()
{
    return HMTagDragData::mimeType();
}

QString HMTagCanvas::kRemoveMessage()
{
    return platform::localized("HMTagCanvas.kRemoveMessage",
                               "Are you sure you want to remove the selected tags from this view?");
}

QString HMTagCanvas::kLabelNotSaved()
{
    return platform::localized("HMTagCanvas.kLabelNotSaved", "The label \"\\1\"");
}

QString HMTagCanvas::kPlacesNotSaved()
{
    return platform::localized("HMTagCanvas.kPlacesNotSaved", "The places of the tags on the board");
}

QString HMTagCanvas::kRemoveExplanation()
{
    return platform::localized("HMTagCanvas.kRemoveExplanation",
                               "Removing tags will not affect your past history. Any tags that have been "
                               "used in past time slices will remain available in the Reports window.");
}

void HMTagCanvas::setMenuRunner(MenuRunner runner)
{
    menuRunner() = std::move(runner);
}

void HMTagCanvas::setDragRunner(DragRunner runner)
{
    dragRunner() = std::move(runner);
}

void HMTagCanvas::setRemoverOpener(RemoverOpener opener)
{
    removerOpener() = std::move(opener);
}

bool HMTagCanvas::hasRemoverOpener()
{
    return bool(removerOpener());
}

// ---- view and record ---------------------------------------------------------------------

QString HMTagCanvas::ViewName()
{
    return Record()->name();
}

void HMTagCanvas::setViewName(const QString& name)
{
    myRecord = Models::ViewsModel()->Table()->RecordByName(name);
    if (!myRecord->exists()) {
        // Made as the window opens, at the launch as a rule, where nothing waits for another
        // program's lock.
        const OVUnattendedWrite::NoWait noWait(Models::Database().get());
        myRecord->save();
    }
    loadTags();
}

std::shared_ptr<HMViewRecord> HMTagCanvas::Record()
{
    if (!myRecord)
        myRecord = std::make_shared<HMViewRecord>();
    return myRecord;
}

void HMTagCanvas::setTagStatusManager(std::shared_ptr<hmTagStatusManager> manager)
{
    myTagStatusManager = std::move(manager);
    for (const auto& [id, item] : myTagToViewItemDictionary)
        item->setTagStatusManager(myTagStatusManager);
}

bool HMTagCanvas::TagStatus(const std::shared_ptr<HMTag>& tag)
{
    return platform::deref(myTagStatusManager.get(), "tag status manager").TagStatus(tag);
}

std::shared_ptr<HMTagInfo> HMTagCanvas::TagViewItem(const std::shared_ptr<HMTag>& tag)
{
    if (!tag)
        return nullptr;
    const auto found = myTagToViewItemDictionary.find(tag->id());
    return found == myTagToViewItemDictionary.end() ? nullptr : found->second;
}

void HMTagCanvas::setTagViewItem(const std::shared_ptr<HMTag>& tag, const std::shared_ptr<HMTagInfo>& item)
{
    if (item) {
        item->setTagStatusManager(myTagStatusManager);
        myTagToViewItemDictionary[tag->id()] = item;
    } else {
        myTagToViewItemDictionary.erase(tag->id());
    }
}

std::shared_ptr<HMTag> HMTagCanvas::tag_(int id) const
{
    for (const auto& tag : myTags) {
        if (tag->id() == id)
            return tag;
    }
    return nullptr;
}

void HMTagCanvas::setTagVisible(const std::shared_ptr<HMTag>& tag, bool visible)
{
    const auto item = TagViewItem(tag);
    platform::deref(item.get(), "view item of the tag").setVisible(visible);
    Refresh(item);
}

void HMTagCanvas::Refresh(bool eraseBackground)
{
    Q_UNUSED(eraseBackground); // painting covers the whole area
    update();
}

void HMTagCanvas::Refresh(const std::shared_ptr<HMTagInfo>& item)
{
    if (item)
        update(pillRect(item));
}

QRect HMTagCanvas::pillRect(const std::shared_ptr<HMTagInfo>& item) const
{
    const auto pic = item->Pic();
    return QRect(item->x(), item->y(), pic ? pic->width() : 0, pic ? pic->height() : 0);
}

void HMTagCanvas::Enable(bool enabled)
{
    for (const auto& tag : myTags) {
        if (const auto item = TagViewItem(tag))
            item->setEnabled(enabled);
    }
    setEnabled(enabled);
    Refresh(false);
}

// ---- opening, loading, closing ---------------------------------------------------------

void HMTagCanvas::open()
{
    if (myOpened)
        return;
    myOpened = true;
    OVEventGlobals::ListenTo(this, Models::TagsModel().get());
    OVEventGlobals::ListenTo(this, Models::ViewItemsModel().get());
    OVEventGlobals::ListenTo(this, Models::Session().get());
    if (ViewCurrentSlice)
        setTagStatusManager(Models::Session());
    myGrid = std::make_shared<Grid>(this);
    mySnapToGrid = OVModelGlobals::displayPrefsModel()->OVValue(snapKey(Record()->id())).toBool();
    myTypeSelector = std::make_unique<TypeSelector>();
    if (OpenEvent)
        OpenEvent();
}

void HMTagCanvas::showEvent(QShowEvent* event)
{
    open();
    QWidget::showEvent(event);
}

void HMTagCanvas::close()
{
    if (myClosed || !myOpened)
        return;
    myClosed = true;
    OVEventGlobals::stopListening(this);
    // A label or a row that cannot be saved still lets the grid and the buffer go.
    const auto release = qScopeGuard([this] {
        if (myGrid)
            myGrid->destroy();
        if (myTypeSelector)
            myTypeSelector->Destroy();
    });
    // The board is going and nothing will try again: what the file refuses is told now, by
    // what it was, and a refused label does not keep the places from being stored.
    const QString label = myEditor ? myEditor->Text() : QString();
    try {
        StopEditing();
    } catch (...) {
        OVDatabaseException::report(std::current_exception(), QStringLiteral("HMTagCanvas.Close"),
                                    platform::fillBlanks(kLabelNotSaved(), {label}));
    }
    try {
        storeItems();
    } catch (...) {
        OVDatabaseException::report(std::current_exception(), QStringLiteral("HMTagCanvas.Close"),
                                    kPlacesNotSaved());
    }
}

namespace {

// Runs the step on every item, one that fails keeping none of the others from it; the first
// failure is raised at the end.
void eachItem(const QList<std::shared_ptr<HMTagInfo>>& items, const std::function<void(HMTagInfo&)>& step)
{
    std::exception_ptr failure;
    for (const auto& item : items) {
        try {
            step(*item);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

bool anyUnstored(const QList<std::shared_ptr<HMTagInfo>>& items)
{
    return std::any_of(items.begin(), items.end(), [](const auto& item) { return item->hasChangesToSave(); });
}

} // namespace

void HMTagCanvas::storeItems()
{
    // A board whose places are all stored begins no transaction: closing it while another
    // program holds the file has nothing to wait for, and nothing to tell.
    QList<std::shared_ptr<HMTagInfo>> items;
    for (const auto& [id, item] : myTagToViewItemDictionary) {
        if (item->hasChangesToSave())
            items.append(item);
    }
    if (items.isEmpty())
        return;
    HMTagRows::inOneTransaction([&] { eachItem(items, [](HMTagInfo& item) { item.saveChanges(); }); });
}

// What a deselection stores (a pill's raise, a nudge's place) is none of the user's asking:
// they clicked into a field or on another pill, or the keyboard left the board. The window must
// not stand still for another program that holds the file, so such a write goes unattended:
// refused at once and told once; what it could not store stays with the items, for the next
// deselection that stores anything or the board's close.
void HMTagCanvas::deselect(const QList<std::shared_ptr<HMTagInfo>>& items)
{
    QList<std::shared_ptr<HMTagInfo>> owed;
    for (const auto& [id, item] : myTagToViewItemDictionary) {
        if (!item->selected() && item->hasChangesToSave())
            owed.append(item);
    }
    const auto deselectAndStore = [&] {
        eachItem(items, [](HMTagInfo& item) { item.setSelected(false); });
        eachItem(owed, [](HMTagInfo& item) { item.saveChanges(); });
    };
    // A deselection that stores nothing is no write the file took.
    if (owed.isEmpty() && !anyUnstored(items))
        deselectAndStore();
    else
        myDeselectedPlaces.run(Models::Database(), deselectAndStore);
}

void HMTagCanvas::placeItems(const QList<std::shared_ptr<HMTagInfo>>& items,
                             const std::function<void(HMTagInfo&)>& place)
{
    HMTagRows::changeBoard(handle(), [&] {
        for (const auto& item : items) {
            place(*item);
            item->saveChanges();
        }
    });
    Refresh(false);
}

// Whether the tags table holds a row of that id, asked of the file now; raises when the file
// does not answer, which is no proof either way.
static bool tagRowIsStored(int id)
{
    return Models::TagsModel()->Table()->storedTag(id) != nullptr;
}

void HMTagCanvas::loadTags()
{
    myRowsChanged = false;
    myLoadedDataVersion = fileDataVersion();
    myTagToViewItemDictionary.clear();
    const auto items = Models::ViewItemsModel()->Table()->items<HMTagInfo>(Record()->id());
    myTags.clear();
    for (const auto& item : items) {
        try {
            std::shared_ptr<HMTag> tag;
            try {
                tag = item->Tag_();
            } catch (...) {
                // Decided below by a fresh look-up.
            }
            if (tag && tag->exists()) {
                myTags.append(tag);
                setTagViewItem(tag, item);
                continue;
            }
            // Only a look-up that finds no such tag lets the item go for good; a file that does
            // not answer, or that another program holds, keeps the row for another time.
            if (!tagRowIsStored(item->tag_id()))
                myGoneTagItems.run(Models::Database(), [&item] { item->deleteRecord(); });
        } catch (...) {
            OVDatabaseException::report(std::current_exception(), QStringLiteral("HMTagCanvas.loadTags"));
        }
    }
    Refresh(false);
}

qint64 HMTagCanvas::fileDataVersion() const
{
    try {
        const auto database = Models::Database();
        const auto rows = database ? database->dbSQLSelect(QStringLiteral("pragma data_version")) : nullptr;
        if (rows && !rows->eof())
            return rows->field(0).toLongLong();
    } catch (...) {
        // Unknown: the board loads its rows at the next occasion.
    }
    return -1;
}

bool HMTagCanvas::rowsChanged()
{
    if (myRowsChanged || myLoadedDataVersion < 0)
        return true;
    // Another copy of the program writes to the file through a connection of its own.
    return fileDataVersion() != myLoadedDataVersion;
}

bool HMTagCanvas::holdsWhatTheRowSays(const OVEvent& event, OVBroadcasterInterface* broadcaster)
{
    // Only a change of columns whose values the board already holds, as when the board
    // stores its own item or a label typed on it.
    if (!event.is(OVRecordIO::kRecordChanged))
        return false;
    const QVariant changed = event.getNamedParameter(OVRecordIO::kChangedFieldsParameter);
    if (!changed.canConvert<platform::TextDictionary>())
        return false;
    const auto fields = changed.value<platform::TextDictionary>();
    const int id = event.getNamedParameter(OVRecordIO::kRecordIDParameter).toInt();
    std::shared_ptr<OVRecord> held;
    if (broadcaster == Models::TagsModel().get()) {
        held = tag_(id);
        if (!held)
            return true; // a tag the board does not show
    } else {
        for (const auto& [tagID, item] : myTagToViewItemDictionary) {
            if (item->id() == id)
                held = item;
        }
    }
    if (!held)
        return false;
    for (int i = 0; i < fields.count(); ++i) {
        if (held->field(fields.key(i)).toString() != fields.value(fields.key(i)).toString())
            return false;
    }
    return true;
}

void HMTagCanvas::noteRowEvent(const OVEvent& event, OVBroadcasterInterface* broadcaster)
{
    if (!myRowsChanged && !holdsWhatTheRowSays(event, broadcaster))
        myRowsChanged = true;
}

void HMTagCanvas::rereadItems()
{
    for (const auto& [id, item] : myTagToViewItemDictionary) {
        try {
            item->rereadRow();
        } catch (...) {
            OVLog::process(std::current_exception(), QStringLiteral("HMTagCanvas.rereadItems"), false);
        }
    }
    Refresh(false);
}

void HMTagCanvas::followSliceTags()
{
    // Only the pills whose state changed are drawn again. The states come in one query rather
    // than one per pill.
    const std::optional<QSet<int>> on = sessionTagIDs(myTagStatusManager);
    for (const auto& [id, item] : myTagToViewItemDictionary) {
        const QRect before = pillRect(item);
        if (item->followActivation(on ? std::optional<bool>(on->contains(id)) : std::nullopt)) {
            update(before);
            Refresh(item);
        }
    }
}

void HMTagCanvas::handleOVEvent(const OVEvent& event, OVBroadcasterInterface* broadcaster)
{
    if (broadcaster == Models::TagsModel().get() || broadcaster == Models::ViewItemsModel().get()) {
        noteRowEvent(event, broadcaster);
        if (broadcaster == Models::TagsModel().get() && event.is(OVRecordIO::kRecordDeleted))
            removeTag(event.getNamedParameter(OVRecordIO::kRecordIDParameter).toInt());
        return;
    }
    if (broadcaster != Models::Session().get())
        return;
    if (event.is(HMSession::kActiveSliceTagsChanged)) {
        std::shared_ptr<HMTag> named;
        for (const auto& [key, on] :
             {std::pair{HMSession::kOnParameter, true}, std::pair{HMSession::kOffParameter, false}}) {
            if (!event.hasNamedParameter(key))
                continue;
            named = OVRecordIO::fromVariant<HMTag>(event.getNamedParameter(key));
            if (const auto item = TagViewItem(named)) {
                item->setActivated(on);
                Refresh(item);
            }
        }
        if (!named) {
            // The slice's tags changed as a whole (a new slice, an undo): the pills follow;
            // the rows are read again only when they may have changed.
            if (rowsChanged())
                loadTags();
            else
                followSliceTags();
        }
    } else if (event.is(HMSession::kActiveSliceIsOld)) {
        update();
    }
}

// ---- painting ----------------------------------------------------------------------------

bool HMTagCanvas::snapping() const
{
    return platform::Keyboard::commandKey() != mySnapToGrid;
}

void HMTagCanvas::drawPills(QPainter& g, const QRect& area, bool selectedOnly)
{
    for (const auto& tag : std::as_const(myTags)) {
        try {
            const auto item = TagViewItem(tag);
            if (!item || !item->Visible() || (selectedOnly && !item->selected()))
                continue;
            const QRect bounds = pillRect(item);
            if (!bounds.intersects(area))
                continue;
            item->Pic()->drawOn(g, bounds.topLeft());
        } catch (...) {
            // One pill that cannot be drawn must not cost the others.
            OVLog::process(std::current_exception(), QStringLiteral("HMTagCanvas.Paint"), false);
        }
    }
}

void HMTagCanvas::paintEvent(QPaintEvent* event)
{
    QPainter g(this);
    const QRect area = event->rect();
    g.setClipRect(area);
    const HMTagPicture::Style style = HMTagPicture::currentStyle();
    if (style != myPillStyle) {
        // The pills' colours or text size changed in the settings: every pill is drawn anew.
        myPillStyle = style;
        for (const auto& [id, item] : myTagToViewItemDictionary)
            item->discardPicture();
        if (area != rect())
            update();
    }
    HMImages::drawWorkBackground(g, rect());
    if (DraggingTags && snapping() && myGrid)
        myGrid->draw(g, size());
    drawPills(g, area, false);
    if (myHilightSelection) {
        g.fillRect(rect(), QColor(0, 0, 0, kHighlightAlpha));
        drawPills(g, area, true);
    }
    if (Selector) {
        if (const auto band = Selector->pic())
            band->drawOn(g, Selector->Left, Selector->Top);
    }
}

// ---- selection and mouse -----------------------------------------------------------------

QList<std::shared_ptr<HMTagInfo>> HMTagCanvas::Selection() const
{
    QList<std::shared_ptr<HMTagInfo>> selected;
    for (const auto& [id, item] : myTagToViewItemDictionary) {
        if (item->selected())
            selected.append(item);
    }
    return selected;
}

QList<std::shared_ptr<HMTag>> HMTagCanvas::SelectedTags() const
{
    QList<std::shared_ptr<HMTag>> selected;
    for (const auto& tag : myTags) {
        const auto found = myTagToViewItemDictionary.find(tag->id());
        if (found != myTagToViewItemDictionary.end() && found->second->selected())
            selected.append(tag);
    }
    return selected;
}

void HMTagCanvas::deselectAll()
{
    deselect(Selection());
    Refresh(false);
}

void HMTagCanvas::setSelectTags(const QList<std::shared_ptr<HMTag>>& tags, bool selected)
{
    for (const auto& tag : tags) {
        const auto item = TagViewItem(tag);
        if (!item)
            continue;
        // Deselecting an unchanged, unselected item would write its row for nothing.
        if (item->selected() != selected) {
            if (selected)
                item->setSelected(true);
            else
                deselect({item});
        }
        Refresh(item);
    }
}

void HMTagCanvas::Nudge(int dx, int dy)
{
    const int factor = platform::Keyboard::optionKey() ? 10 : 1;
    placeItems(Selection(), [&](HMTagInfo& item) {
        item.setX(item.x() + dx * factor);
        item.setY(item.y() + dy * factor);
    });
}

void HMTagCanvas::ToggleTagStatus()
{
    myHilightSelection = false;
    auto& manager = platform::deref(myTagStatusManager.get(), "tag status manager");
    for (const auto& tag : SelectedTags())
        HMTagRows::switchTag(manager, tag, !manager.TagStatus(tag));
    if (myTypeSelector)
        myTypeSelector->reset();
    Refresh(false);
}

void HMTagCanvas::PerformUserAction(const std::shared_ptr<ovUserAction>& action)
{
    if (!action)
        return;
    const QPointer<HMTagCanvas> alive(this);
    try {
        if (PerformUserActionEvent && PerformUserActionEvent(action))
            return;
        action->Perform();
    } catch (...) {
        // A refused action leaves the file as it was: the pills go back to their rows as the
        // file holds them, without the raises not yet stored.
        if (alive)
            rereadItems();
        throw;
    }
}

bool HMTagCanvas::MouseDown(int x, int y, bool contextual)
{
    myHilightSelection = false;
    StopEditing();
    myClickedTag.reset();
    myDragAction = std::make_shared<HMDragTagsAction>(*this);
    setFocus(Qt::MouseFocusReason);

    const bool shift = platform::Keyboard::shiftKey();
    bool hit = false;
    for (qsizetype i = myTags.size() - 1; i >= 0; --i) {
        const auto tag = myTags[i];
        const auto item = TagViewItem(tag);
        if (!item)
            continue;
        const QRect bounds = pillRect(item);
        const bool inside = item->x() < x && x < item->x() + bounds.width() && item->y() < y &&
                            y < item->y() + bounds.height();
        if (!inside)
            continue;
        hit = true;
        if (shift) {
            if (item->selected())
                deselect({item});
            else
                item->setSelected(true);
        } else {
            if (!item->selected())
                deselectAll();
            item->setSelected(true);
            myClickedTag = tag;
        }
        myTags.removeAt(i);
        myTags.append(tag);
        raiseAboveOthers(item);
        Refresh(item);
        break;
    }
    xstart = x;
    ystart = y;
    myPressIsDrag = false;
    if (!hit && !shift) {
        DraggingTags = false;
        deselectAll();
        Selector = std::make_unique<OVMarchingAnts>(x, y, x, y);
    } else {
        DraggingTags = true;
    }
    for (const auto& item : Selection())
        myDragAction->add(std::make_shared<HMTagDragAction>(item, *this));
    if (contextual) {
        Refresh(false);
        return false;
    }
    return true;
}

void HMTagCanvas::MouseDrag(int x, int y)
{
    // A hand that clicks moves the pointer a pixel or two, and a pointer may report a move
    // where it did not move: the press stays a click, moving and selecting nothing, until the
    // pointer has gone the platform's drag distance from where it was pressed.
    if (!myPressIsDrag) {
        const int distance = QGuiApplication::styleHints()->startDragDistance();
        if ((QPoint(x, y) - QPoint(xstart, ystart)).manhattanLength() < distance)
            return;
        myPressIsDrag = true;
    }
    if (Selector || Selection().isEmpty()) {
        if (!Selector)
            return; // nothing to stretch and nothing to move
        const OVMarchingAnts old(*Selector);
        Selector->SetSecondPoint(x, y);
        for (const auto& tag : QList(myTags)) {
            const auto item = TagViewItem(tag);
            if (!item)
                continue;
            const QRect bounds = pillRect(item);
            const OVRectangle pill(bounds.left(), bounds.top(), bounds.left() + bounds.width(),
                                   bounds.top() + bounds.height());
            setSelectTags({tag}, Selector->intersects(pill));
        }
        update(QRect(old.Left, old.Top, old.Width + 1, old.Height + 1));
        update(QRect(Selector->Left, Selector->Top, Selector->Width + 1, Selector->Height + 1));
        return;
    }
    QStringList ids;
    for (const auto& tag : SelectedTags()) {
        const auto item = TagViewItem(tag);
        item->setX(item->x() + x - xstart);
        item->setY(item->y() + y - ystart);
        ids << QString::number(tag->id());
    }
    if (x != xstart || y != ystart)
        myClickedTag.reset();
    xstart = x;
    ystart = y;
    if (x <= 0 || x >= width() || y <= 0 || y >= height())
        dragOut(ids, x, y);
    Refresh(false);
}

void HMTagCanvas::dragOut(const QStringList& ids, int x, int y)
{
    auto drag = new QDrag(this); // Qt deletes a drag once it has run
    auto data = std::make_unique<QMimeData>();
    data->setData(kDragType(), ids.join(QLatin1Char(',')).toLatin1());
    drag->setMimeData(data.release());
    const auto selected = Selection();
    const QSize size = selected.isEmpty() ? QSize(1, 1) : pillRect(selected.last()).size();
    QPixmap feedback(size.expandedTo(QSize(1, 1)));
    feedback.fill(Qt::transparent);
    drag->setPixmap(feedback);
    drag->setHotSpot(QPoint(0, 0));
    Q_UNUSED(x);
    Q_UNUSED(y);
    if (dragRunner())
        dragRunner()(*drag);
    else
        drag->exec(Qt::CopyAction | Qt::MoveAction);
    // The tags go back to where they were last stored.
    for (const auto& item : Selection())
        item->reload();
    // The drag ended the press: no release follows it here.
    DraggingTags = false;
    myClickedTag.reset();
    myDragAction.reset();
}

void HMTagCanvas::MouseUpDone()
{
    DraggingTags = false;
    Selector.reset();
    if (myClickTimer) {
        myClickTimer->Kill();
        myClickTimer.reset();
    }
    if (myClickedTag) {
        const bool now = TagStatus(myClickedTag);
        PerformUserAction(std::make_shared<HMTagStatusActionNEW>(myClickedTag, myTagStatusManager, !now));
    } else if (myDragAction && myDragAction->Valid()) {
        const auto move = std::exchange(myDragAction, nullptr);
        move->SaveEndLocations();
        PerformUserAction(move);
    }
    myDragAction.reset();
    Refresh(false);
}

void HMTagCanvas::mousePressEvent(QMouseEvent* event)
{
    const bool contextual = event->button() == Qt::RightButton;
    if (event->button() != Qt::LeftButton && !contextual)
        return;
    const QPoint at = event->position().toPoint();
    myPressTakesDrags = MouseDown(at.x(), at.y(), contextual);
}

void HMTagCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (!myPressTakesDrags || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint at = event->position().toPoint();
    MouseDrag(at.x(), at.y());
}

void HMTagCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !myPressTakesDrags)
        return;
    myPressTakesDrags = false;
    MouseUpDone();
}

// ---- drag and drop -----------------------------------------------------------------------

void HMTagCanvas::raiseWindow()
{
    if (auto* owner = qobject_cast<platform::Window*>(window()))
        owner->bringToFront();
    else
        window()->raise();
}

void HMTagCanvas::dragEnterEvent(QDragEnterEvent* event)
{
    raiseWindow();
    if (event->mimeData()->hasFormat(kDragType()))
        event->acceptProposedAction();
}

void HMTagCanvas::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasFormat(kDragType()))
        event->acceptProposedAction();
}

void HMTagCanvas::dropEvent(QDropEvent* event)
{
    const QPoint at = event->position().toPoint();
    DropObject(*event->mimeData(), at.x(), at.y());
    event->acceptProposedAction();
}

void HMTagCanvas::DropObject(const QMimeData& data, int x, int y)
{
    if (!data.hasFormat(kDragType()))
        return;
    // Only the leading number counts; text that starts with none reads as 0.
    const QString text = QString::fromLatin1(data.data(kDragType()));
    qsizetype end = 0;
    if (end < text.size() && (text[end] == QLatin1Char('-') || text[end] == QLatin1Char('+')))
        ++end;
    while (end < text.size() && text[end].isDigit())
        ++end;
    bool ok = false;
    const qlonglong number = text.left(end).toLongLong(&ok);
    if (!ok || number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return; // no id, or none that a tag could have
    const int id = int(number);

    if (id == -1) {
        PerformUserAction(std::make_shared<HMAddTag>(*this, HMTag::create(), x, y, true));
        return;
    }
    if (const auto shown = tag_(id)) {
        const auto item = TagViewItem(shown);
        auto move = std::make_shared<HMTagDragAction>(item, *this);
        item->setX(x);
        item->setY(y);
        move->SaveEndLocation();
        PerformUserAction(move);
        deselectAll();
        setSelectTags({shown}, true);
        return;
    }
    const auto stored = Models::TagsModel()->Table()->storedTag(id);
    if (!stored)
        return; // names no stored tag: ignored
    PerformUserAction(std::make_shared<HMAddTag>(*this, stored, x, y, false));
    deselectAll();
    setSelectTags({stored}, true);
}

// ---- board operations --------------------------------------------------------------------

// A raised pill's layer lies above the layer of every other pill on the board, not at its place
// in the list: layers stored by another road (the starter file counts from one) or by earlier
// raises would otherwise tie with it, and the next launch, which stacks by layer, could put it
// below a pill the user saw it over. One on top already keeps its layer, and its row.
void HMTagCanvas::raiseAboveOthers(const std::shared_ptr<HMTagInfo>& raised)
{
    int top = -1;
    for (const auto& tag : myTags) {
        if (const auto item = TagViewItem(tag); item && item != raised)
            top = std::max(top, item->z());
    }
    if (raised->z() <= top)
        raised->setZ(top + 1);
}

void HMTagCanvas::add(const std::shared_ptr<HMTag>& given, int x, int y, bool edit)
{
    const auto tag = given ? given : HMTag::create();
    auto item = std::make_shared<HMTagInfo>(Record()->id(), tag);
    item->setX(x);
    item->setY(y);
    item->setZ(0);
    raiseAboveOthers(item);
    // Stored before it shows: whichever action, undo or redo puts a pill on the board, a
    // relaunch finds it there.
    item->saveChanges();
    myTags.append(tag);
    setTagViewItem(tag, item);
    if (edit)
        EditTag(tag);
    Refresh(false);
}

QPoint HMTagCanvas::placeForNewTag(const std::shared_ptr<HMTag>& tag)
{
    // The first place tried, the step between places and the room kept around every pill.
    constexpr int kFirst = 10;
    constexpr int kStep = 10;
    constexpr int kGap = 4;
    // Measured as it will show, before anything is stored.
    const QSize pill = pillRect(std::make_shared<HMTagInfo>(Record()->id(), tag)).size();
    QList<QRect> taken;
    for (const auto& shown : myTags) {
        if (const auto item = TagViewItem(shown))
            taken.append(pillRect(item).adjusted(-kGap, -kGap, kGap, kGap));
    }
    for (int y = kFirst; y + pill.height() <= height(); y += kStep) {
        for (int x = kFirst; x + pill.width() <= width(); x += kStep) {
            const QRect place(QPoint(x, y), pill);
            if (std::none_of(taken.cbegin(), taken.cend(),
                             [&place](const QRect& other) { return other.intersects(place); }))
                return place.topLeft();
        }
    }
    // A board without room anywhere: the top left, as always.
    return {kFirst, kFirst};
}

void HMTagCanvas::removeTag(const std::shared_ptr<HMTag>& tag)
{
    if (tag)
        removeTag(tag->id());
}

void HMTagCanvas::removeTag(int id)
{
    for (qsizetype i = myTags.size() - 1; i >= 0; --i) {
        const auto tag = myTags[i];
        if (tag->id() != id)
            continue;
        const auto item = TagViewItem(tag);
        QRect bounds;
        if (item) {
            bounds = pillRect(item);
            if (item->selected())
                item->setSelected(false);
            item->deleteRecord();
        }
        setTagViewItem(tag, nullptr);
        myTags.removeAt(i);
        update(bounds);
        return;
    }
}

// ---- commands ----------------------------------------------------------------------------

void HMTagCanvas::bindMenuHandlers()
{
    bindMenuHandler(QStringLiteral("Cleanup"), [this] {
        CleanUp();
        return true;
    });
    bindMenuHandler(QStringLiteral("removeOldTagsConfirm"), [this] {
        RemoveOldTags();
        return true;
    });
    bindMenuHandler(QStringLiteral("TagEdit"), [this] {
        EditSelectedTag();
        return true;
    });
    bindMenuHandler(QStringLiteral("TagNew"), [this] {
        MakeNewTag();
        return true;
    });
    bindMenuHandler(QStringLiteral("TagRemove"), [this] {
        removeSelectedTags();
        return false;
    });
    bindMenuHandler(QStringLiteral("TagsOff"), [this] {
        AllTagsOff();
        return false;
    });
    bindMenuHandler(QStringLiteral("TagToggle"), [this] {
        ToggleTagStatus();
        return false;
    });
    bindMenuHandler(QStringLiteral("TagNewContextual"), [this] {
        NewTagContextual();
        return true;
    });
}

void HMTagCanvas::AllTagsOff()
{
    if (myTypeSelector)
        myTypeSelector->reset();
    for (const auto& tag : myTags) {
        if (const auto item = TagViewItem(tag))
            item->setActivated(false);
    }
    Refresh(false);
}

void HMTagCanvas::CleanUp()
{
    auto tags = SelectedTags();
    if (tags.isEmpty())
        tags = myTags;
    QList<std::shared_ptr<HMTagInfo>> items;
    for (const auto& tag : tags) {
        if (const auto item = TagViewItem(tag); item && myGrid)
            items.append(item);
    }
    placeItems(items, [this](HMTagInfo& item) { item.SnapTo(*myGrid); });
}

void HMTagCanvas::MakeNewTag()
{
    EditTag(HMTag::create());
}

void HMTagCanvas::RemoveOldTags()
{
    if (removerOpener())
        removerOpener()(*this);
}

void HMTagCanvas::removeSelectedTags()
{
    if (myTypeSelector)
        myTypeSelector->reset();
    const auto tags = SelectedTags();
    // The sheet closes itself once answered.
    auto* sheet = new OVSheet(window());
    sheet->setAllowSkipping(true);
    sheet->setButtons(QStringLiteral("D:") + CommonStrings::kRemove() + QStringLiteral("|C:") +
                      CommonStrings::cancelbutton());
    sheet->setMessage(kRemoveMessage());
    sheet->setExplanation(kRemoveExplanation());
    const QString answer = sheet->ShowSheet(window());
    if (answer.compare(CommonStrings::kRemove(), Qt::CaseInsensitive) != 0)
        return;
    auto removal = std::make_shared<HMRemoveTagsAction>(*this);
    for (const auto& tag : tags) {
        if (const auto item = TagViewItem(tag))
            removal->add(std::make_shared<HMTagRemoveAction>(tag, item, *this));
    }
    PerformUserAction(removal);
}

void HMTagCanvas::ToggleSnapToGrid()
{
    const QString key = snapKey(Record()->id());
    mySnapToGrid = !mySnapToGrid;
    OVModelGlobals::displayPrefsModel()->setOVValue(key, mySnapToGrid);
}

void HMTagCanvas::EnableMenuItems()
{
    const auto selected = SelectedTags();
    if (!myEditor) {
        if (const auto item = barItem("Tag", "TagEdit"))
            item->setEnabled(selected.size() == 1);
        if (const auto item = barItem("Tag", "TagToggle"))
            item->setEnabled(!selected.isEmpty());
        if (const auto item = barItem("View", "TagRemove"))
            item->setEnabled(!selected.isEmpty());
    }
    if (const auto item = barItem("View", "Cleanup"))
        item->setCaption(selected.isEmpty() ? HMStrings::Cleanup() : HMStrings::CleanupSelection());
    if (const auto item = barItem("view", "SnapToGrid"))
        item->setChecked(mySnapToGrid);
}

void HMTagCanvas::contextMenuEvent(QContextMenuEvent* event)
{
    if (event->reason() == QContextMenuEvent::Mouse) {
        // The press already ran as a contextual press.
    } else {
        MouseDown(event->pos().x(), event->pos().y(), true);
    }
    myLastMouseUpLocation = event->pos();
    showContextualMenu(event->globalPos());
    event->accept();
}

void HMTagCanvas::showContextualMenu(const QPoint& globalPos)
{
    // The items show the state that the enabling gives them now.
    if (platform::Application* app = platform::Application::instance())
        app->updateMenus();
    QMenu menu(this);
    const std::pair<const char*, const char*> items[] = {{"Tag", "TagEdit"},
                                                         {"View", "TagRemove"},
                                                         {"Tag", "UntitledSeparator"},
                                                         {"Tag", "TagToggle"},
                                                         {"Tag", "TagsOff"},
                                                         {"Tag", "UntitledSeparator"},
                                                         {"Extra", "TagNewContextual"},
                                                         {"Tag", "UntitledSeparator"},
                                                         {"View", "CleanUp"}};
    for (const auto& [menuName, itemName] : items) {
        // The menu bar's own items where it holds them (the product menus merged into it);
        // "Extra" stays in the product menus.
        auto item = barItem(menuName, itemName);
        if (!item)
            item = productItem(menuName, itemName);
        if (!item)
            continue;
        if (item->isSeparator())
            menu.addSeparator();
        else
            menu.addAction(item->action());
    }
    if (menuRunner())
        menuRunner()(menu, globalPos);
    else
        menu.exec(globalPos);
}

void HMTagCanvas::NewTagContextual()
{
    PerformUserAction(std::make_shared<HMAddTag>(*this, HMTag::create(), myLastMouseUpLocation.x(),
                                                 myLastMouseUpLocation.y(), true));
}

// ---- keyboard and label editing ------------------------------------------------------------

bool HMTagCanvas::focusNextPrevChild(bool next)
{
    Q_UNUSED(next);
    return false; // Tab belongs to the key map
}

void HMTagCanvas::keyPressEvent(QKeyEvent* event)
{
    if (!KeyDown(keyText(*event)))
        QWidget::keyPressEvent(event);
}

void HMTagCanvas::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // A menu or a drag that takes the focus for a moment is no loss of the selection. A closed
    // board has stored, or told the user of, all it holds: its window going changes nothing. Nor
    // does its window going to the background (a sheet, an error window, another window in
    // front, which turns the board off): the keyboard comes back to the board with the window,
    // and the deselection's writes would wait on a file another program holds, for nothing the
    // user did.
    if (platform::isMenuFocus(event->reason()) || myClosed || !isActiveWindow())
        return;
    deselectAll();
}

bool HMTagCanvas::KeyDown(const QString& key)
{
    const int code = keyCode(key);
    if (!platform::Keyboard::commandKey() && TypeSelector::isTypeToSelectKey(key)) {
        TypeToSelect(key);
        return true;
    }
    if (code == 9 && myHilightSelection) {
        ToggleTagStatus();
        return true;
    }
    if (myHilightSelection) {
        myHilightSelection = false;
        Refresh(false);
    }
    if (myTypeSelector)
        myTypeSelector->reset();
    switch (code) {
    case 13:
        ToggleTagStatus();
        break;
    case 31:
        Nudge(0, 1);
        break;
    case 30:
        Nudge(0, -1);
        break;
    case 29:
        Nudge(1, 0);
        break;
    case 28:
        Nudge(-1, 0);
        break;
    case 8:
        removeSelectedTags();
        break;
    default:
        break;
    }
    return false;
}

void HMTagCanvas::TypeToSelect(const QString& key)
{
    try {
        myTypeSelector->AddKeypress(key);
        const auto found = Models::TagsModel()->Table()->FindTags(myTypeSelector->Text(), Record()->id());
        deselectAll();
        myHilightSelection = !found.isEmpty();
        if (!found.isEmpty())
            setSelectTags(found, true);
        Refresh(false);
    } catch (...) {
        OVLog::process(std::current_exception(), QStringLiteral("HMTagCanvas.TypeToSelect"), false);
    }
}

void HMTagCanvas::EditTag(const std::shared_ptr<HMTag>& tag)
{
    StopEditing();
    if (myTypeSelector)
        myTypeSelector->reset();
    myHilightSelection = false;
    if (!TagViewItem(tag)) {
        const QPoint place = placeForNewTag(tag);
        add(tag, place.x(), place.y(), false);
    }
    const auto item = TagViewItem(tag);
    item->setVisible(false);
    Refresh(item);
    auto* editor = new HMTagEditor(tag, *this, myTagStatusManager, this);
    myEditor = editor;
    editor->embedIn(*this, pillRect(item));
    editor->SelectText();
}

void HMTagCanvas::EditSelectedTag()
{
    const auto selected = SelectedTags();
    if (selected.size() == 1)
        EditTag(selected.front());
}

void HMTagCanvas::StopEditing()
{
    if (!myEditor)
        return;
    myEditor->Save();
    DoneEditing();
    Refresh(false);
}

void HMTagCanvas::SaveEdits()
{
    if (!myEditor)
        return;
    myEditor->Save();
    StopEditing();
}

bool HMTagCanvas::EditingLabel() const
{
    return !myEditor.isNull();
}

HMTagEditor* HMTagCanvas::editor() const
{
    return myEditor.data();
}

void HMTagCanvas::DoneEditing()
{
    myEditor = nullptr;
}
