#include "mainwindow/CustomMainToolbar.h"

#include "controls/OVImagesVolume.h"
#include "core/OVEvent.h"
#include "core/OVEventGlobals.h"
#include "core/OVFolders.h"
#include "core/OVLog.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/RecentTagMenu.h"
#include "platform/Application.h"
#include "platform/LocalizedText.h"
#include "platform/Picture.h"
#include "platform/RuntimeException.h"
#include "platform/TextDictionary.h"
#include "shell/AppServices.h"
#include "shell/OVDesktopApp.h"
#include "tagboard/HMTagCanvas.h"
#include "tracking/HMSession.h"
#include "tracking/HMTimeSliceRecord.h"
#include "tracking/HMTimeSlicesModel.h"
#include "tracking/Models.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QToolButton>

namespace {

// The services the shell filled in; none outside the running program.
const AppServices* services()
{
    const auto* app = dynamic_cast<OVDesktopApp*>(platform::Application::instance());
    return app ? &app->services() : nullptr;
}

void call(std::function<void()> AppServices::*slot)
{
    if (const AppServices* all = services(); all && all->*slot)
        (all->*slot)();
}

} // namespace

CustomMainToolbar::CustomMainToolbar(QWidget* parent) : MainToolbar(parent)
{
    setObjectName(QStringLiteral("CustomMainToolbar1"));
    for (QAction* each : actions())
        connect(each, &QAction::triggered, this, [this, each] { Action(each); });
}

CustomMainToolbar::~CustomMainToolbar() = default;

QString CustomMainToolbar::kNoRecentTags()
{
    return platform::localized("CustomMainToolbar.kNoRecentTags", "No recent tags");
}

void CustomMainToolbar::Open()
{
    myImages = std::make_unique<OVImagesVolume>(
        OVFolders::resourcesFolder().child(QStringLiteral("Toolbar.images")));
    setButtonIcons();
    // The subscription's replay puts the menu out of date: the menu is made after it.
    OVEventGlobals::ListenTo(this, Models::Session().get());
    menuIsOutOfDate();
    setMenu();
}

void CustomMainToolbar::Close()
{
    OVEventGlobals::stopListening(this);
}

QAction* CustomMainToolbar::item(const QString& name) const
{
    for (QAction* each : actions()) {
        if (each->objectName() == name)
            return each;
    }
    return nullptr;
}

QToolButton* CustomMainToolbar::button(const QString& name) const
{
    QAction* found = item(name);
    return found ? qobject_cast<QToolButton*>(widgetForAction(found)) : nullptr;
}

void CustomMainToolbar::setButtonIcons()
{
    for (QAction* each : actions()) {
        if (!button(each->objectName()))
            continue; // a space takes no picture
        const platform::PicturePtr picture =
            myImages->image(each->objectName() + QStringLiteral("_masked.tif"), true);
        each->setIcon(QIcon(QPixmap::fromImage(picture->toImage())));
    }
}

QMenu* CustomMainToolbar::recentMenu()
{
    if (myMenuIsOutOfDate)
        setMenu();
    return myRecentMenu;
}

void CustomMainToolbar::menuIsOutOfDate()
{
    myMenuIsOutOfDate = true;
    const auto running = Models::Session()->ActiveSlice();
    myFrozenSlice = running ? running->id() : -1;
    myFrozenLabels = running ? running->TagNames() : QStringList();
}

void CustomMainToolbar::setMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    fillMenu(*menu);
    installMenu(std::move(menu));
}

void CustomMainToolbar::fillMenu(QMenu& menu)
{
    menu.clear();
    myMenuIsOutOfDate = false;
    auto slices = Models::TimeSlicesModel()->Table()->RecentSliceLabels(kSlicesRead);
    if (slices.isEmpty()) {
        QAction* none = menu.addAction(kNoRecentTags());
        none->setEnabled(false);
    }
    // The texts listed so far, without regard to case.
    platform::TextDictionary listed;
    int count = 0;
    for (auto& slice : slices) {
        if (count == kMostSets)
            break;
        if (slice.id == myFrozenSlice)
            slice.labels = myFrozenLabels;
        auto entry = std::make_unique<RecentTagMenu>(slice.id, slice.labels);
        if (entry->labels().isEmpty() || listed.hasKey(entry->labels()))
            continue;
        listed.setValue(entry->labels(), true);
        entry->setParent(&menu);
        menu.addAction(entry.release());
        ++count;
    }
}

