#pragma once

#include "editors/OVQueryListbox.h"
#include "tagboard/hmTagView.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class HMTag;
class HMTagInfo;
class hmTagStatusManager;
class ovUserAction;

// The list of tags: one row per tag placed on the main view (view 1) with its pill, its last
// use and the total time recorded under it. It fills nothing by itself: the owner picks the
// rows with one of the finders. Rows keep the query's raw values (label, SQL date-time text,
// seconds), so sorting compares values and the texts are made only when painted.
//
// Owners place it with the same settings everywhere; the constructor applies them: the
// columns "label,last_used,total" with widths "*,200,80", headings shown, several rows
// selectable, rows loaded on the main thread.
class HMTagListbox : public OVQueryListbox, public hmTagView {
    Q_OBJECT
public:
    // The list's own events. They take the place of the base's Open and keyDown handlers,
    // which the list handles itself; every other event of the base reaches the owner as the
    // base raises it.
    struct TagListHandlers {
        // First thing on every key the list gets; true when the owner used the key.
        std::function<bool(const QString& key)> KeyDown;
        // The last step of opening; owners call a finder here.
        std::function<void()> Open;
        // A click that switches a tag; true when the owner performed and recorded the action.
        std::function<bool(const std::shared_ptr<ovUserAction>& action)> PerformUserAction;
    };

    explicit HMTagListbox(QWidget* parent = nullptr);
    ~HMTagListbox() override;

    TagListHandlers tagHandlers;

    // Who owns the on/off state a click in the Label column switches; nil: clicks only select.
    std::shared_ptr<hmTagStatusManager> TagStatusManager;
    // The column whose texts type-to-select searches.
    int TypeSelectColumn = 0;

    // Every tag on view 1.
    void FindAll();
    // The tags of view 1 last used after the start of the date's day.
    void FindTagsUsedAfter(const QDate& date);
    // The tags of view 1 last used on a day before the date's day.
    void FindTagsUsedBefore(const QDate& date);
    // Keeps the text in LastSQL, then runs it as the base does.
    void query(const QString& sql);
    // The statement last passed to query, without the order clause the base adds.
    QString LastSQL() const { return myLastSQL; }

    // The tag of every selected row, in row order.
    QList<std::shared_ptr<HMTag>> selectedTags();

    // ---- hmTagView ----
    // A list has no per-item drawing to renew.
    void Refresh(const std::shared_ptr<HMTagInfo>& item) override;
    // Raises NilObjectException without a TagStatusManager.
    bool TagStatus(const std::shared_ptr<HMTag>& tag) override;
    // Always nil: a list shows no view items.
    std::shared_ptr<HMTagInfo> TagViewItem(const std::shared_ptr<HMTag>& tag) override;

    void handleOVEvent(const OVEvent& event, OVBroadcasterInterface* source) override;

    // The finders' statements; the date is the only value in them and is digits and hyphens.
    static QString findAllStatement();
    static QString findUsedAfterStatement(const QDate& date);
    static QString findUsedBeforeStatement(const QDate& date);
    // The Total cell's text for a number of seconds: hours, a colon, two-digit minutes.
    static QString totalText(const QString& seconds);
    // The Last Used cell's text for an SQL date-time text; empty for an empty cell and for text
    // that is no date.
    static QString lastUsedText(const QString& sqlDateTime);

    // The question before deleting tags that time slices carry or saved reports require.
    static QString kDeleteUsedTags();
    static QString kCarriedBySlice();
    static QString kCarriedBySlices();
    static QString kRequiredByReport();
    static QString kRequiredByReports();

protected:
    std::shared_ptr<HMTag> TagOfRow(int row);

    // Handles a click in the Label column while a status manager is set; false lets the
    // list select as usual.
    virtual bool CellClick(int row, int column, int x, int y);
    virtual bool KeyDown(const QString& key);
    virtual bool PerformUserAction(const std::shared_ptr<ovUserAction>& action);
    // After the owner's own answer: tags that time slices carry or saved reports require are
    // deleted only when the user says so, told how many slices would lose them and how many
    // reports would no longer require them.
    bool CancelRemove(int row) override;

    void Open() override;
    bool keyDown(int key, const QString& text) override;
    bool CellBackgroundPaint(QPainter& g, const QSize& cell, int row, int column) override;
    bool CellTextPaint(QPainter& g, const QSize& cell, int row, int column, int x, int y) override;
    bool onCompareRows(int row1, int row2, int column, int& result) override;
    bool onMouseDown(int x, int y) override;

private:
    // Tells the user how many slices of the listed tags count nothing in their totals.
    void tellUncounted();
    void TypeToSelect(const QString& key);
    void resetTypeSelect(const QString& key);
    void rebuildTypeSelectCache();
    int pillRowHeight() const;
    void paintPill(QPainter& g, const QString& label);
    static qint64 ticks();
    // Whether the tags of the selected rows may go; asks when slices or reports use them.
    bool confirmDeletion();

    QString myLastSQL;
    QString mTypeBuffer;
    qint64 mLastTypeTime = 0;
    QStringList mCachedRows;
    QList<int> mCachedRowIndices;
    bool myRowHeightPending = false;
};
