/*
 * Edits a tips file. A list on the left queries the file's table in sequence order. A record area
 * on the right holds edit fields and a picture-alignment popup, named after the table's columns
 * and bound to the list's selection. Add, remove and Preview buttons act on the list. Adding saves
 * a new OVTipRecord bound to the file. List edits and drag reordering only mark the sequence as
 * stale; Close then renumbers every row in one unit of work before the file is destroyed.
 */
#include "appwindows/OVTipsEditorWindow.h"

#include "appwindows/OVTipRecord.h"
#include "appwindows/OVTipsFile.h"
#include "appwindows/OVTipsModel.h"
#include "appwindows/OVTipsTable.h"
#include "appwindows/OVTipsWindow.h"
#include "controls/listButtonBevel.h"
#include "editors/OVEditField.h"
#include "editors/OVPopupMenu.h"
#include "editors/OVQueryListbox.h"
#include "editors/OVRecordRect.h"
#include "editors/OVRecordSetRect.h"
#include "platform/ControlLifecycle.h"
#include "platform/EdgeLocks.h"
#include "platform/RuntimeException.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "records/OVUnitOfWork.h"
#include "shell/ImplicitWindow.h"
#include "shell/WindowGeometry.h"

#include <QLabel>
#include <QPushButton>

namespace {

using platform::EdgeLocks;

// Key under which WindowGeometry keeps this window's bounds: they are applied on FileChanged and
// saved on Close.
const QString kBoundsKey = QStringLiteral("_editor");

void closeTipsWindow()
{
    if (OVTipsWindow* window = ImplicitWindow<OVTipsWindow>::existing())
        window->close();
}

} // namespace

OVTipsEditorWindow::OVTipsEditorWindow() : OVTipsWindowClass(Kind::Document)
{
    setTitle(QStringLiteral("Untitled"));
    resize(519, 365);
    setMinimumSize(519, 365);
    // The width is fixed at 519; only the height can change.
    setMaximumSize(519, 32000);
    CreateControls();
    // The New Tip menu item does what the add button does.
    bindMenuHandler(QStringLiteral("MenuNewTip"), [this] {
        myTipsList->performButtonAction(QStringLiteral("add"));
        return false;
    });
}

OVTipsEditorWindow::~OVTipsEditorWindow() = default;

OVEditField* OVTipsEditorWindow::makeField(const QString& name, const QRect& place)
{
    auto* field = new OVEditField(myRecordRect);
    field->setObjectName(name);
    // Places are given in window coordinates; shifting by the record area's origin (197, 14) makes
    // them relative to myRecordRect, their parent. Example: the title at (276, 24) lands at (79,
    // 10).
    field->setGeometry(place.translated(-197, -14));
    myFields.append(field);
    return field;
}

void OVTipsEditorWindow::makeLabel(const QString& text, const QRect& place)
{
    auto* label = new QLabel(text, myRecordRect);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(place.translated(-197, -14));
}

void OVTipsEditorWindow::CreateControls()
{
    QWidget* area = content();
    EdgeLocks& locks = EdgeLocks::of(*area);

    myRecordRect = new OVRecordRect(area);
    myRecordRect->setObjectName(QStringLiteral("OVRecordRect1"));
    myRecordRect->setGeometry(197, 14, 302, 346);
    myRecordRect->setEnabled(false);

    myTipTitle = makeField(QStringLiteral("TipTitle"), QRect(276, 24, 223, 22));
    myTipTitle->setKeyNameDefault(QStringLiteral("Title"));
    makeField(QStringLiteral("Body"), QRect(275, 56, 223, 56));
    // The column is "BodyExtended"; keys are compared without regard to case.
    makeField(QStringLiteral("bodyExtended"), QRect(275, 124, 223, 91));
    makeLabel(QStringLiteral("Title:"), QRect(197, 24, 73, 20));
    makeLabel(QStringLiteral("Body:"), QRect(197, 56, 73, 20));
    makeLabel(QStringLiteral("Extended:"), QRect(197, 124, 73, 20));
    makeLabel(QStringLiteral("Help Page:"), QRect(197, 227, 73, 20));
    makeField(QStringLiteral("HelpPage"), QRect(276, 227, 223, 22));
    makeField(QStringLiteral("InterfaceURL"), QRect(276, 259, 223, 22));
    makeLabel(QStringLiteral("Interface:"), QRect(197, 259, 73, 20));
    makeField(QStringLiteral("PicturePath"), QRect(276, 291, 223, 22));
    makeLabel(QStringLiteral("Pic Path:"), QRect(197, 291, 73, 20));
    makeLabel(QStringLiteral("Pic Align:"), QRect(197, 325, 73, 20));

    myPictureAlign = new OVPopupMenu(myRecordRect);
    myPictureAlign->setObjectName(QStringLiteral("PictureAlign"));
    myPictureAlign->setGeometry(QRect(275, 325, 95, 20).translated(-197, -14));
    // The four choices and their tags 0 to 3 are set each time the popup opens. Tag 2, "Right", is
    // the alignment setDefaultValues gives new tips.
    myPictureAlign->onOpen = [this] {
        myPictureAlign->setValues({QStringLiteral("Top"), QStringLiteral("Left"), QStringLiteral("Right"),
                                   QStringLiteral("Bottom")});
        myPictureAlign->setRowTags({0, 1, 2, 3});
    };

    myTipsList = new OVQueryListbox(area);
    myTipsList->setObjectName(QStringLiteral("tipsList"));
    myTipsList->setGeometry(20, 14, 165, 309);
    myTipsList->columnNames = QStringLiteral("title");
    myTipsList->setHasHeading(false);
    myTipsList->setSelectionType(platform::ListBox::SelectionType::Multiple);
    myTipsList->setDragReorder(true);
    // Locked to the left, top and bottom edges, the list follows the window's height.
    locks.setLocks(*myTipsList, EdgeLocks::Left | EdgeLocks::Top | EdgeLocks::Bottom);

    myAddButton = new listButtonBevel(area);
    myAddButton->setObjectName(QStringLiteral("listButtonBevel1"));
    myAddButton->actionType = QStringLiteral("add");
    myAddButton->setGeometry(20, 329, 22, 22);
    locks.setLocks(*myAddButton, EdgeLocks::Left | EdgeLocks::Bottom);
    myRemoveButton = new listButtonBevel(area);
    myRemoveButton->setObjectName(QStringLiteral("listButtonBevel2"));
    myRemoveButton->actionType = QStringLiteral("remove");
    myRemoveButton->setGeometry(50, 329, 22, 22);
    locks.setLocks(*myRemoveButton, EdgeLocks::Left | EdgeLocks::Bottom);

    myPreviewButton = new QPushButton(QStringLiteral("Preview"), area);
    myPreviewButton->setObjectName(QStringLiteral("PreviewButton"));
    myPreviewButton->setGeometry(111, 329, 73, 22);
    QFont font = myPreviewButton->font();
    font.setPointSize(12);
    myPreviewButton->setFont(font);
    locks.setLocks(*myPreviewButton, EdgeLocks::Left | EdgeLocks::Bottom);
    connect(myPreviewButton, &QPushButton::clicked, this, [this] { PreviewButton_Action(); });

    // Binding links the add and remove buttons to the list, so their actions work on it.
    myTipsList->editorHandlers.Bind = [this] {
        myTipsList->bindTo(*myAddButton);
        myTipsList->bindTo(*myRemoveButton);
    };
    myTipsList->queryHandlers.getNewRecord = [this] { return tipsList_getNewRecord(); };
    // A content change or a drag reorder only sets the flag; the numbers are written once, by
    // renumber on Close.
    myTipsList->handlers.contentsChangedEvent = [this] { sequenceNeedsRefreshing = true; };
    myTipsList->handlers.DragReorderRows = [this](int, int) {
        sequenceNeedsRefreshing = true;
        return false;
    };
    // The record editor shows the selected tip; without a selection there is nothing to
    // preview.
    myTipsList->handlers.Change = [this] { updatePreviewButton(); };
    // The record area follows the list's selected record.
    myRecordRect->bind(myRecordRect, myTipsList);
    updatePreviewButton();
}

