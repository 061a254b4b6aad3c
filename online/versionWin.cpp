/*
 * Builds and fills the window that announces a newer version. The constructor places fixed-size
 * controls, most of them locked to the bottom edge, with template texts. The static announce gets
 * or makes the single instance through ImplicitWindow and passes it to announceVersion.
 * announceVersion fills the `\1`–`\4` blanks of each template and shows the window last. The
 * window's position is restored on open and saved on close under its title. The "this version"
 * checkbox writes a per-version flag to the error-skip model. The "any version" checkbox binds
 * itself to the display-preferences model when it opens.
 */
#include "online/versionWin.h"

#include "controls/IconCanvas.h"
#include "core/OVLog.h"
#include "editors/OVCheckbox.h"
#include "editors/OVStaticText.h"
#include "online/OnlineHooks.h"
#include "online/OnlineSupport.h"
#include "online/OnlineText.h"
#include "online/VersionGlobals.h"
#include "online/versionInfo.h"
#include "platform/DateText.h"
#include "platform/DesktopServices.h"
#include "platform/EdgeLocks.h"
#include "platform/LocalizedText.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "shell/BuildSettings.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/ImplicitWindow.h"
#include "shell/OVFramework.h"
#include "shell/WindowGeometry.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>

namespace {

// The title is also the key that WindowGeometry saves and restores the position under, so changing
// the text loses saved positions.
const QString kNewVersionTitle = QStringLiteral("New Version Now Available");

// Locks the control to its parent's bottom edge, so it needs a parent widget. Every caller passes
// a child of this window.
void lockBottom(QWidget& control)
{
    platform::EdgeLocks::of(*control.parentWidget()).setLocks(control, platform::EdgeLocks::Bottom);
}

} // namespace

versionWin::versionWin() : platform::Window(Kind::Floating)
{
    setTitle(kNewVersionTitle);
    // A message: Escape dismisses it, with or without a window manager.
    setClosesOnEscape(true);
    resize(339, 296);
    // Its controls are placed for this size and follow the bottom edge: any smaller and they
    // are cut off at the top.
    setMinimumSize(339, 296);
    setMaximumSize(32000, 32000);

    announcelabel = new OVStaticText(this);
    announcelabel->setObjectName(QStringLiteral("announcelabel"));
    announcelabel->setGeometry(50, 6, 269, 40);
    announcelabel->setFont(OnlineSupport::smallFont(true));
    announcelabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    announcelabel->resizeWindow = true;
    // The label starts with the unfilled template. announceVersion replaces it.
    announcelabel->setText(announce());
    // Only the left and right edges are locked, so the label stretches with the window but stays
    // at the top.
    platform::EdgeLocks::of(*this).setLocks(*announcelabel,
                                            platform::EdgeLocks::Left | platform::EdgeLocks::Right);

    getit = new QPushButton(kgetit(), this);
    getit->setObjectName(QStringLiteral("getit"));
    getit->setGeometry(92, 63, 154, 22);
    getit->setFocusPolicy(Qt::NoFocus);
    getit->setFont(OnlineSupport::smallFont());
    lockBottom(*getit);
    connect(getit, &QPushButton::clicked, this, [this] { getitAction(); });

    featurelabel = new QLabel(features(), this);
    featurelabel->setObjectName(QStringLiteral("featurelabel"));
    featurelabel->setGeometry(7, 164, 325, 19);
    featurelabel->setTextFormat(Qt::PlainText);
    featurelabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    featurelabel->setWordWrap(true);
    featurelabel->setFont(OnlineSupport::smallFont());
    lockBottom(*featurelabel);

    CheckBox1 = new QCheckBox(kDontRemindThis(), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(35, 99, 290, 26);
    CheckBox1->setFont(OnlineSupport::smallFont());
    lockBottom(*CheckBox1);
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Action(); });

    DontAnnounceNewVersions = new OVCheckbox(this);
    DontAnnounceNewVersions->setObjectName(QStringLiteral("DontAnnounceNewVersions"));
    DontAnnounceNewVersions->setText(kDontRemindAny());
    DontAnnounceNewVersions->setGeometry(35, 130, 284, 26);
    DontAnnounceNewVersions->setFont(OnlineSupport::smallFont());
    lockBottom(*DontAnnounceNewVersions);
    // The lambda captures the box, not the window, and binds the model only when the box opens
    // rather than at construction.
    DontAnnounceNewVersions->onOpen = [box = DontAnnounceNewVersions] {
        box->setOVmodel(OVModelGlobals::displayPrefsModel());
    };

    featurelist = new QPlainTextEdit(this);
    featurelist->setObjectName(QStringLiteral("featurelist"));
    // The list reaches one pixel past each side and the bottom of the 339 by 296 window (-1 + 341
    // = 340, and 184 + 113 = 297), so its outer frame lines fall outside the window.
    featurelist->setGeometry(-1, 184, 341, 113);
    featurelist->setReadOnly(true);
    featurelist->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    featurelist->setFont(OnlineSupport::smallFont());
    lockBottom(*featurelist);

    // The icon has no locks, so it keeps its place at the top left.
    IconCanvas1 = new IconCanvas(this);
    IconCanvas1->setObjectName(QStringLiteral("IconCanvas1"));
    IconCanvas1->setGeometry(11, 10, 32, 32);
}

