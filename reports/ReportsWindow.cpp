/*
 * The Reports window: a list of saved reports on the left and, to its right, a bar with an
 * Edit/View mode switch and Print and Export buttons over a pane that embeds one view of the
 * selected report. A change of selection or mode commits focused typing, closes the current view
 * and builds a ReportOptionsView or a ReportTimeSheetView according to the stored ReportMode. The
 * selected row and the mode are kept in the display preferences, so the window reopens as it was
 * left. The window is one shared instance from ImplicitWindow, and installAsReportEditor sends
 * requests to edit a report to it.
 */
#include "reports/ReportsWindow.h"

#include "controls/HMImages.h"
#include "controls/ListButtonCanvas.h"
#include "controls/ListDragger.h"
#include "controls/OVRadioBar.h"
#include "core/OVLog.h"
#include "editors/OVQueryListbox.h"
#include "platform/EdgeLocks.h"
#include "platform/FontNames.h"
#include "platform/LocalizedText.h"
#include "platform/MenuItem.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "reports/HMGlobals.h"
#include "reports/HMReportListbox.h"
#include "reports/HMReportRecord.h"
#include "reports/HMReportsModel.h"
#include "reports/ReportOptionsView.h"
#include "reports/ReportTimeSheetView.h"
#include "shell/App.h"
#include "shell/HMStrings.h"
#include "shell/ImplicitWindow.h"
#include "shell/MenuItemGetters.h"
#include "shell/OVPageSetup.h"
#include "shell/WindowGeometry.h"
#include "shell/WindowMenuItem.h"
#include "tagboard/HMTagDragData.h"
#include "tagboard/OVUserActionHistory.h"
#include "tagboard/UndoCommands.h"
#include "tracking/Models.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QPainter>
#include <QPushButton>

using platform::EdgeLocks;

namespace {

// The lock set that makes a control follow every edge of its parent.
constexpr int kAllEdges = EdgeLocks::Left | EdgeLocks::Top | EdgeLocks::Right | EdgeLocks::Bottom;

std::shared_ptr<OVModel> prefs()
{
    return OVModelGlobals::displayPrefsModel();
}

// The preference is read as trimmed text; a missing or non-numeric value gives 0, so ReportMode
// falls back to Edit and SelectedReport to the first row.
int storedInt(const char* key)
{
    return prefs()->OVValue(QString::fromLatin1(key)).toString().trimmed().toInt();
}

} // namespace

ReportsWindow::ReportsWindow(std::shared_ptr<OVUserActionHistory> history)
    : myUserActionHistory(UndoCommands::required(std::move(history)))
{
    setTitle(kReports());
    // Every place in makeControls is given for kDesignSize.
    resize(kDesignSize);
    setMinimumSize(669, 352);
    setMaximumSize(32000, 32000);
    // Drops are accepted so tag drags reach raiseForTags.
    setAcceptDrops(true);
    makeControls();
    bindMenuHandler(QStringLiteral("Export"), [this] {
        exportReport();
        return true;
    });
    bindMenuHandler(QStringLiteral("PageSetup"), [this] {
        App::instance().PageSetup().showDialog(this);
        return true;
    });
    bindMenuHandler(QStringLiteral("Print"), [this] {
        print();
        return true;
    });
    UndoCommands::bind(*this, myUserActionHistory);
}

ReportsWindow::~ReportsWindow() = default;

QString ReportsWindow::kReports()
{
    return platform::localized("ReportsWindow.kReports", "Reports");
}

QString ReportsWindow::kRadioBarCaptions()
{
    return platform::localized("ReportsWindow.kRadioBarCaptions", "Edit,View");
}

ReportsWindow& ReportsWindow::instance(const std::shared_ptr<OVUserActionHistory>& history)
{
    return ImplicitWindow<ReportsWindow>::get(history);
}

ReportsWindow* ReportsWindow::existing()
{
    return ImplicitWindow<ReportsWindow>::existing();
}

void ReportsWindow::installAsReportEditor(const std::shared_ptr<OVUserActionHistory>& history)
{
    // The handler keeps its own copy of the history, so the window can be made later, on the first
    // report that asks to be edited.
    HMReportRecord::setEditHandler([history](const std::shared_ptr<HMReportRecord>& report) {
        ReportsWindow& window = instance(history);
        window.bringToFront();
        window.edit(report);
    });
}

