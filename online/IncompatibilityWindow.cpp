/*
 * Builds the window that lists incompatibilities and shows the selected entry's details and link.
 * The constructor places four child controls at fixed positions. setIncompatibilities fills the
 * headline and list, then presents the window through the alert hook or by showing it. The list's
 * ShowDetails callback passes each selection to iListShowDetails. Open and Close restore and save
 * the position under the title.
 */
#include "online/IncompatibilityWindow.h"

#include "controls/URLCanvas.h"
#include "core/OVLog.h"
#include "editors/OVModelEditorGlobals.h"
#include "editors/OVStaticText.h"
#include "online/IncompatibilityList.h"
#include "online/OnlineHooks.h"
#include "online/OnlineSupport.h"
#include "online/OnlineText.h"
#include "platform/EdgeLocks.h"
#include "platform/LocalizedText.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/ImplicitWindow.h"
#include "shell/OVFramework.h"
#include "shell/WindowGeometry.h"

#include <QLabel>

namespace {

const QString kTitle = QStringLiteral("Software Incompatibilities");

} // namespace

IncompatibilityWindow::IncompatibilityWindow() : WindowMenuWindow(Kind::Floating)
{
    // The title also keys the saved position in Open and Close, so changing it loses the stored
    // place.
    setTitle(kTitle);
    // A message: Escape dismisses it, with or without a window manager.
    setClosesOnEscape(true);
    resize(390, 194);
    // Its controls are placed for this size and only the link follows the bottom edge: any
    // smaller and they are cut off.
    setMinimumSize(390, 194);
    setMaximumSize(32000, 32000);
    setHasMinimizeBox(true);
    setHasZoomBox(true);

    // Each control is made with this window as its Qt parent, so it is destroyed with the window
    // and the raw pointers need no deleting.
    iList = new IncompatibilityList(this);
    iList->setObjectName(QStringLiteral("iList"));
    iList->setGeometry(20, 53, 351, 85);
    iList->setHasHeading(true);
    iList->setHeading(0, QStringLiteral("Potentially Incompatible Software"));
    iList->setDefaultRowHeight(18);
    iList->setSelectionType(platform::ListBox::SelectionType::Single);
    iList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    iList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    iList->setFont(OnlineSupport::smallFont());
    iList->ShowDetails = [this](const std::shared_ptr<SoftwareIncompatibility>& entry) {
        iListShowDetails(entry);
    };

    StaticText1 = new QLabel(this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setGeometry(20, 11, 351, 37);
    StaticText1->setTextFormat(Qt::PlainText);
    StaticText1->setWordWrap(true);
    StaticText1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    StaticText1->setFont(OnlineSupport::smallFont(true));
    // Shows the headline with its placeholder until setIncompatibilities fills in the framework's
    // name.
    StaticText1->setText(kHeadline());

    details = new OVStaticText(this);
    details->setObjectName(QStringLiteral("details"));
    details->setGeometry(20, 150, 351, 10);
    details->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    details->setFont(OnlineSupport::smallFont());
    details->resizeWindow = true;

    helpURL = new URLCanvas(this);
    helpURL->setObjectName(QStringLiteral("helpURL"));
    helpURL->setGeometry(20, 168, 351, 18);
    helpURL->textFont = QStringLiteral("SmallSystem");
    platform::EdgeLocks::of(*this).setLocks(*helpURL, platform::EdgeLocks::Bottom);

    setTabOrder(iList, StaticText1);
    setTabOrder(StaticText1, details);
    setTabOrder(details, helpURL);
}

IncompatibilityWindow::~IncompatibilityWindow() = default;

IncompatibilityWindow& IncompatibilityWindow::instance()
{
    // Visible when made: its bound controls open before it is filled.
    return ImplicitWindow<IncompatibilityWindow>::get();
}

IncompatibilityWindow* IncompatibilityWindow::existing()
{
    return ImplicitWindow<IncompatibilityWindow>::existing();
}

void IncompatibilityWindow::setIncompatibilities(bool asAlert, const IncompatibilityList_t& entries)
{
    // The \1 in the headline is replaced by the framework's name each time the window is filled.
    StaticText1->setText(OVLog::fillintheBlanks(kHeadline(), {DesktopAppGlobals::framework().name()}));
    iList->setIncompatibilities(entries);
    // An empty list has no row 0, so nothing is selected then.
    if (iList->listCount() > 0)
        iList->setListIndex(0);
    // Filling is done by code, not by the user, so the window is marked unmodified.
    OVModelEditorGlobals::setModified(this, false);
    // An alert goes through OnlineHooks, which uses the installed presenter or else shows and
    // raises the window; otherwise the window is shown and brought to the front.
    if (asAlert) {
        OnlineHooks::showAsError(*this);
    } else {
        show();
        bringToFront();
    }
}

void IncompatibilityWindow::iListShowDetails(const std::shared_ptr<SoftwareIncompatibility>& entry)
{
    // Each text is capped by OnlineText::forWindow at kWindowTextLimit characters before it
    // reaches a control.
    if (entry) {
        details->setOVValue(OnlineText::forWindow(entry->summary()));
        helpURL->url = entry->url();
        helpURL->setUrlLabel(OnlineText::forWindow(entry->urlLabel()));
    } else {
        details->setOVValue(kClickAnItem());
        helpURL->url.clear();
        helpURL->setUrlLabel(QString());
    }
    // Repaints the link after its address and label change.
    helpURL->update();
}

void IncompatibilityWindow::Open()
{
    WindowGeometry::setPosition(*this, kTitle);
}

void IncompatibilityWindow::Close()
{
    WindowGeometry::savePosition(*this, kTitle);
}

QString IncompatibilityWindow::kHeadline()
{
    return platform::localized(
        "IncompatibilityWindow.kHeadline",
        "I detected some software installed on your computer that may be incompatible with "
        "\\1.");
}

QString IncompatibilityWindow::kClickAnItem()
{
    return platform::localized("IncompatibilityWindow.kClickAnItem",
                               "Click an item in the list above to show details about the potential "
                               "incompatibility.");
}
