#include "core/OVUninstaller.h"

#include "core/AppIdentity.h"
#include "core/CommonStrings.h"
#include "core/OVException.h"
#include "core/OVFolderItemExtensions.h"
#include "core/OVFolders.h"
#include "core/OVLog.h"
#include "core/QuittingNow.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/LocalizedText.h"
#include "platform/SpecialFolder.h"
#include "platform/TextOutputStream.h"

#include <QFile>
#include <QPointer>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace Ext = OVFolderItemExtensions;
using platform::FolderItem;

namespace {

QString kStepWindows()
{
    return platform::localized("OVUninstaller.kStepWindows", "closing the windows");
}

QString kStepOwnWork()
{
    return platform::localized("OVUninstaller.kStepOwnWork", "the application's own uninstall work");
}

QString kStepSettings()
{
    return platform::localized("OVUninstaller.kStepSettings", "moving the settings to the Trash");
}

QString kStepLogFile()
{
    return platform::localized("OVUninstaller.kStepLogFile", "deleting the log file");
}

QString kStepPublisherFolders()
{
    return platform::localized("OVUninstaller.kStepPublisherFolders", "deleting the empty publisher folders");
}

// Runs one step of the flow on its own, so that a failing step never stops the next ones;
// the failure is remembered for the user.
template <typename Step> bool runStep(const QString& name, QStringList& failed, Step&& step)
{
    try {
        step();
        return true;
    } catch (...) {
        if (!failed.contains(name))
            failed.append(name);
        return false;
    }
}

void createFolder(const FolderItem& folder)
{
    if (!folder.createAsFolder())
        throw platform::IOException(QStringLiteral("Cannot create the folder %1 (error %2).")
                                        .arg(folder.path(), QString::number(folder.lastErrorCode())));
}

// Closing the last document window quits the program from the next turn of the event loop,
// and the completion message runs one: that quit would take the message away before anyone
// read it. The flow ends in its own quit, so the windows closing must not start another.
class AutoQuitHeld final {
public:
    AutoQuitHeld() : m_application(platform::Application::instance())
    {
        if (m_application) {
            m_wasOn = m_application->autoQuit();
            m_application->setAutoQuit(false);
        }
    }
    ~AutoQuitHeld()
    {
        if (m_application)
            m_application->setAutoQuit(m_wasOn);
    }
    AutoQuitHeld(const AutoQuitHeld&) = delete;
    AutoQuitHeld& operator=(const AutoQuitHeld&) = delete;

private:
    QPointer<platform::Application> m_application;
    bool m_wasOn = false;
};

} // namespace

bool OVUninstaller::uninstall()
{
    if (!askOkCancel(kTitle(), ConfirmUninstallMessage()))
        return false;

    const AutoQuitHeld autoQuitHeld;
    QStringList failed;
    bool windowsClosed = true;
    runStep(kStepWindows(), failed, [&] {
        if (m_services.closeAllWindows)
            windowsClosed = m_services.closeAllWindows();
    });
    // A window kept open by its own question (a running slice, say) was kept by the user's
    // Cancel, which stops the uninstall before anything moves: that window would go on
    // writing into the files once they lie in the Trash.
    if (!windowsClosed) {
        tell(OVLog::fillintheBlanks(kNothingRemoved(), {AppIdentity::ofProcess().name()}));
        return false;
    }
    runStep(kStepOwnWork(), failed, [&] { DoUninstall(); });
    bool removedBySubclass = false;
    runStep(kStepOwnWork(), failed, [&] { removedBySubclass = RemovePrefFiles(); });
    if (!removedBySubclass)
        runStep(kStepSettings(), failed, [&] { removePreferencesFolder(); });
    runStep(kStepLogFile(), failed, [&] { removeLogFiles(); });
    runStep(kStepPublisherFolders(), failed, [&] { removePublisherFolders(); });

    if (failed.isEmpty())
        tell(UninstallCompleteMessage());
    else
        tell(OVLog::fillintheBlanks(kIncomplete(),
                                    {AppIdentity::ofProcess().name(), failed.join(QStringLiteral(", "))}));

    if (m_services.uninstallHelp)
        m_services.uninstallHelp();
    // No window may keep the program running now, one reopened during the message neither:
    // it would write into the files in the Trash.
    if (platform::Application* application = platform::Application::instance())
        application->forceQuit();
    throw QuittingNow();
}