void ReportsWindow::makeControls()
{
    QWidget* area = content();
    // The places are given for the design size: the locks move the controls from there to the
    // size the window shows with.
    area->resize(kDesignSize);
    const QFont small = platform::FontNames::font(QStringLiteral("SmallSystem"));
    EdgeLocks& locks = EdgeLocks::of(*area);

    m_remove = new ListButtonCanvas(area);
    m_remove->setObjectName(QStringLiteral("ListButtonCanvas2"));
    m_remove->action = QStringLiteral("remove");
    // The add and remove buttons sit at the list's foot and, locked to the bottom only, stay there
    // as the window grows.
    m_remove->setGeometry(31, 363, 32, 32);
    locks.setLocks(*m_remove, EdgeLocks::Bottom);
    m_add = new ListButtonCanvas(area);
    m_add->setObjectName(QStringLiteral("ListButtonCanvas1"));
    m_add->action = QStringLiteral("add");
    m_add->setGeometry(0, 363, 32, 32);
    // The add button runs adding before the list adds the report.
    m_add->handlesAction = [this] { return adding(); };
    locks.setLocks(*m_add, EdgeLocks::Bottom);

    // The top bar of the right pane, holding the mode bar and the two buttons.
    m_bar = new QWidget(area);
    m_bar->setObjectName(QStringLiteral("Canvas2"));
    // The bar starts where the list ends (x 162); its children subtract 162 and add 1 to window
    // places, e.g. the mode bar at x 177 lands at 15, y 9.
    m_bar->setGeometry(162, -1, 528, 38);
    locks.setLocks(*m_bar, EdgeLocks::Left | EdgeLocks::Right);
    m_mode = new OVRadioBar(m_bar);
    m_mode->setObjectName(QStringLiteral("ReportMode"));
    m_mode->setGeometry(177 - 162, 8 + 1, 89, 22);
    m_mode->captions = kRadioBarCaptions();
    m_mode->handlers.Changed = [this](bool userAction) { modeChanged(userAction); };
    // Buttons start disabled; ChangeEmbeddedControl enables them once a report is selected.
    auto button = [&](const char* name, const QString& caption, int left, int width) {
        auto* made = new QPushButton(caption, m_bar);
        made->setObjectName(QString::fromLatin1(name));
        made->setGeometry(left - 162, 8 + 1, width, 22);
        made->setFont(small);
        made->setEnabled(false);
        // Locked right inside the bar, the buttons keep their distance from the window's right
        // edge.
        EdgeLocks::of(*m_bar).setLocks(*made, EdgeLocks::Right);
        return made;
    };
    m_print = button("printButton", HMStrings::kPrint(), 509, 68);
    m_export = button("exportButton", HMStrings::kExport(), 589, 81);
    connect(m_print, &QPushButton::clicked, this, [this] { print(); });
    connect(m_export, &QPushButton::clicked, this, [this] { exportReport(); });

    m_dragger = new ListDragger(area);
    m_dragger->setObjectName(QStringLiteral("ReportsListDragger"));
    m_dragger->setGeometry(62, 363, 100, 23);
    // The dragger's left position is held between 100 and 300.
    m_dragger->minimumLeft = 100;
    m_dragger->maximumLeft = 300;
    locks.setLocks(*m_dragger, EdgeLocks::Bottom);

    m_list = new OVQueryListbox(area);
    m_list->setObjectName(QStringLiteral("ReportsList"));
    // 162 wide, so the bar and pane begin at the list's right edge.
    m_list->setGeometry(0, -1, 162, 365);
    m_list->columnNames = QStringLiteral("name");
    m_list->setColumnWidths(QStringLiteral("*"));
    m_list->setHasHeading(false);
    m_list->setDefaultRowHeight(24);
    m_list->setSelectionType(platform::ListBox::SelectionType::Single);
    locks.setLocks(*m_list, EdgeLocks::Top | EdgeLocks::Bottom);

    m_pane = new QWidget(area);
    m_pane->setObjectName(QStringLiteral("Canvas1"));
    m_pane->setGeometry(162, 38, 528, 357);
    locks.setLocks(*m_pane, kAllEdges);

    // The dragger is bound to the list and to the two controls to its right.
    m_dragger->handlers.Bind = [this] {
        m_dragger->bindTo(m_pane);
        m_dragger->bindTo(m_bar);
        m_dragger->bindTo(m_list);
    };
    m_list->editorHandlers.Bind = [this] {
        m_list->bindTo(*m_add);
        m_list->bindTo(*m_remove);
    };
    m_list->editorHandlers.Open = [this] { listOpened(); };
    m_list->handlers.Change = [this] { selectionChanged(); };
    // Typing still waiting for its pause goes into the report while its row exists.
    m_list->queryHandlers.CancelRemove = [this](int) {
        commitViews();
        return false;
    };
    // The item view would select the row that moves up into the removed one's place; a
    // removal leaves no report selected.
    m_list->handlers.doneRemoving = [this] { m_list->setListIndex(-1); };
    // A header press stores column 0 and clears the heading index, as listOpened does.
    m_list->queryHandlers.HeaderPressed = [this](int) {
        prefs()->setOVValue(QStringLiteral("ReportsList_selectedColumn"), 0);
        m_list->setHeadingIndex(-1);
        return true;
    };
    m_list->handlers.CellBackgroundPaint = [this](QPainter& g, const QSize& cell, int row, int) {
        // Rows past the list's end or with a negative ID are drawn as empty rows, never as
        // selected.
        const bool report = row < m_list->listCount() && m_list->IDofRow(row) >= 0;
        HMImages::drawListBackground(g, QRect(QPoint(0, 0), cell), report && m_list->isRowSelected(row),
                                     report);
        return true;
    };
    m_list->handlers.CellTextPaint = [this](QPainter& g, const QSize&, int row, int, int, int) {
        // Only the pen is set: white text on selected rows, black on the others.
        g.setPen(m_list->isRowSelected(row) ? QColor(255, 255, 255) : QColor(0, 0, 0));
        return false;
    };
}

