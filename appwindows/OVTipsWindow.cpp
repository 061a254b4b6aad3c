/*
 * Shows one tip in a small floating window whose height follows the tip's texts. The controls hang
 * on edge locks so that they stay at the bottom as the height changes. Help is reached through a
 * replaceable HelpAccess, falling back to the application's services. The check box turns the tip
 * schedule off or back on, and Open and Close restore and save the window's position.
 */
#include "appwindows/OVTipsWindow.h"

#include "appwindows/OVTipRecord.h"
#include "appwindows/OVTips.h"
#include "controls/URLCanvas.h"
#include "core/CommonStrings.h"
#include "editors/OVCheckbox.h"
#include "editors/OVRecordRect.h"
#include "editors/OVRecordSetRect.h"
#include "editors/OVStaticText.h"
#include "platform/Dialogs.h"
#include "platform/EdgeLocks.h"
#include "platform/LocalizedText.h"
#include "platform/RuntimeException.h"
#include "records/OVModelGlobals.h"
#include "shell/App.h"
#include "shell/WindowGeometry.h"

#include <QPushButton>

namespace {

using platform::EdgeLocks;

// Key under which Open restores and Close saves the window's position.
const QString kPositionKey = QStringLiteral("OVTipsWindow");

OVTipsWindow::HelpAccess& helpAccess()
{
    // Built on first use; its empty functions mean the application's services are used.
    static OVTipsWindow::HelpAccess access;
    return access;
}

bool helpRegistered()
{
    // A registered test hook wins; with neither the hook nor the service, help counts as not
    // registered.
    if (helpAccess().registered)
        return helpAccess().registered();
    const auto& services = App::instance().services();
    return services.helpRegistered && services.helpRegistered();
}

void openHelpPage(const QString& title)
{
    // With neither the hook nor the service, the request is dropped.
    if (helpAccess().openPage) {
        helpAccess().openPage(title);
        return;
    }
    if (const auto& open = App::instance().services().openHelpPage)
        open(title);
}

QFont smallSystemFont(QFont font)
{
    // Two points below the given size, for example 13 becomes 11.
    font.setPointSizeF(font.pointSizeF() - 2);
    return font;
}

} // namespace

OVTipsWindow::OVTipsWindow() : OVTipsWindowClass(Kind::Floating)
{
    setTitle(kTipTitle());
    setHasZoomBox(false);
    setHasMinimizeBox(true);
    // The height starts at 90, inside the limits set below.
    resize(359, 90);
    // The texts change the height; the user changes neither.
    setMinimumSize(359, 64);
    setMaximumSize(359, 32000);
    CreateControls();
}

OVTipsWindow::~OVTipsWindow() = default;

QString OVTipsWindow::kDontShow()
{
    return platform::localized("OVTipsWindow.kDontShow", "Don't Show More Tips");
}

QString OVTipsWindow::kOpenWindow()
{
    return platform::localized("OVTipsWindow.kOpenWindow", "Open That Window For Me");
}

QString OVTipsWindow::kShowAll()
{
    return platform::localized("OVTipsWindow.kShowAll", "Show All Tips");
}

QString OVTipsWindow::kShowAnother()
{
    return platform::localized("OVTipsWindow.kShowAnother", "Another Tip");
}

QString OVTipsWindow::kTellMore()
{
    return platform::localized("OVTipsWindow.kTellMore", "More Help");
}

// The placeholder is never filled: the folder's name replaces the title before a tip shows.
QString OVTipsWindow::kTipTitle()
{
    return platform::localized("OVTipsWindow.kTipTitle", "\\1 Tip");
}

void OVTipsWindow::setHelpAccess(HelpAccess access)
{
    helpAccess() = std::move(access);
}

