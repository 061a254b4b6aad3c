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
#include "platform/LockFile.h"
#include "platform/SafeFile.h"
#include "platform/SpecialFolder.h"
#include "platform/Trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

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

// The steps that failed, in order, each named once with the causes of its failures.
class FailedSteps final {
public:
    // An empty cause adds only the step.
    void add(const QString& step, const QString& cause)
    {
        auto known = std::find_if(m_steps.begin(), m_steps.end(),
                                  [&](const auto& entry) { return entry.first == step; });
        if (known == m_steps.end())
            known = m_steps.insert(m_steps.end(), {step, {}});
        if (!cause.isEmpty())
            known->second.append(cause);
    }
    bool isEmpty() const { return m_steps.isEmpty(); }
    // "step (cause; cause), step (cause)".
    QString text() const
    {
        QStringList parts;
        for (const auto& [name, causes] : m_steps) {
            parts << (causes.isEmpty() ? name
                                       : OVLog::fillintheBlanks(
                                             platform::localized("OVUninstaller.kFailedStep", "\\1 (\\2)"),
                                             {name, causes.join(QStringLiteral("; "))}));
        }
        return parts.join(QStringLiteral(", "));
    }

private:
    QList<std::pair<QString, QStringList>> m_steps;
};

// Runs one step of the flow on its own, so that a failing step never stops the next ones;
// the failure and its cause are remembered for the user.
template <typename Step> void runStep(const QString& name, FailedSteps& failed, Step&& step)
{
    try {
        step();
    } catch (...) {
        failed.add(name, OVException::messageOf(std::current_exception()));
    }
}

void createFolder(const FolderItem& folder)
{
    if (!folder.createAsFolder())
        throw platform::IOException(OVLog::fillintheBlanks(
            platform::localized("OVUninstaller.kCannotMakeFolder", "could not make the folder \\1: \\2"),
            {folder.path(), qt_error_string(folder.lastErrorCode())}));
}

// A folder that the uninstaller moved into its holder: where it was and where it is now.
struct MovedFolder {
    FolderItem from;
    FolderItem now;
};

// A moved folder that could not go back, and why.
struct StayedFolder {
    MovedFolder folder;
    int error = 0;
};

QString holderName()
{
    return QStringLiteral("Old ") + AppIdentity::ofProcess().name() + QStringLiteral(" Settings");
}

// The private name the holder is made under, before it is given its own.
const QByteArray kFreshHolderPrefix = QByteArrayLiteral(".uninstall-");

// The program's folders that go into the holder, each with the subfolder of the holder that
// receives it. Asking for them makes a missing one.
QList<std::pair<QString, FolderItem>> holderPlaces()
{
    return {{QStringLiteral("In OV Folder in Prefs"), OVFolders::prefFolder()},
            {QStringLiteral("In OV Folder in App Support"), OVFolders::appSupportFolder()},
            {QStringLiteral("In OV Folder in Library"), OVFolders::dataFolder()}};
}

// The mark of an uninstall that has not ended, in its holder from before the first folder moves
// in until the holder lies in the Trash. The uninstall holds it locked while it runs, so a
// launch tells a holder that a killed uninstall left from one that is still being filled.
FolderItem unfinishedMark(const FolderItem& holder)
{
    return holder.child(QStringLiteral(".uninstall not finished"));
}

void removeUnfinishedMark(const FolderItem& holder)
{
    const FolderItem mark = unfinishedMark(holder);
    if (!mark.remove())
        throw platform::IOException(OVLog::fillintheBlanks(
            platform::localized("OVUninstaller.kCannotDelete", "could not delete \\1: \\2"),
            {mark.path(), qt_error_string(mark.lastErrorCode())}));
}

} // namespace

// Everything one uninstall moved, in order: the folders into the holder, then the holder into
// the Trash. A step that fails puts all of it back, last moved first, so that no launch after
// it finds the settings or the data file gone from where it looks.
class OVUninstaller::Moves final {
public:
    // The holder, and the mark that tells the next launch that this uninstall has not ended
    // while it lies outside the Trash.
    void holderMade(const FolderItem& holder, std::unique_ptr<platform::LockFile> mark = nullptr)
    {
        m_holder = holder;
        m_mark = std::move(mark);
    }
    void holderTrashed(const FolderItem& trashed) { m_trashed = trashed; }
    // A folder found in the holder, as a killed uninstall left it.
    void found(const MovedFolder& folder) { m_folders.append(folder); }

