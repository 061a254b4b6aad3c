/*
 * Builds the about window as a fixed-size panel of labels, links, an icon and a progress wheel,
 * each made in the constructor as a child of the content area at exact coordinates. Its texts come
 * from localized strings, build settings and the framework; placeName measures the name and moves
 * the trademark sign just after it. A single-shot timer defers loadPictures, which sets the search
 * and logo pictures and then hides the wheel. Presses on the version lines, the search icon and
 * the logo are caught in eventFilter, which asks for a version check or opens the product page;
 * every other event goes on to the base window.
 */
#include "appwindows/AboutWin.h"

#include "controls/IconCanvas.h"
#include "controls/OVFrameworkImages.h"
#include "controls/URLCanvas.h"
#include "core/OVLog.h"
#include "core/OVOSVersion.h"
#include "platform/Clock.h"
#include "platform/DesktopServices.h"
#include "platform/FontNames.h"
#include "platform/LocalizedText.h"
#include "platform/Timer.h"
#include "platform/WindowPlacement.h"
#include "shell/App.h"
#include "shell/AppServices.h"
#include "shell/BuildSettings.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/ImplicitWindow.h"
#include "shell/OVAppVersion.h"
#include "shell/OVFramework.h"
#include "shell/OVUpgradeManager.h"

#include <QBitmap>
#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QProgressBar>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace {

// The grey of both trademark signs, applied through a style sheet colour.
const QColor kGrey(145, 145, 145);

// Runs the services' checkVersion hook with true, and only when one is installed, so a press does
// nothing where no check is wired in.
void askForNewVersion()
{
    const AppServices& services = App::instance().services();
    if (services.checkVersion)
        services.checkVersion(true);
}

} // namespace

QString AboutWin::kAboutProgram()
{
    return platform::localized("AboutWin.kAboutProgram", "About \\1");
}

QString AboutWin::kContactSupportHelpTag()
{
    return platform::localized("AboutWin.kContactSupportHelpTag", "Send a Help Request through the Web");
}

QString AboutWin::kContactTechSupport()
{
    return platform::localized("AboutWin.kContactTechSupport", "Contact Tech Support");
}

QString AboutWin::kLinkOtherContributors()
{
    return platform::localized("AboutWin.kLinkOtherContributors", "Other Contributors");
}

QString AboutWin::kVersionNumber()
{
    return platform::localized("AboutWin.kVersionNumber", "Version \\1");
}

QString AboutWin::kVersionRollover()
{
    return platform::localized("AboutWin.kVersionRollover", "Look for new versions");
}

QString AboutWin::kVisitWebSite()
{
    return platform::localized("AboutWin.kVisitWebSite", "Visit our Web site");
}

