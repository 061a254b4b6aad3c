#include "tagboard/HMTagListbox.h"

#include "core/CommonStrings.h"
#include "core/OVDate.h"
#include "core/OVEvent.h"
#include "core/OVLog.h"
#include "platform/Clock.h"
#include "platform/Keyboard.h"
#include "platform/LocalizedText.h"
#include "platform/Picture.h"
#include "platform/RuntimeException.h"
#include "platform/SQLiteDatabase.h"
#include "records/OVDatabase.h"
#include "records/OVRecordSet.h"
#include "sheets/OVSheet.h"
#include "tagboard/HMTagPicture.h"
#include "tagboard/HMTagStatusActionNEW.h"
#include "tracking/HMSession.h"
#include "tracking/HMTag.h"
#include "tracking/HMTagsModel.h"
#include "tracking/HMTagsTable.h"
#include "tracking/HMTimeTagsModel.h"
#include "tracking/HMTimeTagsTable.h"
#include "tracking/HMViewItemsModel.h"
#include "tracking/Models.h"
#include "tracking/SliceTimes.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QScopeGuard>
#include <cmath>

namespace {

QString kColumnHeaders()
{
    return platform::localized("HMTagListbox.TagListColumnHeaders", "Label\tLast Used\tTotal");
}

QString kTotalTime()
{
    return platform::localized("HMTagListbox.kTotalTime", "\\1:\\2");
}

// A burst of type-to-select keys: each key within half a second of the previous one.
constexpr qint64 kTypeSelectTicks = 30;

// The first lines of every finder's statement; the last line picks the tags. A slice's times
// are read once by the one reader of stored times (SliceTimes' slice_times): a stop that is no date
// is no last use, and a slice whose times cannot be read, or whose elapsed time is negative,
// counts nothing in the total, as in every report, and is named in the uncounted column, which
// the list tells the user of. The total is nil for a tag without finished slices.
QStringList commonLines()
{
    return {
        QStringLiteral("select tags.id as id, label, last_use(%1) as last_used, counted_total(%1) as total, "
                       "uncounted_slices(%1) as uncounted  from tags, view_items")
            .arg(QStringLiteral("slice_times(time_slices.id, start_time, stop_time, elapsed_time)")),
        QStringLiteral("left join time_tags on tags.id = time_tags.tag_id  "),
        QStringLiteral(
            "left join time_slices on time_tags.time_slice_id = time_slices.id  and stop_time != 'NULL'"),
        QStringLiteral("where tags.id = view_items.tag_id and view_items.view_id = 1"),
    };
}

QString statement(const QString& lastLine)
{
    QStringList lines = commonLines();
    lines.append(lastLine);
    return lines.join(QLatin1Char('\r'));
}

// The day as SQL date text: digits and hyphens only, so it is safe inside the statement.
QString sqlDay(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

double cellNumber(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

// The seconds a Total cell holds; none for a total too large to be a count of seconds, which
// the statement gives as its digits.
std::optional<qint64> cellSeconds(const QString& text)
{
    bool whole = false;
    const qint64 seconds = text.trimmed().toLongLong(&whole);
    if (whole)
        return seconds;
    const double number = cellNumber(text);
    if (!(number < 0x1p63 && number >= -0x1p63))
        return std::nullopt;
    return qint64(number);
}

} // namespace

HMTagListbox::HMTagListbox(QWidget* parent) : OVQueryListbox(parent)
{
    columnNames = QStringLiteral("label,last_used,total");
    setColumnCount(3);
    setHasHeading(true);
    setSelectionType(SelectionType::Multiple);
    loadInThread = false;
    setColumnWidths(QStringLiteral("*,200,80"));
    // The Label column takes the width that the other two leave.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
}

HMTagListbox::~HMTagListbox() = default;

// ---- statements ----

QString HMTagListbox::findAllStatement()
{
    return statement(QStringLiteral("group by tags.id"));
}

QString HMTagListbox::findUsedAfterStatement(const QDate& date)
{
    return statement(QStringLiteral("group by tags.id having last_used > '") + sqlDay(date) +
                     QLatin1Char('\''));
}

QString HMTagListbox::findUsedBeforeStatement(const QDate& date)
{
    return statement(QStringLiteral("group by tags.id having last_used < '") + sqlDay(date) +
                     QLatin1Char('\''));
}

void HMTagListbox::FindAll()
{
    query(findAllStatement());
}

void HMTagListbox::FindTagsUsedAfter(const QDate& date)
{
    query(findUsedAfterStatement(date));
}

void HMTagListbox::FindTagsUsedBefore(const QDate& date)
{
    query(findUsedBeforeStatement(date));
}

void HMTagListbox::FindTagsUsedBefore(const QDate& date, const QDate& latest)
{
    if (date > latest) {
        FindTagsUsedBefore(date);
        return;
    }
    // Read before the statement runs: whatever is written from now on is a change.
    const platform::SQLiteDatabase::ChangeMark mark = Models::Database()->connection()->changeMark();
    const QString sql = findUsedBeforeStatement(latest) + orderClause();
    if (!myKept || myKept->sql != sql || !(myKept->mark == mark)) {
        myKept.reset();
        std::shared_ptr<OVRecordSet> rows = Models::TagsModel()->query(sql);
        if (!rows) {
            // The ordinary search leaves the list empty and says why.
            FindTagsUsedBefore(date);
            return;
        }
        myKept = KeptRows{std::move(rows), sql, mark};
    }
    myLastSQL = findUsedBeforeStatement(date);
    const std::shared_ptr<OVRecordSet> rows = myKept->rows;
    fill(sqlDay(date), false, [this, &rows] {
        deleteAllRows();
        rows->moveFirst();
        addRecordSet(rows);
    });
}

void HMTagListbox::query(const QString& sql)
{
    myLastSQL = sql;
    fill(QString(), true, [this, &sql] { OVQueryListbox::query(sql); });
}

void HMTagListbox::fill(const QString& before, bool tellAlways, const std::function<void()>& addRows)
{
    myFilling = Filling{before, {}};
    const auto filled = qScopeGuard([this] { myFilling.reset(); });
    addRows();
    const Told told{SliceTimes::uncountedIn(myFilling->uncounted), tooLargeTotals()};
    if (!tellAlways && myTold == told)
        return;
    myTold = told;
    SliceTimes::tellOf(SliceTimes::kNotCountedInTags(), told.tally);
    SliceTimes::tellTooLarge(SliceTimes::kTooLargeInTags(), told.tooLarge);
}

bool HMTagListbox::dontShow(OVRecord& record)
{
    if (OVQueryListbox::dontShow(record))
        return true;
    if (!myFilling)
        return false;
    if (!myFilling->before.isEmpty()) {
        // As the statement's having clause compares them; a tag never used is in no search.
        const QVariant lastUsed = record.field(QStringLiteral("last_used"));
        if (lastUsed.isNull() || !(lastUsed.toString() < myFilling->before))
            return true;
    }
    const QVariant uncounted = record.field(QStringLiteral("uncounted"));
    if (!uncounted.isNull())
        myFilling->uncounted.append(uncounted.toString());
    return false;
}

QStringList HMTagListbox::tooLargeTotals() const
{
    QStringList labels;
    for (int row = 0; row < listCount(); ++row) {
        if (!cellSeconds(cell(row, 2)))
            labels.append(cell(row, 0));
    }
    return labels;
}

// ---- tags of rows ----

std::shared_ptr<HMTag> HMTagListbox::TagOfRow(int row)
{
    return std::dynamic_pointer_cast<HMTag>(Models::TagsModel()->Table()->getRecord(IDofRow(row)));
}

QList<std::shared_ptr<HMTag>> HMTagListbox::selectedTags()
{
    QList<std::shared_ptr<HMTag>> tags;
    const int count = listCount();
    for (int row = 0; row < count; ++row) {
        if (isRowSelected(row))
            tags.append(TagOfRow(row));
    }
    return tags;
}

// ---- hmTagView ----

void HMTagListbox::Refresh(const std::shared_ptr<HMTagInfo>& /*item*/)
{
}

bool HMTagListbox::TagStatus(const std::shared_ptr<HMTag>& tag)
{
    return platform::deref(TagStatusManager.get(), "TagStatusManager").TagStatus(tag);
}

std::shared_ptr<HMTagInfo> HMTagListbox::TagViewItem(const std::shared_ptr<HMTag>& /*tag*/)
{
    return nullptr;
}

// ---- opening ----

void HMTagListbox::Open()
{
    setDefaultRowHeight(pillRowHeight());
    setTheColumnNames(columnNames);
    const QStringList headings = kColumnHeaders().split(QLatin1Char('\t'));
    for (int column = 0; column < headings.size() && column < columnCount(); ++column)
        setHeading(column, headings.at(column));
    setModel(Models::TagsModel());
    // The base applies the saved sort and widths and raises its own Open, which owners of a
    // tag list leave unset; theirs comes last.
    OVQueryListbox::Open();
    if (tagHandlers.Open)
        tagHandlers.Open();
}

// ---- painting ----

bool HMTagListbox::CellBackgroundPaint(QPainter& /*g*/, const QSize& /*cell*/, int /*row*/, int /*column*/)
{
    return false;
}

bool HMTagListbox::CellTextPaint(QPainter& g, const QSize& cell, int row, int column, int /*x*/, int /*y*/)
{
    if (column == 0) {
        paintPill(g, this->cell(row, 0));
        return true;
    }
    QString text;
    if (column == 1)
        text = lastUsedText(this->cell(row, 1));
    else if (column == 2)
        text = totalText(this->cell(row, 2));
    g.setFont(font());
    const QFontMetrics metrics(g.font());
    const int height = defaultRowHeight() > 0 ? defaultRowHeight() : cell.height();
    const int baseline = (height - metrics.ascent()) / 2 + metrics.ascent() - 1;
    g.drawText(0, baseline, text);
    return true;
}

QString HMTagListbox::lastUsedText(const QString& sqlDateTime)
{
    // The cell holds what the statement read, or, for a row the tags model added since, what
    // the model gave; a text that is no date shows nothing rather than stop the paint.
    const QDateTime when = SliceTimes::readDate(sqlDateTime).when;
    if (!when.isValid())
        return {};
    OVDate date(std::make_shared<QDateTime>(when));
    date.setFormat(1);
    return date.toString();
}

QString HMTagListbox::totalText(const QString& seconds)
{
    // A total too large to be a time shows none; the search has told the user which.
    const std::optional<qint64> counted = cellSeconds(seconds);
    if (!counted)
        return {};
    const qint64 s = *counted;
    const qint64 minutes = (s / 60) % 60;
    const qint64 hours = qint64(std::floor(double(s) / 3600.0));
    return OVLog::fillintheBlanks(
        kTotalTime(), {QString::number(hours), QStringLiteral("%1").arg(minutes, 2, 10, QLatin1Char('0'))});
}

// ---- sorting ----

bool HMTagListbox::onCompareRows(int row1, int row2, int column, int& result)
{
    if (column == 0) {
        // Labels in the program's text order, which ignores case.
        result = QString::compare(cell(row1, 0), cell(row2, 0), Qt::CaseInsensitive);
        return true;
    }
    if (column != 2)
        return false;
    // Equal totals tie, so the order is a strict weak one and the sort stays well defined.
    const double total1 = cellNumber(cell(row1, 2));
    const double total2 = cellNumber(cell(row2, 2));
    result = total1 > total2 ? 1 : (total1 < total2 ? -1 : 0);
    return true;
}

// ---- clicks ----

bool HMTagListbox::onMouseDown(int x, int y)
{
    if (OVQueryListbox::onMouseDown(x, y))
        return true;
    if (isContextualClick())
        return false;
    const int row = rowAt(x, y);
    if (row < 0)
        return false;
    const int column = columnAt(viewport()->mapFrom(this, QPoint(x, y)).x());
    return CellClick(row, column, x, y);
}

bool HMTagListbox::CellClick(int row, int column, int /*x*/, int /*y*/)
{
    if (column != 0 || !TagStatusManager)
        return false;
    const std::shared_ptr<HMTag> tag = TagOfRow(row);
    const bool on = TagStatusManager->TagStatus(tag);
    const auto action = std::make_shared<HMTagStatusActionNEW>(tag, TagStatusManager, !on);
    // An owner that does not take the action leaves it unrecorded; it still happens.
    if (!PerformUserAction(action))
        action->Perform();
    // The click selects the row as any click does.
    return false;
}

bool HMTagListbox::PerformUserAction(const std::shared_ptr<ovUserAction>& action)
{
    return tagHandlers.PerformUserAction && tagHandlers.PerformUserAction(action);
}

// ---- keys and type-to-select ----

bool HMTagListbox::KeyDown(const QString& key)
{
    return tagHandlers.KeyDown && tagHandlers.KeyDown(key);
}

bool HMTagListbox::keyDown(int key, const QString& text)
{
    const QString keyText = text.left(1);
    const bool ownerHandled = KeyDown(keyText);
    const int code = keyText.isEmpty() ? 0 : keyText.at(0).unicode();
    const bool modifierDown =
        (platform::Keyboard::modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) != 0;
    if (!ownerHandled && code >= 32 && code <= 126 && !modifierDown) {
        TypeToSelect(keyText);
        return true;
    }
    resetTypeSelect(keyText);
    // A key the owner used is spent; the list's own keys go on as the base has them.
    if (ownerHandled)
        return true;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        openSelectedRow();
        return true;
    }
    return false;
}

qint64 HMTagListbox::ticks()
{
    return platform::Clock::current().elapsedMs() * 60 / 1000;
}

void HMTagListbox::resetTypeSelect(const QString& key)
{
    mTypeBuffer = key;
    mLastTypeTime = ticks();
    mCachedRows.clear();
    mCachedRowIndices.clear();
}

void HMTagListbox::TypeToSelect(const QString& key)
{
    const qint64 now = ticks();
    if (now < mLastTypeTime + kTypeSelectTicks) {
        mTypeBuffer += key;
        mLastTypeTime = now;
    } else {
        resetTypeSelect(key);
    }
    const int length = int(mTypeBuffer.size());
    if (mCachedRows.size() != listCount())
        rebuildTypeSelectCache();
    for (int entry = 0; entry < mCachedRows.size(); ++entry) {
        if (QString::compare(mCachedRows.at(entry).left(length), mTypeBuffer, Qt::CaseInsensitive) >= 0) {
            const int row = mCachedRowIndices.at(entry);
            setListIndex(row);
            scrollToItem(topLevelItem(row));
            return;
        }
    }
}

void HMTagListbox::rebuildTypeSelectCache()
{
    mCachedRows.clear();
    mCachedRowIndices.clear();
    const int count = listCount();
    for (int row = 0; row < count; ++row) {
        const QString text = cell(row, TypeSelectColumn);
        // Binary insertion; a text equal to an entry goes before it.
        int lo = 0;
        int hi = int(mCachedRows.size()) - 1;
        int mid = hi / 2;
        while (lo <= hi) {
            const int order = QString::compare(text, mCachedRows.at(mid), Qt::CaseInsensitive);
            if (order < 0)
                hi = mid - 1;
            else if (order > 0)
                lo = mid + 1;
            else
                break;
            mid = lo + (hi - lo) / 2;
        }
        mCachedRows.insert(mid, text);
        mCachedRowIndices.insert(mid, row);
    }
}

// ---- deleting tags ----

QString HMTagListbox::kDeleteUsedTags()
{
    return platform::localized("HMTagListbox.kDeleteUsedTags",
                               "Are you sure you want to delete the selected tags from your history?");
}

QString HMTagListbox::kCarriedBySlice()
{
    return platform::localized("HMTagListbox.kCarriedBySlice",
                               "1 time slice carries them. Deleting them takes them out of that time slice, "
                               "and your historical reports will no longer show them.");
}

QString HMTagListbox::kCarriedBySlices()
{
    return platform::localized("HMTagListbox.kCarriedBySlices",
                               "\\1 time slices carry them. Deleting them takes them out of those time "
                               "slices, and your historical reports will no longer show them.");
}

QString HMTagListbox::kRequiredByReport()
{
    return platform::localized("HMTagListbox.kRequiredByReport",
                               "1 saved report requires them. Deleting them takes them out of the tags that "
                               "report requires, so it also lists time slices without them.");
}

QString HMTagListbox::kRequiredByReports()
{
    return platform::localized(
        "HMTagListbox.kRequiredByReports",
        "\\1 saved reports require them. Deleting them takes them out of the tags those "
        "reports require, so they also list time slices without them.");
}

bool HMTagListbox::CancelRemove(int row)
{
    if (OVQueryListbox::CancelRemove(row))
        return true;
    return !confirmDeletion();
}

bool HMTagListbox::confirmDeletion()
{
    // One removal takes every selected row, so the question counts them all.
    QList<int> ids;
    const int count = listCount();
    for (int row = 0; row < count; ++row) {
        if (isRowSelected(row))
            ids.append(IDofRow(row));
    }
    // Refused before anything is asked, so that no row goes: the user deselects it and removes
    // the others.
    if (const auto interruption = Models::TagsModel()->Table()->InterruptionTag();
        interruption && ids.contains(interruption->id())) {
        tellKept(*interruption);
        return false;
    }
    const int carrying = Models::TimeTagsModel()->Table()->SlicesCarrying(ids);
    const int requiring = HMTag::ReportsRequiring(ids);
    if (carrying == 0 && requiring == 0)
        return true;
    // Never skipped: the past slices' tags and what the saved reports select are the user's
    // record. Each use is named with what becomes of it.
    QStringList uses;
    if (carrying > 0)
        uses << (carrying == 1 ? kCarriedBySlice()
                               : OVLog::fillintheBlanks(kCarriedBySlices(), {QString::number(carrying)}));
    if (requiring > 0)
        uses << (requiring == 1 ? kRequiredByReport()
                                : OVLog::fillintheBlanks(kRequiredByReports(), {QString::number(requiring)}));
    auto* sheet = new OVSheet(window());
    sheet->setButtons(CommonStrings::kRemove() + QStringLiteral("|D:C:") + CommonStrings::cancelbutton());
    sheet->setMessage(kDeleteUsedTags());
    sheet->setExplanation(uses.join(QLatin1Char(' ')));
    const QString answer = sheet->ShowSheet(window());
    return answer.compare(CommonStrings::kRemove(), Qt::CaseInsensitive) == 0;
}

void HMTagListbox::tellKept(HMTag& tag)
{
    auto* sheet = new OVSheet(window());
    sheet->setButtons(QStringLiteral("D:") + CommonStrings::okbutton());
    sheet->setMessage(platform::fillBlanks(HMTag::kKeptForInterruptions(), {tag.label()}));
    sheet->ShowSheet(window());
}

// ---- events ----

void HMTagListbox::handleOVEvent(const OVEvent& event, OVBroadcasterInterface* source)
{
    if (dynamic_cast<HMSession*>(source) && event.is(HMSession::kActiveSliceTagsChanged)) {
        viewport()->update();
        return;
    }
    if (dynamic_cast<HMViewItemsModel*>(source))
        return;
    OVQueryListbox::handleOVEvent(event, source);
}

// ---- pills ----

int HMTagListbox::pillRowHeight() const
{
    return HMTagPicture().Picture()->height() + 4;
}

void HMTagListbox::paintPill(QPainter& g, const QString& label)
{
    HMTagPicture pill;
    pill.text = label;
    const std::shared_ptr<platform::Picture> picture = pill.Picture();
    picture->drawOn(g, 2, 2);
    // A new text size shows in the pills at once; the rows follow on the next turn, since a
    // list must not lay its rows out again while it paints them.
    const int wanted = picture->height() + 4;
    if (defaultRowHeight() != wanted && !myRowHeightPending) {
        myRowHeightPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                myRowHeightPending = false;
                const int height = pillRowHeight();
                if (defaultRowHeight() != height)
                    setDefaultRowHeight(height);
            },
            Qt::QueuedConnection);
    }
}
