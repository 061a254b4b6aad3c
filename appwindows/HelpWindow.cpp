#include "appwindows/HelpWindow.h"

#include "appwindows/HelpRunner.h"
#include "core/OVLog.h"
#include "platform/DesktopServices.h"
#include "platform/WindowPlacement.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/ImplicitWindow.h"
#include "shell/OVFramework.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

HelpWindow::HelpWindow() : WindowMenuWindow(Kind::Document)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setTitle(OVLog::fillintheBlanks(HelpRunner::kHelpBookName(), {DesktopAppGlobals::framework().name()}));
    resize(640, 600);
    setMinimumSize(320, 240);
    auto* layout = new QVBoxLayout(content());
    layout->setContentsMargins(0, 0, 0, 0);
    m_browser = new QTextBrowser(content());
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    // Every link comes to us: pages of the help stay here, the web goes to the system.
    m_browser->setOpenLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) { follow(link); });
    layout->addWidget(m_browser);
}

HelpWindow::~HelpWindow() = default;

HelpWindow& HelpWindow::instance()
{
    return ImplicitWindow<HelpWindow>::get();
}

HelpWindow* HelpWindow::existing()
{
    return ImplicitWindow<HelpWindow>::existing();
}

void HelpWindow::showPage(const QString& pagePath)
{
    HelpWindow& window = instance();
    window.m_browser->setSource(QUrl::fromLocalFile(pagePath));
    window.bringToFront();
}

void HelpWindow::Open()
{
    platform::WindowPlacement::centerOverAnchorOrScreen(*this);
}

void HelpWindow::follow(const QUrl& link)
{
    const QUrl target = m_browser->source().resolved(link);
    if (!target.isLocalFile()) {
        platform::DesktopServices::openOrTell(target);
        return;
    }
    if (!QFileInfo(target.toLocalFile()).isFile()) {
        HelpRunner::helpWarning(OVLog::fillintheBlanks(HelpRunner::kHelpError(), {link.toString()}));
        return;
    }
    m_browser->setSource(target);
}