    // Moves the folder into the subfolder of the holder. A move that fails raises, naming the
    // folder and the cause; across file systems, an original that could not be deleted whole
    // after its copy leaves the whole copy in the holder, and that copy is among what was moved.
    void moveInto(const FolderItem& folder, const FolderItem& subfolder)
    {
        createFolder(subfolder);
        FolderItem moving = folder;
        if (moving.moveTo(subfolder)) {
            m_folders.append({folder, moving});
            return;
        }
        const FolderItem copy = subfolder.child(folder.name());
        if (copy.exists())
            m_folders.append({folder, copy});
        else
            subfolder.remove();
        throw platform::IOException(OVLog::fillintheBlanks(
            platform::localized("OVUninstaller.kCannotMove", "could not move \\1 into \\2: \\3"),
            {folder.path(), subfolder.path(), qt_error_string(moving.lastErrorCode())}));
    }

    // Runs a step of the flow; when it fails, everything moved so far goes back, and the
    // failure says so after its own cause.
    template <typename Step> void undoneOnFailure(Step&& step)
    {
        try {
            step();
        } catch (...) {
            if (!m_holder)
                throw;
            const QString cause = OVException::messageOf(std::current_exception());
            throw platform::IOException(cause + QStringLiteral("; ") + putBack());
        }
    }

    // Moves the folders back, last moved first, and removes the holder once they all are;
    // answers those that stayed where they are. Nothing is tried twice.
    QList<StayedFolder> putFoldersBack()
    {
        const std::optional<FolderItem> holder = std::exchange(m_holder, std::nullopt);
        const QList<MovedFolder> folders = std::exchange(m_folders, {});
        QList<StayedFolder> stayed;
        for (auto it = folders.crbegin(); it != folders.crend(); ++it) {
            // An empty folder made in its place meanwhile gives way; anything else is never
            // replaced. A publisher folder deleted meanwhile is made again.
            if (it->from.isFolder() && it->from.items().isEmpty())
                it->from.remove();
            QDir().mkpath(it->from.parent()->path());
            FolderItem moving = it->now;
            const bool back = !it->from.exists() && moving.moveTo(it->from);
            if (!back)
                stayed.append({*it, it->from.exists() ? EEXIST : moving.lastErrorCode()});
        }
        if (stayed.isEmpty() && holder)
            holder->removeTree();
        return stayed;
    }

private:
    // Answers what the user has to know: that all is back, or what stayed where and why. What
    // could not go back stays where it is named; nothing is tried twice.
    QString putBack()
    {
        if (const std::optional<FolderItem> trashed = std::exchange(m_trashed, std::nullopt)) {
            try {
                platform::Trash::putBack(*trashed, *m_holder);
            } catch (const platform::IOException& error) {
                m_holder.reset();
                m_folders.clear();
                return error.message();
            }
        }
        const QList<StayedFolder> stayed = putFoldersBack();
        if (stayed.isEmpty())
            return platform::localized("OVUninstaller.kPutBack", "what it had moved is back where it was");
        QStringList told;
        for (const StayedFolder& folder : stayed) {
            told << OVLog::fillintheBlanks(
                platform::localized("OVUninstaller.kNotPutBack",
                                    "\\1 could not be put back (\\2) and is in \\3"),
                {folder.folder.from.path(), qt_error_string(folder.error), folder.folder.now.path()});
        }
        return told.join(QStringLiteral("; "));
    }

    std::optional<FolderItem> m_holder;
    QList<MovedFolder> m_folders;
    std::optional<FolderItem> m_trashed;
    std::unique_ptr<platform::LockFile> m_mark;
};

