#pragma once

#include "shell/OVSettingsWindow.h"

#include <QSize>
#include <memory>

class ActiveSliceEditor;
class CustomMainToolbar;
class HMTagCanvas;
class HMTodaysList;
class ListButtonCanvas;
class ListDragger;
class NoteEditor;
class OVUserActionHistory;
class QLabel;
class QToolBar;
class ovUserAction;

// The main window, where time is tracked. The tag board of the view "MainView" runs across
// the top right and follows the running slice; today's list runs down the left with its
// note, its list buttons and the width grip below it; under the board sit the notes pane and
// the active slice editor; the main toolbar is the window's toolbar. The window records what
// its board and today's list do in the program's undo history, which outlives it, asks before
// it closes (or the program quits) while a tagged slice runs, and serves the window-level menu
// commands. It keeps no tracking state of its own: everything goes through the session.
//
// The controls are placed at fixed places for the design size of the content area (650 by
// 317) and follow its edges from there; the right-hand column is stacked again after each
// change of the editor or the notes pane.
class MainWindow final : public OVSettingsWindow {
    Q_OBJECT
public:
    // The history is the program's, which every window that records actions shares.
    explicit MainWindow(std::shared_ptr<OVUserActionHistory> history);
    ~MainWindow() override;

    // The implicit instance: made on the history and shown on the first reference, and made
    // anew after the previous window has closed.
    static MainWindow& instance(const std::shared_ptr<OVUserActionHistory>& history);
    // The open main window, or nullptr; never makes one.
    static MainWindow* existing();

    // The size of the content area the controls' places are given for: 317 high as designed,
    // and 9 more for the list's 32-pixel buttons, placed at 294, to show whole.
    static constexpr QSize kDesignSize{650, 326};
    static constexpr int kMinimumContentHeight = 312;

    static QString LookInReportsWindow();
    static QString FirstTimeHelp();
    static QString kStopExistingSlice();
    static QString kStopExistingSliceExplanation();
    static QString kStopExistingSliceQuit();
    static QString kStopExistingSliceQuitExplanation();

    HMTagCanvas* tagCanvas() const { return HMTagCanvas1; }
    HMTodaysList* timeList() const { return TimeList; }
    QLabel* reportsNote() const { return reportsnote; }
    ListDragger* listDragger() const { return ReportsListDragger1; }
    NoteEditor* noteEditor() const { return NoteEditor1; }
    // The window's toolbar: the main toolbar.
    QToolBar* toolbar() const;
    OVUserActionHistory& history() const { return *myUserActionHistory; }

    // Performs the action, then records it; an action that fails is not recorded.
    void Perform(const std::shared_ptr<ovUserAction>& action);
    // Redraws the whole window, the line under the board included.
    void Refresh(bool eraseBackground = false);

    // The largest height the notes pane may be dragged to: a third of the space between the
    // board's top and the editor's top.
    int NoteEditor1_MaximumHeight() const;

protected:
    void Open() override;
    void Close() override;
    void Activate() override;
    void Deactivate() override;
    bool CancelClose(bool appQuitting) override;
    bool Help() override;
    void EnableMenuItems() override;
    void Resized() override;

    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeControls();
    // Makes room for the menu bar and the toolbar above the design area.
    void fitChrome();
    // The narrowest the window may get: the designed width, or what shows the slice editor
    // whole beside today's list where the fonts are wider than the design's.
    int neededWidth() const;
    void makeTagCanvas();
    void makeTimeList();
    void makeListBar();
    void makeNoteEditor();
    // The panes that other parts of the window build: the slice editor and the toolbar.
    void makeSliceEditor();
    void makeToolbar();
    void openPanes();
    void closePanes();
    void bindCommands();

    // ---- control events ----
    void TimeList_Bind();
    void TimeList_contentsChangedEvent();
    bool ListButtonCanvas2_Action();
    void ReportsListDragger1_Bind();
    void ActiveSliceEditor1_ViewChanged();
    void NoteEditor1_SizeChanged();
    // The board ends one pixel above the notes pane's effective top.
    void fitCanvasToNotes();

    // ---- window events ----
    bool askBeforeClosing(bool appQuitting);
    void enableControls(bool on);
    void raiseForTags(QDragMoveEvent* event);
    void paintSeparator();

    // ---- commands ----
    bool EditSlice();
    bool ToggleToolbar();
    void exportReport();
    void print();
    void pushEditorDone();

    const std::shared_ptr<OVUserActionHistory> myUserActionHistory;

    // Child widgets, owned by the window and there for its whole life.
    HMTagCanvas* HMTagCanvas1 = nullptr;
    HMTodaysList* TimeList = nullptr;
    QLabel* reportsnote = nullptr;
    ListButtonCanvas* ListButtonCanvas1 = nullptr;
    ListButtonCanvas* ListButtonCanvas2 = nullptr;
    ListDragger* ReportsListDragger1 = nullptr;
    ListButtonCanvas* ListButtonCanvas3 = nullptr;
    ActiveSliceEditor* ActiveSliceEditor1 = nullptr;
    CustomMainToolbar* CustomMainToolbar1 = nullptr;
    bool myBoundsRestored = false;
    NoteEditor* NoteEditor1 = nullptr;
};
