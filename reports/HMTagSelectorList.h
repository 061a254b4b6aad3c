#pragma once

#include "core/OVListenerInterface.h"

#include <QWidget>
#include <memory>

class HMReportRecord;
class HMTag;
class OVListWithEditors;
class OVStaticText;
class QMimeData;
class QPainter;
class listButtonBevel;

namespace platform {
class ControlLifecycle;
}

// The tags a report requires, as a list that changes the report's "report_tags" rows at
// once: tags dropped from the tag board or picked with the + button are added, a removed
// row deletes its link. Each row shows its tag as a pill. A tag the report already requires is not added a
// second time, and an id that names no stored tag adds nothing. A tag deleted elsewhere (the
// tag list deletes it with every requirement of it) leaves the list.
class HMTagSelectorList final : public QWidget, public OVListenerInterface {
    Q_OBJECT
public:
    explicit HMTagSelectorList(QWidget* parent = nullptr);
    ~HMTagSelectorList() override;

    std::shared_ptr<HMReportRecord> ReportRecord() const { return myReportRecord; }
    // Once open, the report's tags are loaded at once, after the rows already shown.
    void setReportRecord(std::shared_ptr<HMReportRecord> report);

    // A row for the tag; with save, also a new link row for the report. False when the
    // report already requires the tag (nothing is added then).
    bool AddTag(const std::shared_ptr<HMTag>& tag, bool save);
    // Takes the tag drag data: each id in turn, a beep for -1.
    void dropTags(const QMimeData* data);
    // The + button: the picker sheet over this selector's window.
    void chooseTags();

    OVListWithEditors& list() const { return *m_list; }
    listButtonBevel& addButton() const { return *m_add; }
    listButtonBevel& removeButton() const { return *m_remove; }

    static QString kInstructions();

    void handleOVEvent(const OVEvent& event, OVBroadcasterInterface* source) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Open();
    void populateList();
    void addTagID(const QString& part);
    bool removeLink(int row);
    void fitRowHeight(int pillHeight);
    bool paintPill(QPainter& g, int row, int column);

    OVListWithEditors* m_list = nullptr;
    listButtonBevel* m_add = nullptr;
    listButtonBevel* m_remove = nullptr;
    OVStaticText* m_instructions = nullptr;
    platform::ControlLifecycle* m_life = nullptr;
    std::shared_ptr<HMReportRecord> myReportRecord;
    bool openDone = false;
};
