#pragma once

#include "appwindows/OVTipsWindowClass.h"

#include <QList>

class OVEditField;
class OVRecord;
class OVPopupMenu;
class OVQueryListbox;
class OVRecordRect;
class QPushButton;
class listButtonBevel;

// The editor of a tips file: the file's tips by title in their display order, with add,
// remove and preview buttons under the list, and the fields of the selected tip beside it,
// each change saved at once. Rows are reordered by dragging; when the editor closes, the
// list order becomes the tips' sequence numbers. The editor owns its tips file in practice:
// it closes the file when it closes.
class OVTipsEditorWindow final : public OVTipsWindowClass {
    Q_OBJECT
public:
    OVTipsEditorWindow();
    ~OVTipsEditorWindow() override;

    OVQueryListbox* tipsList() const { return myTipsList; }
    OVRecordRect* recordRect() const { return myRecordRect; }
    OVEditField* tipTitle() const { return myTipTitle; }
    OVPopupMenu* pictureAlign() const { return myPictureAlign; }
    listButtonBevel* addButton() const { return myAddButton; }
    listButtonBevel* removeButton() const { return myRemoveButton; }
    QPushButton* previewButton() const { return myPreviewButton; }

protected:
    void Close() override;
    void FileChanged(const std::shared_ptr<OVTipsFile>& file) override;
    void TipChanged(const std::shared_ptr<OVTipRecord>& tip) override;

private:
    void CreateControls();
    OVEditField* makeField(const QString& name, const QRect& place);
    void makeLabel(const QString& text, const QRect& place);
    std::shared_ptr<OVRecord> tipsList_getNewRecord();
    // Numbers the tips 1, 2, 3... in list order when the list changed.
    void renumber();
    void PreviewButton_Action();
    void updatePreviewButton();

    bool sequenceNeedsRefreshing = false;
    OVRecordRect* myRecordRect = nullptr;
    OVEditField* myTipTitle = nullptr;
    QList<OVEditField*> myFields;
    OVPopupMenu* myPictureAlign = nullptr;
    OVQueryListbox* myTipsList = nullptr;
    listButtonBevel* myAddButton = nullptr;
    listButtonBevel* myRemoveButton = nullptr;
    QPushButton* myPreviewButton = nullptr;
};
