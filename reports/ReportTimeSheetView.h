#pragma once

#include <QWidget>
#include <memory>

class HMReportListbox;
class HMReportRecord;
class OVRecord;
class QLabel;

namespace platform {
class ControlLifecycle;
}

// A report shown as a time sheet on screen: the list of its matching slices above a line
// with their total. The list and the total are loaded when the view opens and when another
// report is set, the list's slices a page at a time as they scroll into view, the total then
// following the times those rows show; slices recorded while it is open get no row.
class ReportTimeSheetView final : public QWidget {
    Q_OBJECT
public:
    explicit ReportTimeSheetView(std::shared_ptr<HMReportRecord> report, QWidget* parent = nullptr);
    ~ReportTimeSheetView() override;

    // Shows another report: stored until the view opens, loaded at once afterwards.
    void setReport(std::shared_ptr<HMReportRecord> report);
    std::shared_ptr<HMReportRecord> report() const { return myReport; }

    HMReportListbox& timeSheetList() const { return *m_list; }
    QLabel& totalFeedback() const { return *m_total; }

    // "Total Time: \1".
    static QString kTotal();

private:
    void Open();
    void load();
    void showTotal();
    bool timeSheetList_dontShow(OVRecord& record) const;

    HMReportListbox* m_list = nullptr;
    QLabel* m_total = nullptr;
    platform::ControlLifecycle* m_life = nullptr;
    std::shared_ptr<HMReportRecord> myReport;
    bool doneConstructiong = false;
};
