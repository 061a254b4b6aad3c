#pragma once

#include <QWidget>
#include <memory>

class HMReportRecord;
class HMTagSelectorList;
class OVDateComboBox;
class OVEditField;
class OVPopupMenu;
class OVRecordRect;
class QLabel;

namespace platform {
class ControlLifecycle;
}

// The options of one saved report: its name, its date preset with the two dates of a custom
// range, and the tags a slice must carry. Every change is saved into the report at once;
// the date fields show only for a custom range, and the tags move up into their place
// otherwise.
class ReportOptionsView final : public QWidget {
    Q_OBJECT
public:
    explicit ReportOptionsView(std::shared_ptr<HMReportRecord> report, QWidget* parent = nullptr);
    ~ReportOptionsView() override;

    // The report held by the record editor.
    std::shared_ptr<HMReportRecord> myReport() const;

    OVRecordRect& recordRect() const { return *m_rect; }
    OVEditField& nameField() const { return *m_name; }
    OVPopupMenu& dateSelection() const { return *m_dates; }
    OVDateComboBox& startDate() const { return *m_start; }
    OVDateComboBox& endDate() const { return *m_end; }
    HMTagSelectorList& tagSelector() const { return *m_tags; }
    QLabel& tagsLabel() const { return *m_tagsLabel; }

    static QString kName();
    static QString kDateMenu();
    static QString kStartDate();
    static QString kEndDate();
    static QString kTags();

private:
    void Open();
    void fillPresetMenu();
    void presetChosen();
    void setDateFieldProperties();

    OVRecordRect* m_rect = nullptr;
    OVEditField* m_name = nullptr;
    OVPopupMenu* m_dates = nullptr;
    HMTagSelectorList* m_tags = nullptr;
    QLabel* m_tagsLabel = nullptr;
    QLabel* m_startLabel = nullptr;
    QLabel* m_endLabel = nullptr;
    OVDateComboBox* m_start = nullptr;
    OVDateComboBox* m_end = nullptr;
    platform::ControlLifecycle* m_life = nullptr;
    int TagsLowPoint = 0;
};
