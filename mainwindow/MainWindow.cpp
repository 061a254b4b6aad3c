#include "mainwindow/MainWindow.h"

#include "controls/ListButtonCanvas.h"
#include "controls/ListDragger.h"
#include "controls/OVCueText.h"
#include "core/CommonStrings.h"
#include "core/OVLog.h"
#include "editors/OVModelEditorGlobals.h"
#include "editors/OVTextField.h"
#include "mainwindow/ActiveSliceEditor.h"
#include "mainwindow/CustomMainToolbar.h"
#include "mainwindow/NoteEditor.h"
#include "platform/Application.h"
#include "platform/EdgeLocks.h"
#include "platform/FontNames.h"
#include "platform/Keyboard.h"
#include "platform/LocalizedText.h"
#include "platform/MenuBar.h"
#include "platform/WindowPlacement.h"
#include "records/OVDatabaseException.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "reports/HMGlobals.h"
#include "reports/HMTodaysList.h"
#include "sheets/OVSheet.h"
#include "shell/App.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/HMStrings.h"
#include "shell/ImplicitWindow.h"
#include "shell/OVBasicMenuBar.h"
#include "shell/OVFramework.h"
#include "shell/WindowGeometry.h"
#include "tagboard/HMTagCanvas.h"
#include "tagboard/HMTagDragData.h"
#include "tagboard/OVUserActionHistory.h"
#include "tagboard/TypeSelector.h"
#include "tagboard/UndoCommands.h"
#include "tracking/HMSession.h"
#include "tracking/HMTimeSliceRecord.h"
#include "tracking/HMTimeSlicesModel.h"
#include "tracking/Models.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMoveEvent>
#include <QPainter>
#include <QPointer>
#include <QToolBar>
#include <algorithm>
#include <functional>

using platform::EdgeLocks;

namespace {

constexpr int kAllEdges = EdgeLocks::Left | EdgeLocks::Top | EdgeLocks::Right | EdgeLocks::Bottom;
constexpr int kSidesAndBottom = EdgeLocks::Left | EdgeLocks::Right | EdgeLocks::Bottom;
const QColor kSeparatorColour(195, 195, 195);

std::shared_ptr<platform::MenuItem> barItem(const platform::Window& window, const char* menu,
                                            const char* item)
{
    const auto bar = window.menuBarModel();
    const auto owner = bar ? bar->child(QString::fromLatin1(menu)) : nullptr;
    return owner ? owner->child(QString::fromLatin1(item)) : nullptr;
}

QString toolbarKey(const platform::Window& window)
{
    return QStringLiteral("toolbar_") + window.title();
}

std::shared_ptr<OVModel> displayPrefs()
{
    return OVModelGlobals::displayPrefsModel();
}

// Written only when it changes: each write rewrites the whole preferences file.
void storeToolbarShown(const platform::Window& window, bool shown)
{
    const QVariant stored = displayPrefs()->OVValue(toolbarKey(window));
    if (!stored.isValid() || stored.toBool() != shown)
        displayPrefs()->setOVValue(toolbarKey(window), shown);
}

} // namespace

MainWindow::MainWindow(std::shared_ptr<OVUserActionHistory> history)
    : myUserActionHistory(UndoCommands::required(std::move(history)))
{
    setMenuBarModel(OVBasicMenuBar::instance());
    setMaximumSize(32000, 32000);
    // Its question stops the running slice: another window's refusal must come first.
    setAsksLastAtQuit(true);
    // Its mark says a slice is being tracked, which is stored as it goes: closing stops the
    // slice and never asks to save, so the title shows no mark.
    setMarksTitle(false);
    setTitle(DesktopAppGlobals::framework().name());
    resize(kDesignSize);
    setMinimumSize(kDesignSize.width(), kMinimumContentHeight);
    makeControls();
    // The stored bounds are applied before the window first shows, so it opens in place and
    // a launch that changes nothing writes nothing (a move after opening is stored).
    myBoundsRestored = WindowGeometry::setBounds(*this);
    bindCommands();
}