void OVTipsEditorWindow::updatePreviewButton()
{
    myPreviewButton->setEnabled(myTipsList->listIndex() >= 0);
}

void OVTipsEditorWindow::FileChanged(const std::shared_ptr<OVTipsFile>& file)
{
    WindowGeometry::setBounds(*this, kBoundsKey);
    myTipsList->setModel(file->Model());
    // Example: for a table named Tips this runs "Select id, Title from Tips order by
    // SequenceNumber".
    myTipsList->query(QStringLiteral("Select id, Title from ") + file->Table()->tableName() +
                      QStringLiteral(" order by SequenceNumber"));
    // The file's path is remembered as "LastDocument" in the display preferences.
    OVModelGlobals::displayPrefsModel()->setOVValue(QStringLiteral("LastDocument"), file->Path());
}

void OVTipsEditorWindow::TipChanged(const std::shared_ptr<OVTipRecord>& tip)
{
    // Selecting the tip shows it in the record area; the title is selected and focused, so typing
    // replaces it.
    myTipsList->selectRecord(tip);
    myTipTitle->selectAll();
    myTipTitle->setFocus();
}

std::shared_ptr<OVRecord> OVTipsEditorWindow::tipsList_getNewRecord()
{
    const auto file = File();
    // Raises when no file is set, before any record is made.
    platform::deref(file.get(), "tips file");
    auto tip = std::make_shared<OVTipRecord>(file);
    // Saved at once, so the list receives a stored row.
    tip->save();
    return tip;
}

void OVTipsEditorWindow::renumber()
{
    if (!sequenceNeedsRefreshing)
        return;
    // Every tip gets its new number or none does: stopped half-way, two tips would share one.
    const auto file = File();
    // With no file, the unit gets a null database.
    OVUnitOfWork unit(file ? file->Table()->db.get() : nullptr);
    for (int row = 0; row < myTipsList->listCount(); ++row) {
        const auto tip = myTipsList->recordOfRow(row);
        // A row without a record is skipped but still uses up its number. Example: if the second
        // of three rows has none, the others get 1 and 3.
        if (!tip)
            continue;
        tip->setField(QStringLiteral("SequenceNumber"), row + 1);
        tip->save();
    }
    unit.commit();
    // The flag is cleared only after commit returns.
    sequenceNeedsRefreshing = false;
}

void OVTipsEditorWindow::PreviewButton_Action()
{
    // A selection that is missing or is not a tip does nothing.
    const auto tip = std::dynamic_pointer_cast<OVTipRecord>(myTipsList->selectedRecord());
    if (!tip)
        return;
    // The preview opens in a fresh tips window bound to this editor's file, not to the module's
    // tips file.
    closeTipsWindow();
    OVTipsWindow& window = ImplicitWindow<OVTipsWindow>::get();
    window.setFile(File());
    window.ShowTip(tip);
}

// Runs before the list and the fields close with the window: text still waiting for the
// typing pause is stored first, and the tips are numbered while the list still holds its
// model and rows; only then is the file closed.
void OVTipsEditorWindow::Close()
{
    WindowGeometry::saveBounds(*this, kBoundsKey);
    for (OVEditField* field : myFields)
        field->lifecycle().close();
    renumber();
    closeTipsWindow();
    // The file is destroyed only when one is set.
    if (const auto file = File())
        file->Destroy();
}