void ReportsWindow::Open()
{
    // Bounds are restored here and saved again in Close.
    WindowGeometry::setBounds(*this);
    adoptFixedMenuItem(QStringLiteral("ReportsWindow"));
    if (myMenuItem())
        myMenuItem()->setChecked(true);
}

void ReportsWindow::Close()
{
    WindowGeometry::saveBounds(*this);
    closeViews();
}

// Shows every report and restores the stored row: with five rows a stored 3 selects row 3, a
// stored 7 falls back to row 0, a stored -1 selects nothing; with no rows nothing is selected.
void ReportsWindow::listOpened()
{
    m_list->setHeadingIndex(-1);
    m_list->setModel(Models::ReportsModel());
    m_list->showAll();
    const int stored = storedInt("SelectedReport");
    const int rows = m_list->listCount();
    if (stored < rows)
        m_list->setListIndex(stored < 0 ? -1 : stored);
    else if (rows > 0)
        m_list->setListIndex(0);
    // A list that opens without a selection still shows the empty pane for it.
    if (m_list->listIndex() < 0)
        ChangeEmbeddedControl();
}

void ReportsWindow::selectionChanged()
{
    ChangeEmbeddedControl();
    // Stored after the views change; -1 when no row is selected.
    prefs()->setOVValue(QStringLiteral("SelectedReport"), m_list->listIndex());
}

std::shared_ptr<HMReportRecord> ReportsWindow::CurrentReport() const
{
    // Null when no row is selected or the list is not open.
    if (m_list->listIndex() < 0 || !m_list->isOpen())
        return nullptr;
    return std::dynamic_pointer_cast<HMReportRecord>(m_list->selectedRecord());
}

ReportOptionsView* ReportsWindow::optionsView() const
{
    // Null when no options view is embedded, as closeViews clears it.
    return myOptionsView.data();
}

ReportTimeSheetView* ReportsWindow::displayView() const
{
    return myDisplayView.data();
}

void ReportsWindow::commitViews()
{
    // A field of a view saves what was typed into it when it loses the focus. Whatever reads
    // or removes the report next must find that in the row, not the report as it was.
    QWidget* focused = QApplication::focusWidget();
    // Only a widget inside the pane loses the focus; focus elsewhere stays.
    if (focused && m_pane->isAncestorOf(focused))
        focused->clearFocus();
}

void ReportsWindow::closeViews()
{
    commitViews();
    for (QWidget* view : std::initializer_list<QWidget*>{myOptionsView.data(), myDisplayView.data()}) {
        if (view) {
            view->hide();
            // hide takes the view from sight at once, while deleteLater waits for the event loop,
            // so code of the view still on the stack is not destroyed under it.
            view->deleteLater();
        }
    }
    // Cleared now, so optionsView and displayView return null before the views are deleted.
    myOptionsView.clear();
    myDisplayView.clear();
}

