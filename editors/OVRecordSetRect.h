#pragma once

#include "editors/OVRecordRect.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class OVModelEditorInterface;
class OVQueryListbox;
class OVRecord;
class OVRecordSet;
class OVRecordSetScrollBar;

// A scrolling stack of record rects, one per record of a query, each with its own bound
// editors. It keeps them editable, remembers the rects the user deleted and deletes their
// records at its next save, which also saves every rect. A master list box or record rect
// bound to it hands it the query of the rows related to the master's record.
//
// The set rect makes neither rects nor controls: a hidden template rect inside it shows the
// layout of one rect, and the owner answers getNewRecordRect and getNewControl with new
// ones made like the template (control index 1 and up, the set rect as the rect's parent).
// Positions are the children's own, in the set rect's coordinates.
class OVRecordSetRect : public OVRecordRect {
    Q_OBJECT
public:
    struct SetHandlers {
        // A new bound control made like the template's control of that index.
        std::function<OVModelEditorInterface*(int index)> getNewControl;
        // A new record rect made like the template, whose parent is the set rect.
        std::function<OVRecordRect*()> getNewRecordRect;
        // Puts default values into a new record, before the related id is written.
        std::function<void(OVRecord& record)> getRecordDefaults;
    };

    explicit OVRecordSetRect(QWidget* parent = nullptr);
    ~OVRecordSetRect() override;

    SetHandlers setHandlers;

    OVRecordRect* TemplateRecordRect() const { return myTemplateRR.data(); }
    // Hides the template and takes the gutter between rects from its place.
    void setTemplateRecordRect(OVRecordRect* rect);

    // One rect at the bottom of the stack, for the record or, with nil, a new record.
    OVRecordRect* addRecordRect(const std::shared_ptr<OVRecord>& record);
    // Adds the rects of the query's rows; without a model nothing happens.
    void query(const QString& sql);
    // Takes every rect away without saving or deleting anything.
    void removeRecords();
    // Takes the rect out of the stack; its record is deleted at the next save.
    void deleteRecordRect(OVRecordRect* rect);
    // The last rect of the stack; raises on an empty stack.
    void deleteLastRecordRect();
    // Saves every rect, then deletes the records of the deleted rects.
    void save() override;
    // The value in that column of every rect's record.
    void setFields(const QString& name, const QVariant& value);
    // Writes the owner's defaults and the master's id into a new record.
    void setRecordDefaults(OVRecord& record);
    // The related view of a master (a list or a record rect, named by master in the
    // developer error of a missing column name): the set rect emptied, then for a master
    // record the related model's rows whose column holds its id.
    static void showRelatedRows(OVRecordSetRect* setRect, const QString& master,
                                const std::shared_ptr<OVModel>& relatedModel,
                                const QString& relatedIDFieldName, std::optional<int> masterID);
    // The model the rects made by addRecordRect share.
    std::shared_ptr<OVModel> modelForMyRecordRects();
    // The set rect's model, and a new empty model for the template and every rect.
    void setModel(std::shared_ptr<OVModel> model) override;
    // Passed to the master record rect; otherwise nothing shows.
    void setModified(bool value) override;

    // The scroll range: rects × (template height + gutter) − own height, at least 0.
    double maxScroll() const;
    double scrollvalue() const { return currentScroll; }
    void setScrollValue(double value);
    void updateScrollbar();

    // first is this set rect; second a scroll bar, a master list box or a master record rect.
    void bind(QObject* first, QObject* second) override;

    int rectCount() const { return static_cast<int>(myRecordRects.size()); }
    OVRecordRect* rectAt(int index) const { return myRecordRects.value(index).data(); }
    int deletedRecordCount() const { return static_cast<int>(myDeletedRecords.size()); }
    int gutter() const { return myGutter; }
    // How many times the stack was repainted at once while scrolling smoothly.
    int smoothScrollRepaints() const { return myRepaints; }

protected:
    void addRecord(const std::shared_ptr<OVRecord>& record);
    void addRecordSet(const std::shared_ptr<OVRecordSet>& records);
    void addControlsToNewRect(OVRecordRect& rect);
    void scrollToBottom(bool smooth);
    void handleClose() override;

    OVModelEditorInterface* getNewControl(int index);
    OVRecordRect* getNewRecordRect();
    void getRecordDefaults(OVRecord& record);

    QPointer<OVRecordSetScrollBar> myScrollbar;

private:
    const OVRecordRect& templateRect() const;

    int currentScroll = 0;
    QList<std::shared_ptr<OVRecordIO>> myDeletedRecords;
    int myGutter = 0;
    std::shared_ptr<OVModel> myModelForMyRecordSets;
    QList<QPointer<OVRecordRect>> myRecordRects;
    QPointer<OVQueryListbox> mySourceListbox;
    QPointer<OVRecordRect> mySourceRecordRect;
    QPointer<OVRecordRect> myTemplateRR;
    int myRepaints = 0;
};