AboutWin::AboutWin()
{
    // This title still holds its "\1" placeholder; Open fills it with the framework's name each
    // time the window opens.
    setTitle(kAboutProgram());
    setClosesOnEscape(true);
    // Laid out to the pixel in a small fixed area under the menu bar, which the window carries
    // like every other.
    refreshMenuBarView();
    // The content keeps its 380 pixels whatever height the menu bar takes.
    setFixedSize(329, 380 + menuBarHeight());
    setHasZoomBox(false);
    setHasMinimizeBox(false);

    m_yearLine = makeLabel(QRect(50, 117, 226, 22), QStringLiteral("System"), 0, Qt::AlignHCenter);
    m_yearLine->setObjectName(QStringLiteral("StaticText1"));
    // The year is read once, when the window is built, from the platform clock.
    m_yearLine->setText(QString::number(platform::Clock::current().now().date().year()) + QLatin1Char(' ') +
                        DesktopAppGlobals::framework().publisherName());

    // No "Authors:" heading: the program keeps no list of names to put under it, and the
    // contributors have their own link.

    m_versionLines = makeLabel(QRect(98, 6, 210, 29), QStringLiteral("SmallSystem"), 0, Qt::AlignRight);
    m_versionLines->setObjectName(QStringLiteral("StaticText3"));
    m_versionLines->setToolTip(kVersionRollover());
    showVersionLines();
    setFingerCursor(*m_versionLines);
    // The window watches its own children, so a press here reaches eventFilter.
    m_versionLines->installEventFilter(this);

    m_icon = new IconCanvas(content());
    m_icon->setObjectName(QStringLiteral("IconCanvas1"));
    m_icon->setGeometry(27, 18, 80, 80);

    m_trademark = makeLabel(QRect(0, 47, 18, 22), QStringLiteral("System"), 0, Qt::AlignLeft);
    m_trademark->setObjectName(QStringLiteral("trademark"));
    m_trademark->setText(QStringLiteral("\u2122"));
    m_trademark->setStyleSheet(QStringLiteral("color: %1;").arg(kGrey.name()));

    m_search = new QLabel(content());
    m_search->setObjectName(QStringLiteral("Canvas2"));
    m_search->setGeometry(311, 8, 14, 14);
    m_search->setToolTip(kVersionRollover());
    setFingerCursor(*m_search);
    m_search->installEventFilter(this);

    m_contributors = makeLink(293, QStringLiteral("SmallSystem"));
    m_contributors->setObjectName(QStringLiteral("URLCanvas4"));
    m_contributors->label = kLinkOtherContributors();
    // The address is built from the author key "other" each time the link asks for it.
    m_contributors->handlers.getURL = [] { return AuthorURL(QStringLiteral("other")); };

    m_webSite = makeLink(141, QStringLiteral("System"));
    m_webSite->setObjectName(QStringLiteral("URLCanvas5"));
    m_webSite->label = BuildSettings::publisherWebSite();
    m_webSite->setToolTip(kVisitWebSite());
    m_webSite->handlers.getURL = [] { return productURL(); };

    m_support = makeLink(162, QStringLiteral("System"));
    m_support->setObjectName(QStringLiteral("URLCanvas6"));
    m_support->label = kContactTechSupport();
    m_support->setToolTip(kContactSupportHelpTag());
    // The link has no address of its own, so after the request it opens nothing more.
    m_support->handlers.Action = [] {
        App::instance().SendHelpRequest();
        return false;
    };

    m_name = makeLabel(QRect(121, 45, 194, 27), QStringLiteral("System"), 22, Qt::AlignLeft);
    m_name->setObjectName(QStringLiteral("StaticText5"));
    // Must run after the first trademark label exists, since it moves that label.
    placeName();

    m_logo = new QLabel(content());
    m_logo->setObjectName(QStringLiteral("Canvas3"));
    m_logo->setGeometry(104, 184, 120, 45);
    m_logo->setToolTip(kVisitWebSite());
    setFingerCursor(*m_logo);
    m_logo->installEventFilter(this);

    m_trademark2 = makeLabel(QRect(225, 192, 18, 22), QStringLiteral("System"), 0, Qt::AlignLeft);
    m_trademark2->setObjectName(QStringLiteral("StaticText6"));
    m_trademark2->setText(QStringLiteral("\u2122"));
    m_trademark2->setStyleSheet(QStringLiteral("color: %1;").arg(kGrey.name()));

    m_wheel = new QProgressBar(content());
    m_wheel->setObjectName(QStringLiteral("ProgressWheel1"));
    m_wheel->setGeometry(307, 358, 16, 16);
    // A range of 0 to 0 makes the bar show a busy indicator rather than a fraction.
    m_wheel->setRange(0, 0);
    m_wheel->setTextVisible(false);

    // The pictures come on a later turn of the event loop, so the window shows at once.
    m_timer = std::make_unique<platform::Timer>([this] { loadPictures(); });
    m_timer->setPeriod(1);
    m_timer->setMode(platform::Timer::Mode::Single);
}

AboutWin::~AboutWin() = default;

AboutWin& AboutWin::instance()
{
    return ImplicitWindow<AboutWin>::get();
}

AboutWin* AboutWin::existing()
{
    return ImplicitWindow<AboutWin>::existing();
}