MainWindow::~MainWindow()
{
    // An open label edit saves itself when the board closes, and that save comes back here as
    // an action for the history: end it while this window is still whole, not from the board's
    // own destructor once Qt deletes the children.
    if (HMTagCanvas1) {
        try {
            HMTagCanvas1->close();
        } catch (...) {
            OVDatabaseException::report(std::current_exception(), QStringLiteral("MainWindow.Destructor"));
        }
        HMTagCanvas1->PerformUserActionEvent = nullptr;
    }
    closePanes();
}

MainWindow& MainWindow::instance(const std::shared_ptr<OVUserActionHistory>& history)
{
    return ImplicitWindow<MainWindow>::get(history);
}

MainWindow* MainWindow::existing()
{
    return ImplicitWindow<MainWindow>::existing();
}

// ---- texts --------------------------------------------------------------------------------

QString MainWindow::LookInReportsWindow()
{
    return platform::localized(
        "MainWindow.LookInReportsWindow",
        "This list shows time slices for today only. To see older time slices, open the Reports Window.");
}

QString MainWindow::FirstTimeHelp()
{
    return platform::localized("MainWindow.FirstTimeHelp",
                               "Click on some tags to start tracking time. Every time you change tags, a new "
                               "time slice will appear in this list.");
}

QString MainWindow::kStopExistingSlice()
{
    return platform::localized("MainWindow.kStopExistingSlice", "Stop the active slice before closing?");
}

QString MainWindow::kStopExistingSliceExplanation()
{
    return platform::localized("MainWindow.kStopExistingSliceExplanation",
                               "There is a running time slice. If you close this window, all tags will be "
                               "turned off and time for these tags will no longer be tracked.");
}

QString MainWindow::kStopExistingSliceQuit()
{
    return platform::localized("MainWindow.kStopExistingSliceQuit", "Stop the active slice before quitting?");
}

QString MainWindow::kStopExistingSliceQuitExplanation()
{
    return platform::localized("MainWindow.kStopExistingSliceQuitExplanation",
                               "There is a running time slice. If you quit, all tags will be turned off and "
                               "time for these tags will no longer be tracked.");
}

// ---- construction -------------------------------------------------------------------------

void MainWindow::fitChrome()
{
    // The design size is the area under the menu bar and the toolbar, where the panes are;
    // the toolbar's height is known once it has its pictures.
    int chrome = menuBarHeight();
    if (CustomMainToolbar1->isVisibleTo(this))
        chrome += CustomMainToolbar1->sizeHint().height();
    setMinimumSize(neededWidth(), kMinimumContentHeight + chrome);
    if (myBoundsRestored)
        return;
    resize(neededWidth(), kDesignSize.height() + chrome);
    // Placed for the design size before the panes and the toolbar had theirs; placed again at
    // the size it shows with, before the window system maps it.
    platform::WindowPlacement::centerOverAnchorOrScreen(*this);
}

int MainWindow::neededWidth() const
{
    return std::max(kDesignSize.width(), ActiveSliceEditor1->x() + ActiveSliceEditor1->neededWidth());
}

void MainWindow::makeControls()
{
    // Places are given for the design size: sized so before it shows, the content area moves
    // the locked controls from there to the size it shows with.
    content()->resize(kDesignSize);
    content()->installEventFilter(this);
    makeTagCanvas();
    makeTimeList();
    makeListBar();
    makeSliceEditor();
    makeToolbar();
    makeNoteEditor();
    setTabOrder(HMTagCanvas1, TimeList);
}

