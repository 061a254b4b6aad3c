#pragma once

#include "editors/OVQueryListbox.h"
#include "platform/SQLiteDatabase.h"
#include "tagboard/hmTagView.h"
#include "tracking/SliceTimes.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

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
    // The same, for an owner that asks for one day after another, none after latest (a
    // slider): the statement runs for latest, and each date is answered from the rows it gave
    // for as long as the data file and the list's order stay as they were. LastSQL is the
    // statement for the date all the same.
    void FindTagsUsedBefore(const QDate& date, const QDate& latest);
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
    // The Total cell's text for a number of seconds: hours, a colon, two-digit minutes; empty
    // for a total too large to be a time.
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
    // reports would no longer require them. A removal that takes the tag of interruptions is
    // refused whole, and the user told why.
    bool CancelRemove(int row) override;
    // Also sees every row a search adds: what it tells of, and, for a search answered from
    // kept rows, whether it is one of the search's tags.
    bool dontShow(OVRecord& record) override;

    void Open() override;
    bool keyDown(int key, const QString& text) override;
    bool CellBackgroundPaint(QPainter& g, const QSize& cell, int row, int column) override;
    bool CellTextPaint(QPainter& g, const QSize& cell, int row, int column, int x, int y) override;
    bool onCompareRows(int row1, int row2, int column, int& result) override;
    bool onMouseDown(int x, int y) override;

private:
    // What a search gathers from the rows it adds, for what it tells the user afterwards.
    struct Filling {
        // With a day's text, only rows last used before it are added.
        QString before;
        QStringList uncounted;
    };
    // What a search told the user: the slices of its tags that count nothing, and the labels
    // of the totals too large to show.
    struct Told {
        SliceTimes::Tally tally;
        QStringList tooLarge;
        bool operator==(const Told&) const = default;
    };
    // The rows of the last statement that a day after another is answered from, and where the
    // file stood when it ran.
    struct KeptRows {
        std::shared_ptr<OVRecordSet> rows;
        QString sql;
        platform::SQLiteDatabase::ChangeMark mark;
    };

    // Runs addRows, which fills the list, then tells the user of what its rows hold that counts
    // nothing or shows no total; a search answered from kept rows (tellAlways false) tells only
    // what differs from what the list told last, so that a slider does not repeat it.
    void fill(const QString& before, bool tellAlways, const std::function<void()>& addRows);
    QStringList tooLargeTotals() const;
    void TypeToSelect(const QString& key);
    void resetTypeSelect(const QString& key);
    void rebuildTypeSelectCache();
    int pillRowHeight() const;
    void paintPill(QPainter& g, const QString& label);
    static qint64 ticks();
    // Whether the tags of the selected rows may go; asks when slices or reports use them, and
    // refuses the tag of interruptions, which stays (tellKept).
    bool confirmDeletion();
    void tellKept(HMTag& tag);

    QString myLastSQL;
    std::optional<Filling> myFilling;
    std::optional<Told> myTold;
    std::optional<KeptRows> myKept;
    QString mTypeBuffer;
    qint64 mLastTypeTime = 0;
    QStringList mCachedRows;
    QList<int> mCachedRowIndices;
    bool myRowHeightPending = false;
};