// Each label is placed at an exact rectangle, with word wrap on; AlignTop is always added so text
// starts at the top of its rectangle.
QLabel* AboutWin::makeLabel(const QRect& place, const QString& fontName, int size, Qt::Alignment alignment)
{
    auto* label = new QLabel(content());
    label->setGeometry(place);
    label->setFont(platform::FontNames::font(fontName, size));
    label->setAlignment(alignment | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

// Only the top comes from the caller: every link starts at x 0 with keepCentered set.
URLCanvas* AboutWin::makeLink(int top, const QString& fontName)
{
    auto* link = new URLCanvas(content());
    link->keepCentered = true;
    link->textFont = fontName;
    link->move(0, top);
    return link;
}

void AboutWin::showVersionLines()
{
    const std::shared_ptr<OVAppVersion> running = OVUpgradeManager::CurrentVersion();
    // With no current version the number is empty, and the first line shows the pattern with
    // nothing in place of "\1".
    const QString version = running ? running->VersionString() : QString();
    m_versionLines->setText(OVLog::fillintheBlanks(kVersionNumber(), {version}) + QLatin1Char('\n') +
                            OVOSVersion().Name());
}

void AboutWin::placeName()
{
    // Without wrapping the name stays on one line, so its measured width matches what is drawn and
    // the sign lands at its end.
    m_name->setWordWrap(false);
    m_name->setText(DesktopAppGlobals::framework().name());
    // Its large font can be taller than its place: the label grows downwards, where there is
    // room, rather than cut the name's feet.
    const QFontMetricsF metrics(m_name->font());
    // For example, a 27-pixel label with a font 30.2 pixels tall grows to 31; a taller place is
    // kept.
    m_name->resize(m_name->width(), std::max(m_name->height(), int(std::ceil(metrics.height()))));
    const qreal measured = metrics.horizontalAdvance(m_name->text());
    // The sign stands 3 pixels after the end of the name, the fraction rounded up.
    m_trademark->move(m_name->x() + int(std::ceil(measured)) + 3, 47);
}

void AboutWin::loadPictures()
{
    const platform::PicturePtr search =
        OVFrameworkImages::image(QStringLiteral("Template Images/search.gif"));
    // The search icon's white shows the window behind it.
    QPixmap icon = QPixmap::fromImage(search->colour());
    icon.setMask(QBitmap::fromImage(search->colour().createMaskFromColor(QColor(Qt::white).rgb())));
    m_search->setPixmap(icon);
    const platform::PicturePtr logo = OVFrameworkImages::image(QStringLiteral("Template Images/ov_logo.tif"));
    m_logo->setPixmap(QPixmap::fromImage(logo->toImage()));
    // The wheel hides only once both pictures are set.
    m_wheel->hide();
}

QString AboutWin::productURL()
{
    // Built afresh on each call, so the logo and the web site link open the same address.
    return BuildSettings::applicationServer() + QStringLiteral("/main.php?product=") + App::nameForAddress();
}

QString AboutWin::AuthorURL(const QString& author)
{
    // The author key fills "\1" and the application's address name fills "\2".
    return BuildSettings::applicationServer() +
           OVLog::fillintheBlanks(QStringLiteral("/author.php?author=\\1&product=\\2"),
                                  {author, App::nameForAddress()});
}

void AboutWin::setFingerCursor(QWidget& control)
{
    control.setCursor(Qt::PointingHandCursor);
}

void AboutWin::Open()
{
    // Placed again on every opening, over its anchor or else centred on the screen.
    platform::WindowPlacement::centerOverAnchorOrScreen(*this);
    setTitle(OVLog::fillintheBlanks(kAboutProgram(), {DesktopAppGlobals::framework().name()}));
}

bool AboutWin::eventFilter(QObject* watched, QEvent* event)
{
    // Only presses are handled here; everything else goes straight to the base window.
    if (event->type() != QEvent::MouseButtonPress)
        return WindowMenuWindow::eventFilter(watched, event);
    // Each acts on the press and takes the whole click.
    if (watched == m_versionLines || watched == m_search) {
        askForNewVersion();
        // True keeps the press from reaching the label itself.
        return true;
    }
    if (watched == m_logo) {
        // The address is parsed in tolerant mode.
        platform::DesktopServices::openOrTell(QUrl(productURL(), QUrl::TolerantMode));
        return true;
    }
    // Presses on any other watched object go on to the base window.
    return WindowMenuWindow::eventFilter(watched, event);
}
