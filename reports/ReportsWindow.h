#pragma once

#include "shell/WindowMenuWindow.h"

#include <QPointer>
#include <QSize>
#include <memory>

class HMReportRecord;
class ListButtonCanvas;
class OVUserActionHistory;
class ListDragger;
class OVQueryListbox;
class OVRadioBar;
class QPushButton;
class ReportOptionsView;
class ReportTimeSheetView;

// Where the user keeps saved reports: their names in a list on the left, and on the right
// the selected report either as its options (Edit mode) or as its time sheet (View mode),
// with Print and Export. One instance, made when first asked for; its mode, selection, list
// width and bounds live in the display preferences. A drag of tags over it brings it up. A
// slice removed from a time sheet is an action of the program's undo history, which its Edit
// menu undoes and redoes as every window's does.
class ReportsWindow final : public WindowMenuWindow {
    Q_OBJECT
public:
    // The size the controls' places are given for: 386 high as designed, and 9 more for the
    // list's 32-pixel buttons, placed at 363, to show whole.
    static constexpr QSize kDesignSize{690, 395};

    // The history is the program's, which every window that records actions shares.
    explicit ReportsWindow(std::shared_ptr<OVUserActionHistory> history);
    ~ReportsWindow() override;

    // The one instance, made on the history and shown when none is open.
    static ReportsWindow& instance(const std::shared_ptr<OVUserActionHistory>& history);
    // The open instance, or nullptr.
    static ReportsWindow* existing();
    // Opening a report record selects it here, in the window made on the history when none
    // is open.
    static void installAsReportEditor(const std::shared_ptr<OVUserActionHistory>& history);

    // Selects the report's row; nothing changes for a report without a row.
    void edit(const std::shared_ptr<HMReportRecord>& report);
    // The selected row's report, or nil.
    std::shared_ptr<HMReportRecord> CurrentReport() const;
    // Rebuilds the right pane for the selected report in the stored mode.
    void ChangeEmbeddedControl();
    void exportReport();
    void print();

    OVQueryListbox& ReportsList() const { return *m_list; }
    OVRadioBar& ReportMode() const { return *m_mode; }
    QPushButton& printButton() const { return *m_print; }
    QPushButton& exportButton() const { return *m_export; }
    ListButtonCanvas& addButton() const { return *m_add; }
    ListButtonCanvas& removeButton() const { return *m_remove; }
    QWidget& Canvas1() const { return *m_pane; }
    ReportOptionsView* optionsView() const;
    ReportTimeSheetView* displayView() const;

    static QString kReports();
    static QString kRadioBarCaptions();

protected:
    void Open() override;
    void Close() override;
    void EnableMenuItems() override;
    bool AlwaysInMenu() override { return true; }
    bool Help() override;
    bool MouseDown(int x, int y) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;

private:
    void makeControls();
    void listOpened();
    void selectionChanged();
    void modeChanged(bool userAction);
    bool adding();
    void embed(QWidget* view);
    void closeViews();
    void commitViews();
    bool raiseForTags(QDragMoveEvent* event);

    const std::shared_ptr<OVUserActionHistory> myUserActionHistory;

    ListButtonCanvas* m_remove = nullptr;
    ListButtonCanvas* m_add = nullptr;
    QWidget* m_bar = nullptr;
    OVRadioBar* m_mode = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_export = nullptr;
    ListDragger* m_dragger = nullptr;
    OVQueryListbox* m_list = nullptr;
    QWidget* m_pane = nullptr;
    QPointer<ReportOptionsView> myOptionsView;
    QPointer<ReportTimeSheetView> myDisplayView;
};
