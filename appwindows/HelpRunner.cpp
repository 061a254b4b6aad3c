#include "appwindows/HelpRunner.h"

#include "appwindows/HelpWindow.h"
#include "core/OVException.h"
#include "core/OVFolders.h"
#include "core/OVLog.h"
#include "platform/DesktopServices.h"
#include "platform/LocalizedText.h"
#include "platform/RuntimeException.h"
#include "platform/SafeFile.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

namespace HelpRunner {

namespace {

bool& registered()
{
    static bool myHelpFilesRegistered = false;
    return myHelpFilesRegistered;
}

std::optional<QString>& helpFolderStandIn()
{
    static std::optional<QString> path;
    return path;
}

const QString kIndexName = QStringLiteral("Context-Sensitive Help.txt");

QString readIndex(const platform::FolderItem& file)
{
    // A line for each help page: an index far longer than this is no index of ours, and only a
    // regular file is read, so a damaged install never makes help wait or read without end.
    constexpr qint64 kMaxBytes = 16 * 1024 * 1024;
    const platform::SafeFile::ReadBytes read = platform::SafeFile::read(file.path(), kMaxBytes);
    const QString cause = read.whole ? read.cause : platform::SafeFile::tooLarge(kMaxBytes);
    if (!cause.isEmpty())
        throw platform::IOException(QStringLiteral("Could not open \"") + file.path() +
                                    QStringLiteral("\": ") + cause);
    // Our index is UTF-8; a byte-order mark in front is no part of the first line.
    QString text = QString::fromUtf8(read.bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// The page is handed to the system only as the file it names inside the help folder; where
// the desktop cannot open it, our own help window shows it.
void showPage(const platform::FolderItem& pageFile, const QString& page)
{
    if (!pageFile.exists()) {
        helpWarning(OVLog::fillintheBlanks(kHelpError(), {page}));
        return;
    }
    const QString path = pageFile.path();
    const QUrl address = QUrl::fromLocalFile(path);
    OVLog::AddDebugEntry(QStringLiteral("Opening help page ") + address.toString());
    platform::DesktopServices::open(address, [path](const QString& missing) {
        OVLog::AddDebugEntry(QStringLiteral("Showing help page ") + path +
                             QStringLiteral(" in the help window: ") + missing);
        HelpWindow::showPage(path);
    });
}

} // namespace

QString kHelpBookName()
{
    return platform::localized("HelpRunner.kHelpBookName", "\\1 Help");
}

QString kHelpError()
{
    return platform::localized("HelpRunner.kHelpError",
                               "Sorry, there was a problem locating the help file you requested. \\1.");
}

QString kNoHelp()
{
    return platform::localized("HelpRunner.kNoHelp",
                               "Sorry, there are no help files installed for this application. Check our "
                               "Web site for information or contact technical support.");
}

QString kPageNotFound()
{
    return platform::localized(
        "HelpRunner.kPageNotFound",
        "Sorry, couldn't find the Help page titled \"\\1\". You may be able to fix "
        "this by redownloading this program. If the problem persists, please report it.");
}

std::optional<platform::FolderItem> HelpFolder()
{
    if (const auto& standIn = helpFolderStandIn())
        return platform::FolderItem(*standIn);
    try {
        return OVFolders::resourcesFolder().child(QStringLiteral("Help"));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void setHelpFolder(std::optional<QString> path)
{
    helpFolderStandIn() = std::move(path);
}

bool Registered()
{
    return registered();
}

void RegisterHelpFiles(bool retrying)
{
    Q_UNUSED(retrying);
    registered() = true;
}

void forgetRegistration()
{
    registered() = false;
}

void openHelpFile(const QString& page, const QString& anchor)
{
    Q_UNUSED(anchor);
    if (!registered()) {
        helpWarning(kNoHelp());
        return;
    }
    const QString name = page.isEmpty() ? QStringLiteral("index.html") : page;
    try {
        const std::optional<platform::FolderItem> folder = HelpFolder();
        if (!folder)
            throw platform::NilObjectException(QStringLiteral("no help folder"));
        showPage(folder->child(name), name);
    } catch (const std::exception&) {
        helpError(OVLog::fillintheBlanks(kHelpError(), {name}));
    }
}

std::optional<QString> pageForTitle(const QString& indexText, const QString& title)
{
    // The file name runs to the first full stop, which must begin its ".htm" or ".html"
    // ending; the title is the rest of the line after " = ", compared as it stands.
    static const QRegularExpression entry(QStringLiteral("^(index[^.]*\\.html?) = (.*)$"));
    for (QStringView line : QStringView(indexText).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QRegularExpressionMatch match = entry.match(line.toString());
        if (match.hasMatch() && match.capturedView(2) == title)
            return match.captured(1);
    }
    return std::nullopt;
}

void OpenHelpPage(const QString& title)
{
    if (!registered()) {
        helpWarning(kNoHelp());
        return;
    }
    const std::optional<platform::FolderItem> folder = HelpFolder();
    if (!folder)
        throw platform::NilObjectException(QStringLiteral("no help folder"));
    QString index;
    try {
        index = readIndex(folder->child(kIndexName));
    } catch (const platform::IOException& unread) {
        // As a page that cannot be found is told: the user hears which file and why. The
        // message goes in whole; the filler would split a path at "|".
        helpWarning(kHelpError().replace(QStringLiteral("\\1"), unread.message()));
        return;
    }
    const std::optional<QString> page = pageForTitle(index, title);
    if (!page)
        // The title goes in whole, "|" and all: the filler would split it there.
        throw OVError(kPageNotFound().replace(QStringLiteral("\\1"), title), true);
    openHelpFile(*page);
}

void UninstallHelp()
{
}

void helpError(const QString& message)
{
    OVException error(message);
    error.setLevel(5);
    throw error;
}

void helpWarning(const QString& message)
{
    OVException warning(message);
    warning.setLevel(OVLogLevel::Warning);
    OVLog::process(std::make_exception_ptr(warning), QStringLiteral("helpRunner.helpWarning"), false);
}

} // namespace HelpRunner