QString OVUninstaller::readMeData()
{
    // Where each subfolder's contents belong: the publisher folders of this program's
    // folders, wherever the environment puts them.
    const QStringList publisherFolders = {OVFolders::prefFolder().parent()->path(),
                                          OVFolders::appSupportFolder().parent()->path(),
                                          OVFolders::dataFolder().parent()->path()};
    QString text =
        ReadMeHeaderText() + QStringLiteral("\n\n") + OVLog::fillintheBlanks(kReadMeText(), publisherFolders);
    // One kind of line end throughout, whatever a translation brings.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void OVUninstaller::removePreferencesFolder()
{
    const QString holderName =
        QStringLiteral("Old ") + AppIdentity::ofProcess().name() + QStringLiteral(" Settings");
    // Written before the folders move away: asking for them afterwards would make them anew.
    const QString readMeText = readMeData();
    // Made fresh and private (owner only) where only this user writes, under a name nobody
    // else can have picked; then given its own name.
    QByteArray pattern =
        QFile::encodeName(platform::SpecialFolder::preferences().path()) + "/.uninstall-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw platform::IOException(QStringLiteral("Cannot make a folder in %1: %2")
                                        .arg(platform::SpecialFolder::preferences().path(),
                                             QString::fromLocal8Bit(std::strerror(errno))));
    const FolderItem fresh(QFile::decodeName(pattern));
    const std::optional<FolderItem> holder =
        Ext::MoveFileSafelyTo(fresh, platform::SpecialFolder::preferences(), holderName);
    if (!holder)
        throw platform::IOException(
            QStringLiteral("Cannot move %1 into the preferences folder.").arg(fresh.path()));

    const struct {
        std::function<FolderItem()> folder;
        const char* subfolder;
    } moves[] = {
        {[] { return OVFolders::prefFolder(); }, "In OV Folder in Prefs"},
        {[] { return OVFolders::appSupportFolder(); }, "In OV Folder in App Support"},
        {[] { return OVFolders::dataFolder(); }, "In OV Folder in Library"},
    };
    bool anyMoved = false;
    QStringList notMoved;
    for (const auto& move : moves) {
        const FolderItem subfolder = holder->child(QString::fromLatin1(move.subfolder));
        const bool moved = runStep(QString::fromLatin1(move.subfolder), notMoved, [&] {
            const FolderItem folder = move.folder();
            createFolder(subfolder);
            if (!Ext::MoveFileSafelyTo(folder, subfolder))
                throw platform::IOException(QStringLiteral("Cannot move %1.").arg(folder.path()));
        });
        if (moved)
            anyMoved = true;
        else if (subfolder.exists())
            subfolder.removeTree();
    }

    if (anyMoved) {
        auto readMe = platform::TextOutputStream::create(holder->child(QStringLiteral("Read Me.txt")));
        readMe->write(readMeText);
        readMe->close();
        if (readMe->lastErrorCode() != 0)
            throw platform::IOException(
                QStringLiteral("Cannot write the Read Me in %1.").arg(holder->path()));
        const std::optional<FolderItem> trashed = Ext::TrashThisFile(*holder);
        if (!trashed)
            throw platform::IOException(QStringLiteral("Cannot move %1 to the Trash.").arg(holder->path()));
        m_trashedFolderName = trashed->name();
    } else {
        Ext::deleteRecursively(*holder);
    }
    // The folders that stayed behind make this step a failure the user has to hear of.
    if (!notMoved.isEmpty())
        throw OVException(QStringLiteral("Not moved: ") + notMoved.join(QStringLiteral(", ")));
}

void OVUninstaller::removeLogFiles()
{
    OVLog::RemoveHandler(QStringLiteral("SystemConsolePrinter"));
    const FolderItem logFile = OVFolders::logFile();
    if (logFile.exists() && !logFile.remove())
        throw platform::IOException(QStringLiteral("Cannot delete %1.").arg(logFile.path()));
}

void OVUninstaller::removePublisherFolders()
{
    const QString publisher = AppIdentity::ofProcess().publisherName();
    const FolderItem roots[] = {platform::SpecialFolder::applicationSupport(),
                                platform::SpecialFolder::library(), platform::SpecialFolder::logs(),
                                platform::SpecialFolder::preferences()};
    for (const FolderItem& root : roots) {
        const FolderItem folder = root.child(publisher);
        if (folder.isFolder() && Ext::isEmpty(folder))
            Ext::deleteRecursively(folder);
    }
}

bool OVUninstaller::askOkCancel(const QString& title, const QString& message) const
{
    if (m_services.askOkCancel)
        return m_services.askOkCancel(title, message);
    platform::MessageRequest request;
    request.title = title;
    request.message = message;
    request.buttons = {CommonStrings::okbutton(), CommonStrings::cancelbutton()};
    request.defaultButton = 0;
    request.cancelButton = 1;
    return platform::Dialogs::showMessage(request).button == CommonStrings::okbutton();
}

void OVUninstaller::tell(const QString& message) const
{
    if (m_services.tell) {
        m_services.tell(message);
        return;
    }
    platform::Dialogs::showNotice(message, platform::MessageRequest::Icon::None, CommonStrings::okbutton());
}

QString OVUninstaller::kTitle()
{
    return platform::localized("OVUninstaller.kTitle", "Uninstall?");
}

QString OVUninstaller::kReadMeText()
{
    return platform::localized("OVUninstaller.kReadMeText", "Here's where to move the folder contents.\n"
                                                            "\n"
                                                            "Contents of \"In OV Folder in Prefs\"\n"
                                                            "-> \\1/\n"
                                                            "\n"
                                                            "Contents of \"In OV Folder in App Support\"\n"
                                                            "-> \\2/\n"
                                                            "\n"
                                                            "Contents of \"In OV Folder in Library\"\n"
                                                            "-> \\3/\n");
}

QString OVUninstaller::kNothingRemoved()
{
    return platform::localized("OVUninstaller.kNothingRemoved",
                               "\\1 was not uninstalled, because a window stayed open. Nothing was removed.");
}

QString OVUninstaller::kIncomplete()
{
    return platform::localized("OVUninstaller.kIncomplete",
                               "\\1 could not be uninstalled completely. These steps failed: \\2. "
                               "\\1 will now quit.");
}
