#include "tagboard/OldTagRemover.h"

#include "core/CommonStrings.h"
#include "core/OVLog.h"
#include "editors/OVModelEditorGlobals.h"
#include "editors/OVSlider.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/EdgeLocks.h"
#include "platform/LocalizedText.h"
#include "platform/Timer.h"
#include "records/OVModelGlobals.h"
#include "records/OVRecordSet.h"
#include "tagboard/HMTagCanvas.h"
#include "tagboard/HMTagListbox.h"
#include "tagboard/HMTagRows.h"
#include "tracking/HMTagsModel.h"
#include "tracking/Models.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>

namespace {

constexpr int kWidth = 546;
constexpr int kHeight = 436;
constexpr int kMinimumHeight = 381;
constexpr int kMaximumHeight = 32000;
constexpr qint64 kSecondsPerWeek = 604800;

} // namespace

QString OldTagRemover::kFindTags()
{
    return platform::localized("OldTagRemover.FindTags",
                               "Find tags that haven\u2019t been used in \\1 weeks");
}

QString OldTagRemover::kRemovalInfo()
{
    return platform::localized("OldTagRemover.removalinfo",
                               "Removing tags will not affect your historical reports.\r"
                               "If you remove a needed tag, simply re-create it the usual way.");
}

QString OldTagRemover::kRemoveTags()
{
    return platform::localized("OldTagRemover.RemoveTags", "Remove Tags");
}

OldTagRemover::OldTagRemover(HMTagCanvas& view) : platform::Window(Kind::Sheet, view.window()), myView(&view)
{
    resize(kWidth, kHeight);
    setMinimumSize(kWidth, kMinimumHeight);
    setMaximumSize(kWidth, kMaximumHeight);
    buildControls();
}

OldTagRemover::~OldTagRemover() = default;

OldTagRemover* OldTagRemover::openOn(HMTagCanvas& view)
{
    auto* sheet = new OldTagRemover(view); // WA_DeleteOnClose: the closed sheet goes
    sheet->show();
    return sheet;
}

void OldTagRemover::buildControls()
{
    QWidget* area = content();
    // The controls are placed in the sheet's own size, so the edge locks start from it.
    area->resize(kWidth, kHeight);

    mySlider = new OVSlider(area);
    mySlider->setObjectName(QStringLiteral("weeksUnused"));
    mySlider->setOVkey(QStringLiteral("weeksUnused"));
    mySlider->setGeometry(96, 46, 348, 28);
    mySlider->setRange(2, 52);
    mySlider->setValue(8);
    mySlider->setSingleStep(1);
    mySlider->setPageStep(0);
    mySlider->setTracking(true);
    mySlider->setTickPosition(QSlider::NoTicks);
    mySlider->onValueChanged = [this] { weeksChanged(); };

    // The heading holds the template until the weeks reaction fills it.
    myHeading = new QLabel(kFindTags(), area);
    myHeading->setObjectName(QStringLiteral("StaticText1"));
    myHeading->setGeometry(20, 14, 506, 20);
    myHeading->setAlignment(Qt::AlignCenter);

    myRemoveButton = new QPushButton(kRemoveTags(), area);
    myRemoveButton->setObjectName(QStringLiteral("PushButton1"));
    myRemoveButton->setGeometry(253, 396, 150, 20);
    myRemoveButton->setDefault(true);
    connect(myRemoveButton, &QPushButton::clicked, this, [this] { removeTagsClicked(); });

    myCancelButton = new QPushButton(CommonStrings::cancelbutton(), area);
    myCancelButton->setObjectName(QStringLiteral("PushButton2"));
    myCancelButton->setGeometry(138, 396, 103, 20);
    myCancelButton->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(myCancelButton, &QPushButton::clicked, this, [this] { close(); });

    myList = new HMTagListbox(area);
    myList->setObjectName(QStringLiteral("tagslist"));
    myList->setGeometry(20, 86, 506, 255);
    bindList();

    // The text keeps its stored line end; the label breaks lines at a line feed.
    myRemovalInfo = new QLabel(kRemovalInfo().replace(QLatin1Char('\r'), QLatin1Char('\n')), area);
    myRemovalInfo->setObjectName(QStringLiteral("StaticText2"));
    myRemovalInfo->setGeometry(20, 353, 506, 29);
    myRemovalInfo->setAlignment(Qt::AlignCenter);
    myRemovalInfo->setWordWrap(true);
    QFont small = myRemovalInfo->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    myRemovalInfo->setFont(small);

    myTimer = std::make_unique<platform::Timer>([this] { search(); });
    myTimer->setPeriod(0);

    // The list grows with the sheet; the buttons and the footnote keep to its bottom.
    platform::EdgeLocks& locks = platform::EdgeLocks::of(*area);
    for (QWidget* bottom : {static_cast<QWidget*>(myRemoveButton), static_cast<QWidget*>(myCancelButton),
                            static_cast<QWidget*>(myRemovalInfo)})
        locks.setLocks(*bottom, platform::EdgeLocks::Bottom);
    locks.setLocks(*myList, platform::EdgeLocks::Left | platform::EdgeLocks::Top |
                                platform::EdgeLocks::Right | platform::EdgeLocks::Bottom);
}

