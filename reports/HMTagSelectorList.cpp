/*
 * Builds the report's tag selector: a single-selection list that takes tag drops on its viewport,
 * add and remove buttons below it, and a line of instructions. Nothing loads until the lifecycle
 * opens the control. Open then listens to the tags model and fills the rows from the report's
 * links, and after that setReportRecord fills them again. Adding a tag saves a new report_tags row
 * before its row appears, and removing a row deletes the matching link through the list's
 * cancelRemove hook. A tag deletion broadcast by the tags model removes every row carrying that
 * id.
 */
#include "reports/HMTagSelectorList.h"

#include "controls/OVListWithEditors.h"
#include "controls/listButtonBevel.h"
#include "core/OVEvent.h"
#include "core/OVEventGlobals.h"
#include "core/OVLog.h"
#include "editors/OVStaticText.h"
#include "platform/Attention.h"
#include "platform/ControlLifecycle.h"
#include "platform/EdgeLocks.h"
#include "platform/FontNames.h"
#include "platform/LocalizedText.h"
#include "platform/Window.h"
#include "records/OVRecordIO.h"
#include "records/OVRecordSet.h"
#include "reports/HMReportRecord.h"
#include "reports/HMReportTagRecord.h"
#include "reports/HMReportTagsModel.h"
#include "reports/TagPickerSheet.h"
#include "shell/OVAppVersion.h"
#include "tagboard/HMTagDragData.h"
#include "tagboard/HMTagPicture.h"
#include "tracking/HMTag.h"
#include "tracking/HMTagsModel.h"
#include "tracking/Models.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QPointer>
#include <cmath>

using platform::EdgeLocks;

namespace {

// Looks up a tag by id in the tags table; callers treat a null answer as a tag that no longer
// exists.
std::shared_ptr<HMTag> storedTag(int id)
{
    return Models::TagsModel()->Table()->storedTag(id);
}

} // namespace

HMTagSelectorList::HMTagSelectorList(QWidget* parent) : QWidget(parent)
{
    // The fixed sizes put the list at the top, the buttons 6 pixels below it at y 128, and the
    // instructions at y 162; edge locks keep this layout as the control resizes.
    resize(203, 201);
    m_list = new OVListWithEditors(this);
    m_list->setObjectName(QStringLiteral("list"));
    m_list->setGeometry(0, 0, 203, 122);
    m_list->setHasHeading(false);
    m_list->setSelectionType(platform::ListBox::SelectionType::Single);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setAcceptDrops(true);
    m_list->viewport()->setAcceptDrops(true);
    // Drags and drops are taken in eventFilter, which watches the viewport, where those events
    // arrive.
    m_list->viewport()->installEventFilter(this);
    // Every removal of a row takes its link with it, and none is ever refused.
    m_list->handlers.cancelRemove = [this](int row) { return removeLink(row); };
    EdgeLocks::of(*this).setLocks(*m_list,
                                  EdgeLocks::Left | EdgeLocks::Top | EdgeLocks::Right | EdgeLocks::Bottom);

    // The add button wears the list buttons' "add" icon but is bound to no list: it opens
    // the picker.
    m_add = new listButtonBevel(this);
    m_add->setObjectName(QStringLiteral("addButton"));
    m_add->actionType = QStringLiteral("add");
    m_add->setGeometry(0, 128, 22, 22);
    connect(m_add, &listButtonBevel::clicked, this, [this] { chooseTags(); });
    m_remove = new listButtonBevel(this);
    m_remove->setObjectName(QStringLiteral("removeButton"));
    m_remove->actionType = QStringLiteral("remove");
    m_remove->setGeometry(30, 128, 22, 22);
    // Starts disabled until the list's Bind handler binds it to the list.
    m_remove->setEnabled(false);
    m_instructions = new OVStaticText(this);
    m_instructions->setObjectName(QStringLiteral("OVStaticText1"));
    m_instructions->setGeometry(0, 162, 203, 39);
    m_instructions->setFont(platform::FontNames::font(QStringLiteral("SmallSystem")));
    m_instructions->setText(kInstructions());
    for (QWidget* below : std::initializer_list<QWidget*>{m_add, m_remove})
        EdgeLocks::of(*this).setLocks(*below, EdgeLocks::Left | EdgeLocks::Bottom);
    // The instructions wrap at the width the list takes.
    EdgeLocks::of(*this).setLocks(*m_instructions, EdgeLocks::Left | EdgeLocks::Right | EdgeLocks::Bottom);

    m_list->editorHandlers.Bind = [this] { m_list->bindTo(*m_remove); };
    // On open, the rows are fitted to the height of a default pill before any cell is painted.
    m_list->editorHandlers.Open = [this] { fitRowHeight(HMTagPicture().Picture()->height()); };
    // Column 0 is drawn as the tag's pill; paintPill answers false for every other column.
    m_list->handlers.CellTextPaint = [this](QPainter& g, const QSize&, int row, int column, int, int) {
        return paintPill(g, row, column);
    };
    // Open runs through the lifecycle object, so the report's links load only once the control is
    // opened.
    m_life = new platform::ControlLifecycle(*this, [this] { Open(); });
}

HMTagSelectorList::~HMTagSelectorList()
{
    // Ends the subscription to the tags model made in Open, so no broadcast reaches a destroyed
    // list.
    OVEventGlobals::stopListening(this);
}

QString HMTagSelectorList::kInstructions()
{
    return platform::localized("HMTagSelectorList.kInstructions",
                               "Drag tags into this list from the main window, or click the + button to "
                               "choose tags from a list.");
}