versionWin::~versionWin() = default;

// This overload takes a version. The parameterless `announce()` only returns the template text.
void versionWin::announce(const versionInfo& info)
{
    // Visible when made: its bound controls open, and take their models, before it is filled.
    ImplicitWindow<versionWin>::get().announceVersion(info);
}

versionWin* versionWin::existing()
{
    return ImplicitWindow<versionWin>::existing();
}

void versionWin::announceVersion(const versionInfo& info)
{
    featurelist->setPlainText(OnlineText::forWindow(info.allFeatures()));
    version = info.number;
    versionString = VersionGlobals::versionString(info.number);
    // A betanumber of 3 appends " b3". Zero or a negative number adds no suffix.
    if (info.betanumber > 0)
        versionString += QStringLiteral(" b") + QString::number(info.betanumber);
    // The framework name, the installed version, the new version and the release date go in as one
    // '|'-joined value for the template's `\1` to `\4`, in that order.
    const QString values = DesktopAppGlobals::framework().name() + QLatin1Char('|') +
                           BuildSettings::version().longVersion() + QLatin1Char('|') + versionString +
                           QLatin1Char('|') + platform::DateText::abbreviatedDate(info.date);
    announcelabel->setOVValue(OVLog::fillintheBlanks(announce(), {values}));
    featurelabel->setText(OVLog::fillintheBlanks(features(), {versionString}));
    getit->setText(OVLog::fillintheBlanks(kgetit(), {versionString}));
    // The window is shown only after every text is filled.
    OnlineHooks::showAsError(*this);
}

void versionWin::onOpen()
{
    WindowGeometry::setPosition(*this, kNewVersionTitle);
}

void versionWin::onClose()
{
    WindowGeometry::savePosition(*this, kNewVersionTitle);
}

void versionWin::getitAction()
{
    platform::DesktopServices::openUrl(QUrl(VersionGlobals::downloadURL(), QUrl::TolerantMode));
}

void versionWin::CheckBox1Action()
{
    // The key uses only the version number, without the beta suffix, so every beta of one number
    // shares the flag. Unchecking the box writes false rather than removing the key.
    OVModelGlobals::errorSkipModel()->setOVValue(
        QStringLiteral("dontannounce") + VersionGlobals::versionString(version), CheckBox1->isChecked());
}

QString versionWin::announce()
{
    // Each `\\1` in the source is the literal blank `\1`, which OVLog::fillintheBlanks fills.
    return platform::localized(
        "versionWin.announce",
        "You have \\1 version \\2 installed now. Version \\3 was released on \\4. You can "
        "download the new version from our Web site.");
}

QString versionWin::features()
{
    return platform::localized("versionWin.features", "New features in version \\1:");
}

QString versionWin::kgetit()
{
    return platform::localized("versionWin.kgetit", "Go get version \\1");
}

QString versionWin::kDontRemindThis()
{
    return platform::localized("versionWin.kDontRemindThis", "Don't remind me about this version anymore");
}

QString versionWin::kDontRemindAny()
{
    return platform::localized("versionWin.kDontRemindAny", "Don't remind me about any new versions");
}
