/*
 * Builds the form that edits one report inside a record editor area: a name field, a date preset
 * pop-up, two date pickers with their labels, and a tag selector. The constructor gives the report
 * to the record editor and to the tag selector, then lays out the date controls for the report's
 * preset. The pop-up fills its rows each time it opens, and a chosen preset relays out the
 * controls and makes the report set and save its dates. When the lifecycle helper calls Open, the
 * name field takes the focus with its text selected.
 */
#include "reports/ReportOptionsView.h"

#include "editors/OVDateComboBox.h"
#include "editors/OVEditField.h"
#include "editors/OVPopupMenu.h"
#include "editors/OVRecordRect.h"
#include "editors/OVRecordSetRect.h"
#include "platform/ControlLifecycle.h"
#include "platform/EdgeLocks.h"
#include "platform/LocalizedText.h"
#include "reports/HMReportRecord.h"
#include "reports/HMTagSelectorList.h"

#include <QLabel>

using platform::EdgeLocks;

namespace {

// A right-aligned caption; PlainText makes a translated caption show as typed even if it looks
// like markup.
QLabel* label(QWidget* parent, const QString& text, const QRect& place)
{
    auto* made = new QLabel(text, parent);
    made->setTextFormat(Qt::PlainText);
    made->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    made->setGeometry(place);
    return made;
}

// Control needs a constructor taking only the parent; key becomes its object name and place its
// geometry inside the parent.
template <typename Control> Control* editor(QWidget* parent, const char* key, const QRect& place)
{
    auto* made = new Control(parent);
    made->setObjectName(QString::fromLatin1(key));
    made->setGeometry(place);
    return made;
}

} // namespace

ReportOptionsView::ReportOptionsView(std::shared_ptr<HMReportRecord> report, QWidget* parent)
    : QWidget(parent)
{
    // The record editor is 280 wide and as tall as the view; its top and bottom locks let it grow
    // in height only.
    resize(291, 284);
    m_rect = new OVRecordRect(this);
    m_rect->setObjectName(QStringLiteral("OVRecordRect1"));
    m_rect->setGeometry(0, 0, 280, 284);
    EdgeLocks::of(*this).setLocks(*m_rect, EdgeLocks::Top | EdgeLocks::Bottom);

    // Each bound editor edits the report's column of its own name.
    m_name = editor<OVEditField>(m_rect, "name", QRect(73, 14, 198, 22));
    m_dates = editor<OVPopupMenu>(m_rect, "date_selection", QRect(73, 46, 198, 20));
    // The rows are rebuilt on every opening, so their captions come from presetName at that
    // moment.
    m_dates->onOpen = [this] { fillPresetMenu(); };
    m_dates->onChange = [this] { presetChosen(); };
    m_tags = editor<HMTagSelectorList>(m_rect, "HMTagSelectorList1", QRect(73, 157, 198, 127));
    // The tag list is locked top and bottom, so it takes up any extra height of the record editor.
    EdgeLocks::of(*m_rect).setLocks(*m_tags, EdgeLocks::Top | EdgeLocks::Bottom);
    label(m_rect, kDateMenu(), QRect(0, 46, 61, 20));
    label(m_rect, kName(), QRect(0, 14, 61, 20));
    // The three labels are kept because setDateFieldProperties hides the date labels and moves the
    // tags label.
    m_tagsLabel = label(m_rect, kTags(), QRect(9, 157, 52, 20));
    m_startLabel = label(m_rect, kStartDate(), QRect(20, 78, 91, 20));
    m_endLabel = label(m_rect, kEndDate(), QRect(20, 110, 91, 20));
    m_start = editor<OVDateComboBox>(m_rect, "start_date", QRect(123, 78, 148, 20));
    m_end = editor<OVDateComboBox>(m_rect, "end_date", QRect(123, 110, 148, 20));
    // The end date counts to the last second of the day shown.
    m_end->Midnight = true;

    // The record has to be set before setDateFieldProperties, which reads date_selection from the
    // record editor.
    m_rect->setRecord(report);
    m_tags->setReportRecord(report);
    // Records y 157, the tags' place below the date pickers, before any move;
    // setDateFieldProperties returns them there for a custom range.
    TagsLowPoint = m_tags->y();
    setDateFieldProperties();
    m_life = new platform::ControlLifecycle(*this, [this] { Open(); });
}

ReportOptionsView::~ReportOptionsView() = default;

QString ReportOptionsView::kName()
{
    return platform::localized("ReportOptionsView.kName", "Name:");
}

QString ReportOptionsView::kDateMenu()
{
    return platform::localized("ReportOptionsView.kDateMenu", "Dates:");
}

QString ReportOptionsView::kStartDate()
{
    return platform::localized("ReportOptionsView.kStartDate", "From:");
}

QString ReportOptionsView::kEndDate()
{
    return platform::localized("ReportOptionsView.kEndDate", "To:");
}

QString ReportOptionsView::kTags()
{
    return platform::localized("ReportOptionsView.kTags", "Tags:");
}

// Null when the record editor holds no record or a record that is not an HMReportRecord.
std::shared_ptr<HMReportRecord> ReportOptionsView::myReport() const
{
    return std::dynamic_pointer_cast<HMReportRecord>(m_rect->record());
}

void ReportOptionsView::Open()
{
    // A new report's "Untitled" is typed over at once.
    m_name->setFocus();
    m_name->selectAll();
}

// Ten rows: Any, a separator, the six fixed presets, a separator, Custom; a code of -1 marks a
// separator.
void ReportOptionsView::fillPresetMenu()
{
    const QString separator = QStringLiteral("-");
    using R = HMReportRecord;
    const QList<int> codes{R::kDateAny,
                           -1,
                           R::kDateToday,
                           R::kDateYesterday,
                           R::kDateThisWeek,
                           R::kDateLastWeek,
                           R::kDateThisMonth,
                           R::kDateLastMonth,
                           -1,
                           R::kDateCustom};
    QStringList captions;
    QVariantList tags;
    for (const int code : codes) {
        // A separator gets "-" both as caption and as tag, so the tags list stays aligned with the
        // captions row by row.
        captions << (code < 0 ? separator : R::presetName(code));
        tags << (code < 0 ? QVariant(separator) : QVariant(code));
    }
    m_dates->setValues(captions);
    m_dates->setRowTags(tags);
}

void ReportOptionsView::presetChosen()
{
    // The pop-up has saved the new preset; the dates follow, in a second save.
    setDateFieldProperties();
    const std::shared_ptr<HMReportRecord> report = myReport();
    // This runs after the pop-up has stored the preset, so the report sets its date fields from
    // the new preset before it is saved.
    report->SetDateFields();
    report->save();
}

// For a custom range the four date controls show and the tags sit at TagsLowPoint (157); otherwise
// they hide and the tags and their label move up to the start label's y (78), filling the gap.
void ReportOptionsView::setDateFieldProperties()
{
    const bool custom =
        m_rect->field(QStringLiteral("date_selection")).toInt() == HMReportRecord::kDateCustom;
    for (QWidget* control : std::initializer_list<QWidget*>{m_startLabel, m_start, m_endLabel, m_end})
        control->setVisible(custom);
    // The hidden start label keeps its geometry, so its y still gives 78 after it is hidden.
    const int top = custom ? TagsLowPoint : m_startLabel->y();
    m_tags->move(m_tags->x(), top);
    m_tagsLabel->move(m_tagsLabel->x(), top);
}