void MainWindow::makeTagCanvas()
{
    HMTagCanvas1 = new HMTagCanvas(content());
    HMTagCanvas1->setObjectName(QStringLiteral("HMTagCanvas1"));
    HMTagCanvas1->setGeometry(162, -1, 488, 157);
    EdgeLocks::of(*content()).setLocks(*HMTagCanvas1, kAllEdges);
    HMTagCanvas1->ViewCurrentSlice = true;
    try {
        HMTagCanvas1->setViewName(QStringLiteral("MainView"));
    } catch (...) {
        // A data file that cannot be reached costs the board, not the window: the reason goes
        // to the log (and the error window) and the window opens with an empty board.
        OVLog::process(std::current_exception(), QStringLiteral("MainWindow.Constructor"), false);
    }
    HMTagCanvas1->PerformUserActionEvent = [this](const std::shared_ptr<ovUserAction>& action) {
        Perform(action);
        return true;
    };
}

void MainWindow::makeTimeList()
{
    TimeList = new HMTodaysList(content());
    TimeList->setObjectName(QStringLiteral("TimeList"));
    TimeList->setGeometry(0, -1, 162, 296);
    EdgeLocks::of(*content()).setLocks(*TimeList, EdgeLocks::Top | EdgeLocks::Bottom);
    TimeList->columnNames = QStringLiteral("start_time,start_time,stop_time,elapsed_time,tagsandnotes");
    TimeList->setColumnCount(1);
    TimeList->setColumnWidths(QStringLiteral("*,*,*"));
    TimeList->setDefaultRowHeight(48);
    TimeList->AlternateRowColors = true;
    TimeList->setHasHeading(false);
    TimeList->setHeadingIndex(-1);
    TimeList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    TimeList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TimeList->setSelectionType(platform::ListBox::SelectionType::Single);
    TimeList->setDragReorder(false);
    TimeList->setFont(platform::FontNames::font(QStringLiteral("SmallSystem")));
    TimeList->loading = false;
    TimeList->loadInThread = false;
    TimeList->setHasFocusRing(false);
    TimeList->editorHandlers.Bind = [this] { TimeList_Bind(); };
    // The list hands over the removal of a stored slice's row; it goes to the program's one
    // history, which outlives this window, as the board's actions do.
    TimeList->reportHandlers.PerformUserAction = [this](const std::shared_ptr<ovUserAction>& action) {
        Perform(action);
        return true;
    };
    TimeList->handlers.contentsChangedEvent = [this] { TimeList_contentsChangedEvent(); };

    // The note lies on the list, not on its rows, so it stays put when the rows scroll.
    reportsnote = new QLabel(LookInReportsWindow(), TimeList);
    reportsnote->setObjectName(QStringLiteral("reportsnote"));
    reportsnote->setGeometry(13, 20, 137, 182);
    EdgeLocks::of(*TimeList).setLocks(*reportsnote, EdgeLocks::Left | EdgeLocks::Right);
    reportsnote->setWordWrap(true);
    reportsnote->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    reportsnote->setTextFormat(Qt::PlainText);
    reportsnote->setFont(platform::FontNames::font(QStringLiteral("SmallSystem")));
    QPalette colours = reportsnote->palette();
    colours.setColor(QPalette::WindowText, QColor(84, 84, 84));
    reportsnote->setPalette(colours);
}

void MainWindow::makeListBar()
{
    EdgeLocks& locks = EdgeLocks::of(*content());
    const auto button = [&](const char* name, const char* action, int left) {
        auto* made = new ListButtonCanvas(content());
        made->setObjectName(QString::fromLatin1(name));
        made->action = QString::fromLatin1(action);
        made->setGeometry(left, 294, 32, 32);
        made->setFocusPolicy(Qt::NoFocus);
        locks.setLocks(*made, EdgeLocks::Bottom);
        return made;
    };
    ListButtonCanvas1 = button("ListButtonCanvas1", "remove", 31);
    ListButtonCanvas2 = button("ListButtonCanvas2", "add", 0);
    ListButtonCanvas2->handlesAction = [this] { return ListButtonCanvas2_Action(); };

    ReportsListDragger1 = new ListDragger(content());
    ReportsListDragger1->setObjectName(QStringLiteral("ReportsListDragger1"));
    ReportsListDragger1->setGeometry(93, 294, 69, 23);
    ReportsListDragger1->minimumLeft = 100;
    ReportsListDragger1->maximumLeft = 300;
    locks.setLocks(*ReportsListDragger1, EdgeLocks::Bottom);
    ReportsListDragger1->handlers.Bind = [this] { ReportsListDragger1_Bind(); };

    ListButtonCanvas3 = button("ListButtonCanvas3", "edit", 62);
}