void ReportsWindow::ChangeEmbeddedControl()
{
    // The views close first: their last typing is saved before the report is read.
    closeViews();
    const std::shared_ptr<HMReportRecord> report = CurrentReport();
    // Print and Export follow whether a report is selected, so without one the pane stays empty
    // and both are disabled.
    m_print->setEnabled(report != nullptr);
    m_export->setEnabled(report != nullptr);
    if (!report)
        return;
    // Mode 1 is View, the second caption of kRadioBarCaptions; any other value, a missing one
    // included, gives the options view.
    if (storedInt("ReportMode") == 1) {
        myDisplayView = new ReportTimeSheetView(report, m_pane);
        // User actions from the sheet's list go into this window's undo history.
        myDisplayView->timeSheetList().reportHandlers.PerformUserAction =
            [this](const std::shared_ptr<ovUserAction>& action) {
                myUserActionHistory->perform(action);
                return true;
            };
        OVLog::AddDebugEntry(QStringLiteral("Preparing to embed view."));
        embed(myDisplayView);
        OVLog::AddDebugEntry(QStringLiteral("Embedded display view."));
        // Focus returns to the list; the options view instead focuses its name field when it
        // opens.
        m_list->setFocus();
    } else {
        myOptionsView = new ReportOptionsView(report, m_pane);
        OVLog::AddDebugEntry(QStringLiteral("Preparing to embed view."));
        embed(myOptionsView);
        OVLog::AddDebugEntry(QStringLiteral("Embedded options view."));
    }
}

void ReportsWindow::embed(QWidget* view)
{
    // The view fills the pane and follows its size through the locks.
    view->setGeometry(0, 0, m_pane->width(), m_pane->height());
    EdgeLocks::of(*m_pane).setLocks(*view, kAllEdges);
    view->show();
}

void ReportsWindow::modeChanged(bool userAction)
{
    // Changes made by code, such as the one in adding, neither store the mode nor rebuild the
    // view.
    if (!userAction)
        return;
    prefs()->setOVValue(QStringLiteral("ReportMode"), m_mode->value());
    // Without a report the pane is empty, so there is no view to rebuild.
    if (CurrentReport())
        ChangeEmbeddedControl();
}

bool ReportsWindow::adding()
{
    // A new report always opens in Edit mode, where its name is selected for typing.
    prefs()->setOVValue(QStringLiteral("ReportMode"), 0);
    m_mode->setValue(false, 0);
    // Not handled: the list adds the report, which opens itself here through edit.
    return false;
}

void ReportsWindow::edit(const std::shared_ptr<HMReportRecord>& report)
{
    m_list->selectRecord(report);
}

void ReportsWindow::exportReport()
{
    // Typing still in a field is saved first, so the export reads the report as shown.
    commitViews();
    HMGlobals::exportReport(CurrentReport(), this);
}

void ReportsWindow::print()
{
    // As for export: focused typing is saved before the report is read for printing.
    commitViews();
    HMGlobals::print(CurrentReport(), this);
}

void ReportsWindow::EnableMenuItems()
{
    UndoCommands::enable(*this, *myUserActionHistory);
    const bool report = CurrentReport() != nullptr;
    // Menu items are found by name; one that is not found is skipped.
    for (const char* name : {"Export", "Print"}) {
        if (const auto item = MenuItemGetters::find(QString::fromLatin1(name)))
            item->setEnabled(report);
    }
}

bool ReportsWindow::Help()
{
    // The help service may be unset; the command counts as handled either way.
    const auto& open = App::instance().services().openHelpPage;
    if (open)
        open(QStringLiteral("Reports"));
    return true;
}

// Unlike commitViews, this clears the focus of any widget, not only one in the pane.
bool ReportsWindow::MouseDown(int /*x*/, int /*y*/)
{
    // A field being edited commits when it loses the focus.
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    return false;
}

bool ReportsWindow::raiseForTags(QDragMoveEvent* event)
{
    // Drags without tag data fall through to the base window's handling.
    if (!HMTagDragData::offers(event->mimeData()))
        return false;
    // Tags dragged from the main window bring this window up; the drop goes to a tag list.
    bringToFront();
    event->acceptProposedAction();
    return true;
}

void ReportsWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Enter and move both go through raiseForTags, so a tag drag raises the window as soon as it
    // enters.
    if (!raiseForTags(event))
        WindowMenuWindow::dragEnterEvent(event);
}

void ReportsWindow::dragMoveEvent(QDragMoveEvent* event)
{
    if (!raiseForTags(event))
        WindowMenuWindow::dragMoveEvent(event);
}
