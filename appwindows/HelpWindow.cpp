#include "appwindows/HelpWindow.h"

#include "appwindows/HelpRunner.h"
#include "core/OVLog.h"
#include "platform/DesktopServices.h"
#include "platform/SafeFile.h"
#include "platform/WindowPlacement.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/ImplicitWindow.h"
#include "shell/OVFramework.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Reads the pages of the help folder and their pictures as the program reads every file of
// its own: only a regular file, without waiting, within a bound. A pipe or a device in a
// page's place would hang the window or fill the memory. A page that cannot be read is told,
// naming it and why, and shows empty; a missing picture stays as quiet as it always was.
class HelpBrowser final : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        // A picture's name is relative to the page it is on.
        const QUrl target = name.isRelative() ? m_page.resolved(name) : name;
        if (!target.isLocalFile())
            return QTextBrowser::loadResource(type, name);
        const QString path = target.toLocalFile();
        if (type == QTextDocument::HtmlResource)
            m_page = target;
        else if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            return {};
        constexpr qint64 kMaxBytes = 16 * 1024 * 1024;
        const platform::SafeFile::ReadBytes read = platform::SafeFile::read(path, kMaxBytes);
        const QString cause = read.whole ? read.cause : platform::SafeFile::tooLarge(kMaxBytes);
        if (cause.isEmpty())
            return read.bytes;
        // Told as the index is; whole, since the filler would split a path at "|".
        const QString unread = QStringLiteral("Could not open \"") + path + QStringLiteral("\": ") + cause;
        HelpRunner::helpWarning(HelpRunner::kHelpError().replace(QStringLiteral("\\1"), unread));
        return {};
    }

private:
    QUrl m_page;
};

} // namespace

HelpWindow::HelpWindow() : WindowMenuWindow(Kind::Document)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setTitle(OVLog::fillintheBlanks(HelpRunner::kHelpBookName(), {DesktopAppGlobals::framework().name()}));
    resize(640, 600);
    setMinimumSize(320, 240);
    auto* layout = new QVBoxLayout(content());
    layout->setContentsMargins(0, 0, 0, 0);
    m_browser = new HelpBrowser(content());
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
