#pragma once

#include "core/OVListenerInterface.h"
#include "mainwindow/MainToolbar.h"

#include <QMenu>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

class OVImagesVolume;
class QToolButton;
class RecentTagMenu;

// The main window's toolbar at work. New Tag opens a new tag on the main window's board, All
// Off and Interruption act on the session (each enabled only while it can act), Reports,
// Preferences and Help open their windows, and Recent drops down the distinct tag sets of the
// latest slices: choosing one switches that set on in the running slice, or in a new slice
// when the running one can no longer change.
//
// The toolbar listens to the session from Open to Close and follows only the changes of the
// running slice ("ActiveSliceChanged", "ActiveSliceIsOld"): each sets the enabling and makes
// the recent menu out of date. The menu is made again (one query) only when it is looked at
// (opened, or asked for), from the slices as they are then, except that the slice that was
// running at the change keeps the tags it had then: a set put together in the running slice
// is offered once the next slice begins.
class CustomMainToolbar : public MainToolbar, public OVListenerInterface {
    Q_OBJECT
public:
    explicit CustomMainToolbar(QWidget* parent = nullptr);
    ~CustomMainToolbar() override;

    // Pictures, the subscription, whose replay sets the enabling, then the recent menu.
    void Open();
    void Close();

    // The first item (counting from the left) of that name, or nullptr.
    QAction* item(const QString& name) const;
    // The tool button of that item, or nullptr when there is none or the item is a space.
    QToolButton* button(const QString& name) const;
    // The menu the "recent" button drops down now: a new one when the one it had was out of
    // date.
    QMenu* recentMenu();

    void handleOVEvent(const OVEvent& event, OVBroadcasterInterface* source) override;

    static QString kNoRecentTags();

    // How many of the latest slices the recent menu looks through, and how many sets it lists.
    static constexpr int kSlicesRead = 80;
    static constexpr int kMostSets = 10;

protected:
    // Each button shows the picture named after it from the toolbar's images volume.
    void setButtonIcons();
    // Replaces the recent menu with one made from the latest slices.
    void setMenu();
    // The recent menu is out of date from now on; the running slice's tags, as they are now,
    // are the ones it will list for that slice.
    void menuIsOutOfDate();
    // A pressed item.
    void Action(QAction* item);
    // An entry chosen from the drop-down menu of the item.
    void DropDownMenuAction(QAction* item, QAction* entry);

private:
    void chooseRecentSet(const RecentTagMenu& entry);
    void updateEnabling();
    void installMenu(std::unique_ptr<QMenu> menu);
    void fillMenu(QMenu& menu);

    std::unique_ptr<OVImagesVolume> myImages;
    QPointer<QMenu> myRecentMenu;
    bool myMenuIsOutOfDate = true;
    // The slice that was running when the menu went out of date, and its labels then.
    int myFrozenSlice = -1;
    QStringList myFrozenLabels;
};