void MainWindow::makeNoteEditor()
{
    NoteEditor1 = new NoteEditor(content());
    NoteEditor1->setObjectName(QStringLiteral("NoteEditor1"));
    NoteEditor1->setGeometry(162, 218, 488, 27);
    NoteEditor1->setFocusPolicy(Qt::NoFocus);
    EdgeLocks::of(*content()).setLocks(*NoteEditor1, kSidesAndBottom);
    NoteEditor1->SizeChanged = [this] { NoteEditor1_SizeChanged(); };
    NoteEditor1->MaximumHeight = [this] { return NoteEditor1_MaximumHeight(); };
}

void MainWindow::makeSliceEditor()
{
    ActiveSliceEditor1 = new ActiveSliceEditor(content());
    ActiveSliceEditor1->setObjectName(QStringLiteral("ActiveSliceEditor1"));
    ActiveSliceEditor1->setGeometry(162, 262, 488, 55);
    ActiveSliceEditor1->setFocusPolicy(Qt::NoFocus);
    ActiveSliceEditor1->initialized = false;
    EdgeLocks::of(*content()).setLocks(*ActiveSliceEditor1, kSidesAndBottom);
    ActiveSliceEditor1->installEventFilter(this);
    ActiveSliceEditor1->ViewChanged = [this](bool /*collapsed*/) { ActiveSliceEditor1_ViewChanged(); };
    ActiveSliceEditor1->BeforeDoneOrCancel = [this] { NoteEditor1->storeTyping(); };
}

void MainWindow::makeToolbar()
{
    CustomMainToolbar1 = new CustomMainToolbar(this);
    CustomMainToolbar1->setObjectName(QStringLiteral("CustomMainToolbar1"));
    CustomMainToolbar1->setMovable(false);
    CustomMainToolbar1->setFloatable(false);
    addToolBar(CustomMainToolbar1);
    // Open shows it as its preference says; until then it is off.
    CustomMainToolbar1->setEnabled(false);
    CustomMainToolbar1->setVisible(false);
}

QToolBar* MainWindow::toolbar() const
{
    return CustomMainToolbar1;
}

void MainWindow::bindCommands()
{
    UndoCommands::bind(*this, myUserActionHistory);
    bindMenuHandler(QStringLiteral("Cleanup"), [this] {
        HMTagCanvas1->CleanUp();
        return false;
    });
    bindMenuHandler(QStringLiteral("EditSlice"), [this] { return EditSlice(); });
    bindMenuHandler(QStringLiteral("Export"), [this] {
        exportReport();
        return true;
    });
    // Replaces the window base's Save: an old slice is saved by the editor's Done.
    bindMenuHandler(QStringLiteral("FileSave"), [this] {
        pushEditorDone();
        return true;
    });
    bindMenuHandler(QStringLiteral("Print"), [this] {
        print();
        return true;
    });
    bindMenuHandler(QStringLiteral("RemoveOldTagsConfirm"), [this] {
        HMTagCanvas1->setFocus();
        HMTagCanvas1->RemoveOldTags();
        return true;
    });
    bindMenuHandler(QStringLiteral("Snaptogrid"), [this] {
        HMTagCanvas1->ToggleSnapToGrid();
        return true;
    });
    bindMenuHandler(QStringLiteral("TagNew"), [this] {
        HMTagCanvas1->setFocus();
        HMTagCanvas1->MakeNewTag();
        return true;
    });
    bindMenuHandler(QStringLiteral("TagsOff"), [] {
        const auto session = Models::Session();
        // Without a running slice every tag is off already.
        if (session->ActiveSlice())
            session->AllTagsOff();
        return false;
    });
    bindMenuHandler(QStringLiteral("ToggleToolbar"), [this] { return ToggleToolbar(); });
}