namespace {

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
    FailedSteps failed;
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
    // Any step that fails from here puts back all the steps before it had moved.
    Moves moves;
    if (!removedBySubclass)
        runStep(kStepSettings(), failed,
                [&] { moves.undoneOnFailure([&] { removePreferencesFolder(moves); }); });
    runStep(kStepLogFile(), failed, [&] { moves.undoneOnFailure([&] { removeLogFiles(); }); });
    runStep(kStepPublisherFolders(), failed,
            [&] { moves.undoneOnFailure([&] { removePublisherFolders(); }); });

    if (failed.isEmpty())
        tell(UninstallCompleteMessage());
    else
        tell(OVLog::fillintheBlanks(kIncomplete(), {AppIdentity::ofProcess().name(), failed.text()}));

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

// The three folders go to the Trash with the Read Me, all of them or none: a folder that cannot
// move, a Read Me or a Trash that fails raises, and the caller puts back what moved, so that
// the user's data never stays in a folder the next launch does not look in.
void OVUninstaller::removePreferencesFolder(Moves& moves)
{
    // Written before the folders move away: asking for them afterwards would make them anew.
    const QString readMeText = readMeData();
    // Made fresh and private (owner only) where only this user writes, under a name nobody
    // else can have picked, with the mark of an unfinished uninstall already in it; then given
    // its own name.
    const QString preferences = platform::SpecialFolder::preferences().path();
    QByteArray pattern = QFile::encodeName(preferences) + '/' + kFreshHolderPrefix + "XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw platform::IOException(
            QStringLiteral("Cannot make a folder in %1: %2").arg(preferences, qt_error_string(errno)));
    const FolderItem fresh(QFile::decodeName(pattern));
    auto mark = std::make_unique<platform::LockFile>(unfinishedMark(fresh).path());
    std::optional<FolderItem> holder;
    try {
        // In a folder just made, private to this user, nothing else can stand in its place.
        if (const auto found = mark->claim(); found != platform::LockFile::Found::Created)
            throw platform::IOException(QStringLiteral("Cannot make %1: %2")
                                            .arg(mark->path(), found == platform::LockFile::Found::Unusable
                                                                   ? mark->unusableCause()
                                                                   : QStringLiteral("another one is there")));
        holder = Ext::MoveFileSafelyTo(fresh, platform::SpecialFolder::preferences(), holderName());
        if (!holder)
            throw platform::IOException(
                QStringLiteral("Cannot move %1 into the preferences folder.").arg(fresh.path()));
    } catch (const platform::IOException&) {
        fresh.removeTree();
        throw;
    }
    moves.holderMade(*holder, std::move(mark));

    for (const auto& [subfolder, folder] : holderPlaces())
        moves.moveInto(folder, holder->child(subfolder));

    const FolderItem readMe = holder->child(QStringLiteral("Read Me.txt"));
    try {
        platform::SafeFile::write(readMe.path(), readMeText.toUtf8());
    } catch (const platform::IOException& error) {
        throw platform::IOException(OVLog::fillintheBlanks(
            platform::localized("OVUninstaller.kCannotWriteReadMe", "could not write \\1: \\2"),
            {readMe.path(), error.message()}));
    }
    const FolderItem trashed = Ext::TrashThisFile(*holder);
    moves.holderTrashed(trashed);
    m_trashedFolderName = trashed.name();
    // In the Trash the uninstall has ended for any launch.
    removeUnfinishedMark(trashed);
}

QString OVUninstaller::putBackUnfinished()
{
    const QString name = holderName();
    const QString fresh = QString::fromLatin1(kFreshHolderPrefix);
    QStringList told;
    const QFileInfoList candidates =
        QDir(platform::SpecialFolder::preferences().path())
            .entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& candidate : candidates) {
        const FolderItem holder(candidate.filePath());
        if (!(candidate.fileName().startsWith(name) || candidate.fileName().startsWith(fresh)) ||
            !unfinishedMark(holder).exists())
            continue;
        try {
            const QString outcome = putBackLeftIn(holder.path());
            if (!outcome.isEmpty())
                told << outcome;
        } catch (const platform::IOException& error) {
            told << OVLog::fillintheBlanks(kUnfinishedNotPutBack(),
                                           {AppIdentity::ofProcess().name(), holder.path(), error.message()});
        }
    }
    return told.join(QLatin1Char('\n'));
}

