#pragma once

#include "core/OVListenerInterface.h"
#include "platform/MenuCommandTarget.h"
#include "records/OVUnattendedWrite.h"
#include "tagboard/HMTagPicture.h"
#include "tagboard/hmTagBoard.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>

class Grid;
class HMDragTagsAction;
class HMTag;
class HMTagClickTimer;
class HMTagEditor;
class HMTagInfo;
class HMViewRecord;
class OVMarchingAnts;
class QDrag;
class QMenu;
class QMimeData;
class TypeSelector;
class hmTagStatusManager;
class ovUserAction;

// The tag board: the tags of one named view as pills placed freely over the work background.
// A click switches a tag for the running slice; the user selects, moves, drags out, drops in,
// adds, removes, relabels and arranges tags. Every undoable change goes to the owner through
// PerformUserActionEvent as one action for its undo history.
//
// What the board shows is what view_items holds: an item is stored when it is added, when an
// action, its undo or redo, a nudge or Clean Up puts it in place, and when it is deselected.
// Only a drag under way and the raising of a pressed pill wait in memory, and closing the
// canvas stores every item that is new or changed.
class HMTagCanvas final : public QWidget,
                          public platform::MenuCommandTarget,
                          public OVListenerInterface,
                          public hmTagBoard {
public:
    explicit HMTagCanvas(QWidget* parent = nullptr);
    ~HMTagCanvas() override;

    // ---- events for the owner ----
    // Raised last in open().
    std::function<void()> OpenEvent;
    // Raised with every undoable action the canvas builds; true: the owner performed (and
    // recorded) it. Otherwise the canvas performs it itself, unrecorded.
    std::function<bool(const std::shared_ptr<ovUserAction>&)> PerformUserActionEvent;

    // ---- set-up and life ----
    // True before open(): the session becomes the tag-status manager.
    bool ViewCurrentSlice = false;
    QString ViewName();
    // Chooses the view (stored at once when it is new) and loads its tags.
    void setViewName(const QString& name);
    std::shared_ptr<HMViewRecord> Record();
    std::shared_ptr<hmTagStatusManager> TagStatusManager() const { return myTagStatusManager; }
    void setTagStatusManager(std::shared_ptr<hmTagStatusManager> manager);
    // Listens to the tags model and the session, reads the snap setting; runs once (the
    // first show runs it when the owner has not).
    void open();
    // Stops listening, ends an open label edit, stores every item that is new or changed and
    // lets go of the grid and the type-to-select buffer. Runs once; the destructor runs it
    // when the owner has not. What the file refuses reaches the user, naming what was not
    // saved; the close goes on.
    void close();
    bool isOpen() const { return myOpened && !myClosed; }

    // ---- the board (hmTagBoard) ----
    void add(const std::shared_ptr<HMTag>& tag, int x, int y, bool edit) override;
    void removeTag(const std::shared_ptr<HMTag>& tag) override;
    void removeTag(int id);
    QPoint placeForNewTag(const std::shared_ptr<HMTag>& tag) override;
    std::shared_ptr<HMTagInfo> TagViewItem(const std::shared_ptr<HMTag>& tag) override;
    void setTagVisible(const std::shared_ptr<HMTag>& tag, bool visible) override;
    void setSelectTags(const QList<std::shared_ptr<HMTag>>& tags, bool selected) override;
    void Refresh(bool eraseBackground = false) override;
    void loadTags() override;
    std::shared_ptr<Grid> grid() override { return myGrid; }
    bool SnapToGrid() override { return mySnapToGrid; }
    void PerformUserAction(const std::shared_ptr<ovUserAction>& action) override;
    void DoneEditing() override;
    void MouseUpDone() override;

    // ---- the view ----
    // Redraws one item's pill rectangle.
    void Refresh(const std::shared_ptr<HMTagInfo>& item);
    bool TagStatus(const std::shared_ptr<HMTag>& tag);
    // The first tag of the board with that id, or null.
    std::shared_ptr<HMTag> tag_(int id) const;
    QList<std::shared_ptr<HMTag>> tags() const { return myTags; }
    void Enable(bool enabled);
    bool EditingLabel() const;
    // The open label editor, or null.
    HMTagEditor* editor() const;
    bool hilightSelection() const { return myHilightSelection; }

    // ---- selection and mouse ----
    void deselectAll();
    QList<std::shared_ptr<HMTagInfo>> Selection() const;
    QList<std::shared_ptr<HMTag>> SelectedTags() const;
    void Nudge(int dx, int dy);
    void ToggleTagStatus();
    // Both answer whether the press goes on to drags and a release (false for a contextual
    // press).
    bool MouseDown(int x, int y, bool contextual);
    void MouseDrag(int x, int y);
    // A drop of tag drag data at (x, y); other data is ignored.
    void DropObject(const QMimeData& data, int x, int y);

    // ---- commands ----
    void AllTagsOff();
    void CleanUp();
    void MakeNewTag();
    void RemoveOldTags();
    void removeSelectedTags();
    void ToggleSnapToGrid();
    // The canvas's share of menu enabling.
    void EnableMenuItems();

    // ---- keyboard and label editing ----
    // Answers whether the key was handled; key is the typed text or the key's character.
    bool KeyDown(const QString& key);
    void TypeToSelect(const QString& key);
    void EditTag(const std::shared_ptr<HMTag>& tag);
    void EditSelectedTag();
    void StopEditing();
    void SaveEdits();

    // ---- for the owner's tests and the outside world ----
    // The MIME type of tag drag data: decimal tag ids joined by ",".
    static QString kDragType();
    static QString kRemoveMessage();
    static QString kRemoveExplanation();
    // What a close names when the file refused it: the label being edited, the board's rows.
    static QString kLabelNotSaved();
    static QString kPlacesNotSaved();
    // Shows the contextual menu and carries out the choice; answers the chosen action or
    // null. The default runs the menu at the point.
    using MenuRunner = std::function<QAction*(QMenu& menu, const QPoint& globalPos)>;
    static void setMenuRunner(MenuRunner runner);
    // Runs a drag out of the canvas until it ends. The default is QDrag::exec.
    using DragRunner = std::function<Qt::DropAction(QDrag& drag)>;
    static void setDragRunner(DragRunner runner);
    // Opens the old-tag remover for the canvas; nothing until the remover exists.
    using RemoverOpener = std::function<void(HMTagCanvas& canvas)>;
    static void setRemoverOpener(RemoverOpener opener);
    static bool hasRemoverOpener();
    // The last contextual click, in canvas coordinates.
    QPoint lastMouseUpLocation() const { return myLastMouseUpLocation; }

    void handleOVEvent(const OVEvent& event, OVBroadcasterInterface* broadcaster) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void onEnableMenuItems() override { EnableMenuItems(); }

private:
    // Stores every item that is new or changed, in one transaction; an item that cannot be
    // stored does not keep the others from it, and the first failure is raised at the end.
    void storeItems();
    // Takes the items out of the selection, which stores what they hold (a raise, a nudge), with
    // what earlier deselections could not store.
    void deselect(const QList<std::shared_ptr<HMTagInfo>>& items);
    // Places each item, stores it and redraws, in one transaction (see HMTagRows::changeBoard).
    void placeItems(const QList<std::shared_ptr<HMTagInfo>>& items,
                    const std::function<void(HMTagInfo&)>& place);
    void setTagViewItem(const std::shared_ptr<HMTag>& tag, const std::shared_ptr<HMTagInfo>& item);
    void raiseAboveOthers(const std::shared_ptr<HMTagInfo>& raised);
    QRect pillRect(const std::shared_ptr<HMTagInfo>& item) const;
    bool snapping() const;
    void bindMenuHandlers();
    void showContextualMenu(const QPoint& globalPos);
    void NewTagContextual();
    void dragOut(const QStringList& ids, int x, int y);
    void drawPills(QPainter& g, const QRect& area, bool selectedOnly);
    void raiseWindow();
    // Notes a record event of the tags or the view items that tells of rows other than the
    // board holds: the board loads them at the next change of the running slice's tags.
    void noteRowEvent(const OVEvent& event, OVBroadcasterInterface* broadcaster);
    bool holdsWhatTheRowSays(const OVEvent& event, OVBroadcasterInterface* broadcaster);
    // Whether the rows may differ from what the board holds: a change noted, or a write by
    // another connection to the file since the board loaded.
    bool rowsChanged();
    qint64 fileDataVersion() const;
    // The running slice's tags changed as a whole: the pills follow them.
    void followSliceTags();
    // Every item reads its row again.
    void rereadItems();

    QList<std::shared_ptr<HMTag>> myTags;
    std::map<int, std::shared_ptr<HMTagInfo>> myTagToViewItemDictionary;
    std::shared_ptr<HMViewRecord> myRecord;
    bool mySnapToGrid = false;
    std::shared_ptr<Grid> myGrid;
    std::shared_ptr<hmTagStatusManager> myTagStatusManager;
    std::shared_ptr<HMTag> myClickedTag;
    std::shared_ptr<HMDragTagsAction> myDragAction;
    std::unique_ptr<OVMarchingAnts> Selector;
    bool DraggingTags = false;
    int xstart = 0;
    int ystart = 0;
    // The pointer has gone far enough from the press for the press to be a drag.
    bool myPressIsDrag = false;
    QPoint myLastMouseUpLocation;
    bool myHilightSelection = false;
    std::unique_ptr<TypeSelector> myTypeSelector;
    std::unique_ptr<HMTagClickTimer> myClickTimer;
    QPointer<HMTagEditor> myEditor;
    // The last press was not contextual: drags and a release follow it.
    bool myPressTakesDrags = false;
    bool myOpened = false;
    bool myClosed = false;
    bool myRowsChanged = true;
    // The file's data version when the board loaded, or -1 when unknown.
    qint64 myLoadedDataVersion = -1;
    // The items of tags gone from the file go as the board loads: nobody waits for that.
    OVUnattendedWrite myGoneTagItems{QStringLiteral("HMTagCanvas.loadTags")};
    // Nor for the places a deselection stores.
    OVUnattendedWrite myDeselectedPlaces{QStringLiteral("HMTagCanvas.deselect")};
    // The settings the pills were drawn with.
    HMTagPicture::Style myPillStyle;
};