void HMTagSelectorList::setReportRecord(std::shared_ptr<HMReportRecord> report)
{
    // Before Open the report is only kept; Open loads it.
    myReportRecord = std::move(report);
    if (openDone)
        populateList();
}

void HMTagSelectorList::Open()
{
    openDone = true;
    // From here on, tag deletions are heard in handleOVEvent.
    OVEventGlobals::ListenTo(this, Models::TagsModel().get());
    populateList();
}

void HMTagSelectorList::handleOVEvent(const OVEvent& event, OVBroadcasterInterface* /*source*/)
{
    // Only deletions are handled; a tag changed elsewhere keeps the text its row was given.
    if (!event.is(OVRecordIO::kRecordDeleted))
        return;
    const int id = event.getNamedParameter(OVRecordIO::kRecordIDParameter).toInt();
    // Walks from the last row down, so removing a row does not shift the rows still to be checked.
    for (int row = m_list->listCount() - 1; row >= 0; --row) {
        if (m_list->cellTag(row, 0).toInt() == id)
            m_list->RemoveRow(row, true);
    }
}

void HMTagSelectorList::populateList()
{
    // With no report there are no links to show.
    if (!myReportRecord)
        return;
    for (const int id : myReportRecord->tag_ids()) {
        // A link whose tag was deleted shows nothing: the report no longer counts it.
        if (const auto tag = storedTag(id))
            AddTag(tag, false);
    }
}

void HMTagSelectorList::fitRowHeight(int pillHeight)
{
    // The rows follow the pill height of the current tag text size.
    if (m_list->defaultRowHeight() != pillHeight + 4)
        m_list->setDefaultRowHeight(pillHeight + 4);
}

bool HMTagSelectorList::paintPill(QPainter& g, int row, int column)
{
    if (column != 0)
        return false;
    // Each paint builds the pill anew from the cell's text, so the row height follows any change
    // of pill size.
    HMTagPicture pill;
    pill.text = m_list->cell(row, 0);
    const std::shared_ptr<platform::Picture> picture = pill.Picture();
    fitRowHeight(picture->height());
    picture->drawOn(g, 4, 2);
    return true;
}

bool HMTagSelectorList::AddTag(const std::shared_ptr<HMTag>& tag, bool save)
{
    // With save false the row only shows a link that is already stored, as populateList loads
    // them.
    if (save) {
        // A report requiring a tag twice would match no slice at all.
        if (myReportRecord->tag_ids().contains(tag->id()))
            return false;
        auto link = std::make_shared<HMReportTagRecord>();
        link->setTag_id(tag->id());
        link->setReport_id(myReportRecord->id());
        link->save();
    }
    m_list->addRow({tag->label()});
    // The row's tag holds the tag id, which handleOVEvent and removeLink match on.
    m_list->setCellTag(m_list->listCount() - 1, 0, tag->id());
    update();
    return true;
}

void HMTagSelectorList::dropTags(const QMimeData* data)
{
    // Each part of the drag data is one tag id in text.
    for (const QString& part : HMTagDragData::parts(data))
        addTagID(part);
}

void HMTagSelectorList::addTagID(const QString& part)
{
    if (part == QLatin1String("-1")) {
        // A new tag cannot be required before it exists.
        platform::Attention::beep();
        return;
    }
    // The leading number of the trimmed part is cut to a whole id.
    const auto id = static_cast<int>(std::trunc(OVAppVersion::leadingNumber(part.trimmed())));
    if (const auto tag = storedTag(id)) {
        // AddTag refuses a tag the report already requires, so a repeated drop adds nothing.
        AddTag(tag, true);
        return;
    }
    // An id that names no stored tag is only logged; the user sees nothing.
    OVLog::AddLogEntry(
        QStringLiteral("A dropped tag \"%1\" names no stored tag; it was not added.").arg(part));
}

bool HMTagSelectorList::removeLink(int row)
{
    const int tagID = m_list->cellTag(row, 0).toInt();
    // A row whose link is already gone finds no link here, and the row is still removed.
    if (const auto link = Models::ReportTagsModel()->Table()->Record_(myReportRecord->id(), tagID))
        link->deleteRecord();
    return false;
}

void HMTagSelectorList::chooseTags()
{
    // The window owns the sheet, which goes away once closed.
    const QPointer<TagPickerSheet> sheet = new TagPickerSheet(window());
    // getTags answers the chosen tags; the QPointer turns null if the sheet is already destroyed,
    // so close is called only on a live sheet.
    const QList<std::shared_ptr<HMTag>> chosen = sheet->getTags();
    if (sheet)
        sheet->close();
    // Each chosen tag goes through AddTag, which skips any the report already requires.
    for (const auto& tag : chosen)
        AddTag(tag, true);
}

bool HMTagSelectorList::eventFilter(QObject* watched, QEvent* event)
{
    // Events of other objects take the usual path.
    if (watched != m_list->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // A drag without tag data is left to the list.
        if (!HMTagDragData::offers(drag->mimeData()))
            return false;
        // Dragging tags here brings the window up from behind the tag board.
        if (auto* holder = qobject_cast<platform::Window*>(window()))
            holder->bringToFront();
        // Accepting on both enter and move keeps the drop allowed as the pointer moves over the
        // viewport.
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!HMTagDragData::offers(drop->mimeData()))
            return false;
        dropTags(drop->mimeData());
        drop->acceptProposedAction();
        return true;
    }
    default:
        // Other viewport events pass on untouched.
        return false;
    }
}