QString OVUninstaller::putBackLeftIn(const QString& holderPath)
{
    const FolderItem holder(holderPath);
    platform::LockFile mark(unfinishedMark(holder).path());
    switch (mark.claim()) {
    case platform::LockFile::Found::Held:
        // Another copy is uninstalling right now.
        return {};
    case platform::LockFile::Found::Created:
        // That uninstall ended just now, taking its mark along; this one is not wanted.
        mark.releaseAndRemoveIfLast();
        return {};
    case platform::LockFile::Found::Unusable:
        // Another user's, or of mode 000: whether an uninstall still holds it cannot be told,
        // and putting its folders back under a running uninstall would tear both apart.
        return OVLog::fillintheBlanks(kUnfinishedUnknown(), {AppIdentity::ofProcess().name(), mark.path(),
                                                             mark.unusableCause(), holder.path()});
    case platform::LockFile::Found::Abandoned:
        break;
    }
    Moves moves;
    moves.holderMade(holder);
    for (const auto& [subfolder, folder] : holderPlaces()) {
        const FolderItem moved = holder.child(subfolder).child(folder.name());
        if (moved.exists())
            moves.found({folder, moved});
    }
    const QString program = AppIdentity::ofProcess().name();
    const QList<StayedFolder> stayed = moves.putFoldersBack();
    if (stayed.isEmpty())
        return OVLog::fillintheBlanks(kUnfinishedPutBack(), {program});
    QStringList notBack;
    for (const StayedFolder& folder : stayed)
        notBack << QStringLiteral("%1 (%2)").arg(folder.folder.from.path(), qt_error_string(folder.error));
    const QString notBackText = notBack.join(QStringLiteral("; "));
    // Not left where no launch looks: the Trash shows it.
    const FolderItem trashed = [&] {
        try {
            return Ext::TrashThisFile(holder);
        } catch (const platform::IOException& error) {
            throw platform::IOException(notBackText + QStringLiteral("; ") + error.message());
        }
    }();
    QString told = OVLog::fillintheBlanks(kUnfinishedTrashed(), {program, notBackText, trashed.path()});
    try {
        removeUnfinishedMark(trashed);
    } catch (const platform::IOException& error) {
        told += QLatin1Char(' ') + error.message();
    }
    return told;
}

void OVUninstaller::removeLogFiles()
{
    OVLog::RemoveHandler(QStringLiteral("SystemConsolePrinter"));
    const FolderItem logFile = OVFolders::logFile();
    if (logFile.exists() && !logFile.remove())
        throw platform::IOException(OVLog::fillintheBlanks(
            platform::localized("OVUninstaller.kCannotDelete", "could not delete \\1: \\2"),
            {logFile.path(), qt_error_string(logFile.lastErrorCode())}));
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

QString OVUninstaller::kUnfinishedPutBack()
{
    return platform::localized("OVUninstaller.kUnfinishedPutBack",
                               "\\1 was not uninstalled: its uninstall was interrupted before it ended, and "
                               "what it had moved is back where it was.");
}

QString OVUninstaller::kUnfinishedTrashed()
{
    return platform::localized(
        "OVUninstaller.kUnfinishedTrashed",
        "\\1 was not uninstalled: its uninstall was interrupted before it ended. What "
        "it had moved is back where it was, except \\2, which could not be put back and "
        "is in the Trash, in \\3.");
}

QString OVUninstaller::kUnfinishedNotPutBack()
{
    return platform::localized("OVUninstaller.kUnfinishedNotPutBack",
                               "\\1 was not uninstalled: its uninstall was interrupted before it ended, and "
                               "what it had moved is still in \\2: \\3.");
}

QString OVUninstaller::kUnfinishedUnknown()
{
    return platform::localized("OVUninstaller.kUnfinishedUnknown",
                               "\\1 may not have been uninstalled: the mark \\2 of an uninstall cannot be "
                               "opened (\\3), so whether that uninstall still runs cannot be told, and what "
                               "it moved stays in \\4.");
}

QString OVUninstaller::kIncomplete()
{
    return platform::localized("OVUninstaller.kIncomplete",
                               "\\1 could not be uninstalled completely. These steps failed: \\2. "
                               "\\1 will now quit.");
}