// ---- open, close, activation ---------------------------------------------------------------

void MainWindow::Open()
{
    setTitle(DesktopAppGlobals::framework().name());
    adoptFixedMenuItem(QStringLiteral("WindowMainMenu"));
    setAcceptDrops(true);
    // How the title bar and the toolbar look is the window manager's business. A missing
    // preference hides the toolbar.
    OVModelEditorGlobals::setToolbarVisible(*this, displayPrefs()->OVValue(toolbarKey(*this)).toBool());
    try {
        if (!Models::TimeSlicesModel()->HasOldSlices())
            reportsnote->setText(FirstTimeHelp());
    } catch (...) {
        OVLog::process(std::current_exception(), QStringLiteral("MainWindow.Open"), false);
    }
    openPanes();
    fitChrome();
    HMTagCanvas1->setFocus();
}

void MainWindow::openPanes()
{
    // A data file that cannot be reached costs the panes that need it, not the others: the
    // toolbar still opens, and the reason goes to the log once per pane.
    const auto open = [](const std::function<void()>& step) {
        try {
            step();
        } catch (...) {
            OVLog::process(std::current_exception(), QStringLiteral("MainWindow.Open"), false);
        }
    };
    open([this] { HMTagCanvas1->open(); });
    open([this] { NoteEditor1->Open(); });
    open([this] { ActiveSliceEditor1->Open(); });
    open([this] { CustomMainToolbar1->Open(); });
}

void MainWindow::Close()
{
    WindowGeometry::saveBounds(*this);
    // Read while the toolbar still shows: the window is on its way out.
    storeToolbarShown(*this, OVModelEditorGlobals::ToolbarVisible(*this));
    closePanes();
    // Closing the board stores every item that is new or changed before the window goes.
    HMTagCanvas1->close();
}

void MainWindow::closePanes()
{
    NoteEditor1->Close();
    ActiveSliceEditor1->Close();
    CustomMainToolbar1->Close();
}

void MainWindow::Activate()
{
    enableControls(true);
}

void MainWindow::Deactivate()
{
    enableControls(false);
}

void MainWindow::enableControls(bool on)
{
    HMTagCanvas1->Enable(on);
    // The list passes its state on to the buttons bound to it.
    TimeList->setEnabled(on);
    CustomMainToolbar1->setEnabled(on);
}

bool MainWindow::Help()
{
    if (auto* app = dynamic_cast<App*>(platform::Application::instance())) {
        if (const auto& open = app->services().openHelpPage)
            open(QStringLiteral("Getting Started - Main Window"));
    }
    return true;
}

// ---- the question before closing -----------------------------------------------------------

bool MainWindow::CancelClose(bool appQuitting)
{
    return askBeforeClosing(appQuitting);
}

bool MainWindow::askBeforeClosing(bool appQuitting)
{
    const QPointer<MainWindow> self(this);
    const auto forced = [] {
        const platform::Application* app = platform::Application::instance();
        return app && app->isForcedQuit();
    };
    std::shared_ptr<HMSession> session = Models::Session();
    const bool tagged =
        session->ActiveSlice() && !session->ActiveSliceIsOld() && !session->ActiveTags().isEmpty();
    // A termination signal waits on no question: the slice is stopped as if the user said so.
    if (tagged && !forced()) {
        auto* sheet = new OVSheet(this);
        sheet->setAllowSkipping(true);
        sheet->setButtons(QStringLiteral("D:") + CommonStrings::kClose() + QStringLiteral("|C:") +
                          CommonStrings::cancelbutton());
        sheet->setMessage(appQuitting ? kStopExistingSliceQuit() : kStopExistingSlice());
        sheet->setExplanation(appQuitting ? kStopExistingSliceQuitExplanation()
                                          : kStopExistingSliceExplanation());
        const QString answer = sheet->ShowSheet(this);
        // The window may have been closed from the question's event loop (a signal's forced
        // quit does so, after stopping the slice itself).
        if (!self)
            return false;
        // A signal during the question ends it unanswered, and the quit goes on regardless.
        if (answer != CommonStrings::kClose() && !forced())
            return true;
    }
    // The question ran an event loop: act on the session as it is now. An interruption is
    // finished first, then whatever runs is stopped; an interruption left with no slice of
    // its own (a failed start) still ends, where finishing it alone would fail.
    session = Models::Session();
    if (forced())
        session->StopTrackingAtForcedQuit();
    else
        session->StopTracking();
    return false;
}