// The list only shows tags: rows take no clicks, keep no selection and are never removed
// through it, so no tag record goes by accident. Presses on the headings still sort.
void OldTagRemover::bindList()
{
    myList->handlers.MouseDown = [this](int /*x*/, int y) { return y > myList->header()->height(); };
    // The selection is undone on the next turn: a row that is being selected in this very
    // call would otherwise come back selected once the call returns.
    myList->handlers.Change = [this] {
        if (myList->listIndex() == -1)
            return;
        QMetaObject::invokeMethod(
            myList, [list = myList] { list->setListIndex(-1); }, Qt::QueuedConnection);
    };
    myList->queryHandlers.CancelRemove = [](int /*row*/) { return true; };
    myList->queryHandlers.CancelRemoveAll = [] { return true; };
}

void OldTagRemover::onOpen()
{
    // Binding sets the slider from the stored weeks. When that changes nothing (the stored
    // weeks are the slider's starting 8), the reaction still runs once, so the heading is
    // filled and the first search starts.
    myWeeksReacted = false;
    OVModelEditorGlobals::AttachEditorsToModel(*this, OVModelGlobals::displayPrefsModel());
    if (!myWeeksReacted)
        weeksChanged();
}

void OldTagRemover::weeksChanged()
{
    myWeeksReacted = true;
    myHeading->setText(OVLog::fillintheBlanks(kFindTags(), {QString::number(mySlider->value())}));
    myTimer->setMode(platform::Timer::Mode::Single);
}

void OldTagRemover::search()
{
    const QDateTime now = platform::Clock::current().now();
    const auto cutoffDay = [&now](int weeks) {
        return platform::DateText::addSeconds(now, -qint64(weeks) * kSecondsPerWeek).date();
    };
    // The fewest weeks give the latest day any move of the slider asks for: the list runs its
    // statement once for that day and answers the others from its rows, until the file changes.
    myList->FindTagsUsedBefore(cutoffDay(mySlider->value()), cutoffDay(mySlider->minimum()));
}

void OldTagRemover::removeTagsClicked()
{
    hide();
    RemoveTags();
}

QList<int> OldTagRemover::foundNow() const
{
    // The last search run again: the tags it finds at this moment, in its order. A
    // statement that gives no result finds nothing.
    QList<int> ids;
    const QString sql = myList->LastSQL();
    if (sql.isEmpty())
        return ids;
    const std::shared_ptr<OVRecordSet> found = Models::TagsModel()->Table()->query(sql);
    if (!found)
        return ids;
    for (; !found->eof(); found->moveNext())
        ids.append(found->id());
    return ids;
}

void OldTagRemover::RemoveTags()
{
    // However the removal ends, the sheet goes: it is hidden already.
    const auto closeSheet = qScopeGuard([this] { close(); });
    const QList<int> ids = foundNow();
    if (ids.isEmpty() || !myView)
        return;
    // One removal, one transaction: every item goes, or none does and the board shows them.
    HMTagCanvas& view = *myView;
    HMTagRows::changeBoard(view.handle(), [&] {
        for (const int id : std::as_const(ids))
            view.removeTag(id);
    });
}