void OVTipsWindow::CreateControls()
{
    QWidget* area = content();
    EdgeLocks& windowLocks = EdgeLocks::of(*area);
    // Controls locked left and bottom keep their distance from those edges, so they ride down as
    // the window grows taller.
    const int bottom = EdgeLocks::Left | EdgeLocks::Bottom;

    myRecrect = new OVRecordRect(area);
    myRecrect->setObjectName(QStringLiteral("recrect"));
    myRecrect->setGeometry(0, 0, 359, 54);
    // Locked on all four edges, the record area stretches with the window.
    windowLocks.setLocks(*myRecrect, EdgeLocks::Left | EdgeLocks::Top | EdgeLocks::Right | EdgeLocks::Bottom);

    myBody = new OVStaticText(myRecrect);
    // The object names match the table's fields Body and BodyExtended, and the set texts are
    // placeholders.
    myBody->setObjectName(QStringLiteral("Body"));
    myBody->setGeometry(20, 8, 319, 16);
    QFont bold = myBody->font();
    bold.setBold(true);
    myBody->setFont(bold);
    myBody->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    myBody->resizeWindow = true;
    myBody->setText(QStringLiteral("Body"));

    myBodyExtended = new OVStaticText(myRecrect);
    myBodyExtended->setObjectName(QStringLiteral("BodyExtended"));
    myBodyExtended->setGeometry(20, 30, 319, 14);
    myBodyExtended->setFont(smallSystemFont(myBodyExtended->font()));
    myBodyExtended->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    myBodyExtended->resizeWindow = true;
    myBodyExtended->setText(QStringLiteral("Body Extended"));
    // It is locked inside the record area, so it keeps its gap to that area's bottom edge.
    EdgeLocks::of(*myRecrect).setLocks(*myBodyExtended, bottom);

    myShowButton = new QPushButton(kShowAnother(), area);
    myShowButton->setObjectName(QStringLiteral("showButton"));
    myShowButton->setGeometry(255, 58, 84, 22);
    myShowButton->setFont(smallSystemFont(myShowButton->font()));
    windowLocks.setLocks(*myShowButton, bottom);
    connect(myShowButton, &QPushButton::clicked, this, [this] { showButton_Action(); });

    myHelpButton = new QPushButton(kTellMore(), area);
    myHelpButton->setObjectName(QStringLiteral("helpButton"));
    myHelpButton->setGeometry(175, 58, 72, 22);
    myHelpButton->setFont(smallSystemFont(myHelpButton->font()));
    // Hidden until TipChanged finds a tip with a help page.
    myHelpButton->setVisible(false);
    windowLocks.setLocks(*myHelpButton, bottom);
    connect(myHelpButton, &QPushButton::clicked, this, [this] { helpButton_Action(); });

    // Below the window's bottom edge, wherever that goes: never seen.
    myCanvas1 = new URLCanvas(area);
    myCanvas1->setObjectName(QStringLiteral("Canvas1"));
    myCanvas1->setGeometry(35, 150, 298, 16);
    myCanvas1->label = QStringLiteral("Open that window for me");
    windowLocks.setLocks(*myCanvas1, bottom);

    myDontShowTips = new OVCheckbox(area);
    myDontShowTips->setObjectName(QStringLiteral("DontShowTips"));
    myDontShowTips->setText(kDontShow());
    myDontShowTips->setGeometry(20, 59, 141, 20);
    myDontShowTips->setFont(smallSystemFont(myDontShowTips->font()));
    windowLocks.setLocks(*myDontShowTips, bottom);
    // The box is bound to the display preferences only when it opens, not here.
    myDontShowTips->onOpen = [this] { myDontShowTips->setOVmodel(OVModelGlobals::displayPrefsModel()); };
    myDontShowTips->onAction = [this] { DontShowTips_Action(); };
}

void OVTipsWindow::Open()
{
    WindowGeometry::setPosition(*this, kPositionKey);
}

void OVTipsWindow::Close()
{
    WindowGeometry::savePosition(*this, kPositionKey);
}

// The window stays shown while the texts fit themselves: a hidden window would not move the
// controls under the texts along with its new height.
void OVTipsWindow::TipChanged(const std::shared_ptr<OVTipRecord>& tip)
{
    // A null tip is still set, so the record area is cleared before the window hides.
    myRecrect->setRecord(tip);
    // Without a tip there is nothing to show.
    if (!tip) {
        hide();
        return;
    }
    myHelpButton->setVisible(!tip->HelpPage().isEmpty());
    show();
}

// The module closes this window and shows the next tip in a fresh one.
void OVTipsWindow::showButton_Action()
{
    OVTips::ShowNextTip(true);
}

void OVTipsWindow::helpButton_Action()
{
    // The cast yields null when the record is missing or not a tip, and deref receives that null.
    const auto tip = std::dynamic_pointer_cast<OVTipRecord>(myRecrect->record());
    const QString page = platform::deref(tip.get(), "tip").HelpPage();
    if (helpRegistered()) {
        openHelpPage(page);
        return;
    }
    // Without help, the page's title is shown in a plain notice with an OK button.
    platform::Dialogs::showNotice(page, platform::MessageRequest::Icon::None, CommonStrings::okbutton());
}

void OVTipsWindow::DontShowTips_Action()
{
    // Unchecking starts the schedule again, with 4 passed as its frequency.
    if (myDontShowTips->isChecked())
        OVTips::StopTipSchedule();
    else
        OVTips::StartTipSchedule(4);
}