// ---- the tag board's actions and keys -------------------------------------------------------

void MainWindow::Perform(const std::shared_ptr<ovUserAction>& action)
{
    myUserActionHistory->perform(action);
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    if (!platform::Keyboard::commandKey() && TypeSelector::isTypeToSelectKey(event->text())) {
        HMTagCanvas1->setFocus();
        HMTagCanvas1->TypeToSelect(event->text());
    }
    OVSettingsWindow::keyPressEvent(event);
}

void MainWindow::raiseForTags(QDragMoveEvent* event)
{
    // The drop itself is the board's; over the rest of the window the drag just goes on.
    if (HMTagDragData::offers(event->mimeData()))
        bringToFront();
    event->ignore();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    raiseForTags(event);
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event)
{
    raiseForTags(event);
}

// ---- painting and sizes -------------------------------------------------------------------

void MainWindow::Refresh(bool /*eraseBackground*/)
{
    update();
    content()->update();
}

void MainWindow::Resized()
{
    Refresh(false);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == content() && event->type() == QEvent::Paint)
        paintSeparator();
    // The list's grip moves the editor's left edge: the window widens rather than squeeze it.
    // The editor's opening and closing at each switch move it only up or down, and measuring
    // its texts again would cost the switch more than all the rest of the editor's work. A move
    // held back while it was hidden arrives with no old place, and is measured.
    if (watched == ActiveSliceEditor1 && event->type() == QEvent::Move && isOpen()) {
        const auto* move = static_cast<QMoveEvent*>(event);
        const bool upOrDownOnly =
            move->pos().x() == move->oldPos().x() && move->pos().y() != move->oldPos().y();
        if (!upOrDownOnly)
            setMinimumWidth(neededWidth());
    }
    return OVSettingsWindow::eventFilter(watched, event);
}

void MainWindow::paintSeparator()
{
    if (!HMTagCanvas1)
        return;
    const QRect board = HMTagCanvas1->geometry();
    QPainter painter(content());
    painter.setPen(kSeparatorColour);
    const int y = board.top() + board.height();
    painter.drawLine(board.left(), y, board.left() + board.width(), y);
}

// ---- today's list ---------------------------------------------------------------------------

void MainWindow::TimeList_Bind()
{
    TimeList->bindTo(*ListButtonCanvas1);
    TimeList->bindTo(*ListButtonCanvas3);
    // The list sets them at each change of its selection; until the first one there is none.
    const bool selected = TimeList->selCount() > 0;
    ListButtonCanvas1->enable(selected);
    ListButtonCanvas3->enable(selected);
}

void MainWindow::TimeList_contentsChangedEvent()
{
    reportsnote->setVisible(TimeList->listCount() == 0);
}

bool MainWindow::ListButtonCanvas2_Action()
{
    // Nothing is recorded: what ran stays tracked, and the new slice is shaped by the clicks
    // of its editable window, each of them undoable.
    Models::Session()->StopAndStartNewSlice();
    return false;
}

void MainWindow::ReportsListDragger1_Bind()
{
    ReportsListDragger1->bindTo(HMTagCanvas1);
    ReportsListDragger1->bindTo(ActiveSliceEditor1);
    ReportsListDragger1->bindTo(NoteEditor1);
    ReportsListDragger1->bindTo(TimeList);
}