void CustomMainToolbar::installMenu(std::unique_ptr<QMenu> menu)
{
    connect(menu.get(), &QMenu::triggered, this,
            [this](QAction* entry) { DropDownMenuAction(recent, entry); });
    // Opened while out of date, the menu takes the latest sets in place before it shows.
    connect(menu.get(), &QMenu::aboutToShow, this, [this, shown = menu.get()] {
        if (myMenuIsOutOfDate && shown == myRecentMenu)
            fillMenu(*shown);
    });

    // The old menu may be the one delivering the choice that led here: it goes once that
    // delivery is over, never in the middle of it.
    if (myRecentMenu)
        myRecentMenu->deleteLater();
    myRecentMenu = menu.release();
    if (QToolButton* dropDown = button(QStringLiteral("recent"))) {
        dropDown->setMenu(myRecentMenu);
        dropDown->setPopupMode(QToolButton::InstantPopup);
    }
}

void CustomMainToolbar::Action(QAction* pressed)
{
    const QString name = pressed ? pressed->objectName() : QString();
    if (name == QLatin1String("new_tag")) {
        // The board is the main window's, which the program makes when none is open.
        call(&AppServices::showMainWindow);
        MainWindow& main = platform::deref(MainWindow::existing(), "main window");
        HMTagCanvas& canvas = platform::deref(main.tagCanvas(), "tag canvas");
        canvas.setFocus(Qt::OtherFocusReason);
        canvas.MakeNewTag();
    } else if (name == QLatin1String("all_off")) {
        Models::Session()->AllTagsOff();
    } else if (name == QLatin1String("interruption")) {
        Models::Session()->StartInterruption();
    } else if (name == QLatin1String("reports")) {
        call(&AppServices::showReportsWindow);
    } else if (name == QLatin1String("preferences")) {
        call(&AppServices::showPreferencesWindow);
    } else if (name == QLatin1String("help")) {
        if (const AppServices* all = services(); all && all->openHelpFile)
            all->openHelpFile(QString());
    }
}

void CustomMainToolbar::DropDownMenuAction(QAction* /*item*/, QAction* entry)
{
    // Choosing stops and starts slices, after whose events the menu that holds the entry may
    // be replaced; the entry's menu outlives this call (see installMenu).
    if (const auto* set = qobject_cast<RecentTagMenu*>(entry))
        chooseRecentSet(*set);
}

void CustomMainToolbar::chooseRecentSet(const RecentTagMenu& entry)
{
    const QString labels = entry.labels();
    // The entry names the slice it was made from. Its row may have been removed since (from a
    // list), or have lost its tags; then there is no set to switch on, and no new slice is
    // started for it.
    const auto stored = entry.TimeSliceRecord();
    if (!stored || stored->TagNames().isEmpty()) {
        OVLog::AddLogEntry(
            QStringLiteral("The recent tag set \"%1\" is no longer stored; no tag was switched on.")
                .arg(labels));
        return;
    }
    // One action of the session: a running slice whose row another copy of the program
    // removed is dropped first, and the set then starts a slice of its own.
    Models::Session()->SwitchOnTagsOf(stored);
}

void CustomMainToolbar::handleOVEvent(const OVEvent& event, OVBroadcasterInterface* /*source*/)
{
    if (!event.is(HMSession::kActiveSliceChanged) && !event.is(HMSession::kActiveSliceIsOld))
        return;
    updateEnabling();
    menuIsOutOfDate();
}

void CustomMainToolbar::updateEnabling()
{
    const auto session = Models::Session();
    interruption->setEnabled(session->CanInterrupt());
    all_off->setEnabled(session->ActiveSlice() != nullptr);
}