// ---- the right-hand column ------------------------------------------------------------------

void MainWindow::ActiveSliceEditor1_ViewChanged()
{
    if (ActiveSliceEditor1)
        NoteEditor1->move(NoteEditor1->x(), ActiveSliceEditor1->y() - NoteEditor1->height());
    fitCanvasToNotes();
}

void MainWindow::NoteEditor1_SizeChanged()
{
    fitCanvasToNotes();
}

void MainWindow::fitCanvasToNotes()
{
    // A stored height beyond the pane's reach (say 100000) would bury the board and the pull
    // tab above the window's top; it is held to what a drag could reach, and stays stored.
    const int maximum = NoteEditor1_MaximumHeight();
    if (NoteEditor1->height() > maximum && maximum > 0) {
        const QRect notes = NoteEditor1->geometry();
        NoteEditor1->setGeometry(notes.left(), notes.bottom() + 1 - maximum, notes.width(), maximum);
    }
    const QRect board = HMTagCanvas1->geometry();
    HMTagCanvas1->resize(board.width(), std::max(0, NoteEditor1->EffectiveTop() - board.top() - 1));
    content()->update();
}

int MainWindow::NoteEditor1_MaximumHeight() const
{
    const int editorTop = ActiveSliceEditor1 ? ActiveSliceEditor1->y() : content()->height();
    return int((editorTop - HMTagCanvas1->y()) / 3.0);
}

// ---- commands and enabling ------------------------------------------------------------------

bool MainWindow::EditSlice()
{
    const auto session = Models::Session();
    if (session->ActiveSliceIsEditable()) {
        pushEditorDone();
    } else {
        session->setActiveSliceIsEditable(true);
        session->broadcastTagStatusChange(nullptr, false);
    }
    return true;
}

void MainWindow::pushEditorDone()
{
    ActiveSliceEditor1->pushDone();
}

bool MainWindow::ToggleToolbar()
{
    OVModelEditorGlobals::setToolbarVisible(*this, !OVModelEditorGlobals::ToolbarVisible(*this));
    storeToolbarShown(*this, OVModelEditorGlobals::ToolbarVisible(*this));
    return true;
}

void MainWindow::exportReport()
{
    HMGlobals::exportReport(TimeList->Report(), this);
}

void MainWindow::print()
{
    HMGlobals::print(TimeList->Report(), this);
}

void MainWindow::EnableMenuItems()
{
    // An open label editor keeps Undo and Redo for its own text.
    if (!HMTagCanvas1->EditingLabel())
        UndoCommands::enable(*this, *myUserActionHistory);
    const auto session = Models::Session();
    if (const auto save = barItem(*this, "FileMenu", "FileSave"))
        save->setEnabled(session->ActiveSliceIsOld());
    const bool report = TimeList->Report() != nullptr;
    if (const auto printItem = barItem(*this, "FileMenu", "Print"))
        printItem->setEnabled(report);
    if (const auto exportItem = barItem(*this, "FileMenu", "Export"))
        exportItem->setEnabled(report);
    if (const auto editSlice = barItem(*this, "EditMenu", "EditSlice")) {
        const bool available =
            session->ActiveSlice() && !session->isInterrupted() && !session->ActiveSliceIsOld();
        editSlice->setEnabled(available);
        editSlice->setChecked(available && session->ActiveSliceIsEditable());
    }
    if (const auto toggle = barItem(*this, "View", "ToggleToolbar"); toggle)
        toggle->setCaption(OVModelEditorGlobals::ToolbarVisible(*this) ? HMStrings::hideToolbar()
                                                                       : HMStrings::showToolbar());
    // The old-tag remover does not exist yet: its command stays unavailable until it does.
    if (const auto removeOld = barItem(*this, "View", "RemoveOldTagsConfirm");
        removeOld && !HMTagCanvas::hasRemoverOpener())
        removeOld->setEnabled(false);
    HMTagCanvas1->EnableMenuItems();
}
