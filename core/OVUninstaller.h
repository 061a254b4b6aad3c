#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Removes the program's per-user traces on the user's request, then quits: the
// preferences, application-support and data folders go to the Trash in one folder with a
// Read Me that tells how to put them back, the log file and the publisher folders left
// empty are deleted. Nothing else is deleted outright.
//
// All or nothing: when a step fails, everything the uninstall moved goes back where it was
// (out of the Trash too), so the next launch finds the user's data and settings, and the user
// is told which step failed, on what and why, instead of hearing that all went well. No step
// waits or searches without end, so a termination signal quits the program as it always does.
class OVUninstaller {
public:
    // What the uninstaller needs of the windows and the help system above it; the
    // application fills these in at launch. Unset ones do nothing, except the two message
    // boxes, which are the standard ones.
    struct Services {
        // A question with OK and Cancel; true for OK.
        std::function<bool(const QString& title, const QString& message)> askOkCancel;
        // A message with an OK button.
        std::function<void(const QString& message)> tell;
        // Closes every window at once, without asking to save; false when one stayed open
        // (its own question was answered Cancel).
        std::function<bool()> closeAllWindows;
        // Takes the program out of the help registry; it logs its own failures.
        std::function<void()> uninstallHelp;
    };

    OVUninstaller() = default;
    virtual ~OVUninstaller() = default;

    void setServices(Services services) { m_services = std::move(services); }

    // False when the user declines, or a window stays open: nothing is removed then. Once the
    // windows have closed it always ends in a quit that no window may refuse, raising
    // QuittingNow: nothing goes on writing into the files it moved.
    virtual bool uninstall();
    // The header of the subclass, two line ends, then the instructions naming the folders
    // where this program keeps its files; LF line ends throughout.
    virtual QString readMeData();

    // An uninstall killed before its end leaves the user's folders in its holder in the
    // preferences folder, where no launch looks. This puts them back, so that the launch
    // finds the user's settings and data as the uninstall found them: one that did not end
    // removed nothing, as one that failed. What cannot go back (its place holds something
    // else) goes to the Trash with the holder, where the user sees it. An uninstall that still
    // runs in another process is left alone, and so is one whose mark this copy may not open
    // (another user's), which may still run: the user is told. Answers what the user is told,
    // a sentence for each holder found; empty when there was none.
    static QString putBackUnfinished();

    static QString kTitle();
    static QString kReadMeText();
    static QString kIncomplete();
    static QString kNothingRemoved();
    static QString kUnfinishedPutBack();
    static QString kUnfinishedTrashed();
    static QString kUnfinishedNotPutBack();
    static QString kUnfinishedUnknown();

protected:
    // The name the settings' folder has in the Trash, which numbers a name it already holds;
    // empty until the folder is there.
    const QString& trashedFolderName() const { return m_trashedFolderName; }

    // Hooks for the application's subclass; unanswered they give "" or false.
    virtual QString ConfirmUninstallMessage() { return {}; }
    virtual void DoUninstall() {}
    virtual QString ReadMeHeaderText() { return {}; }
    // True when the subclass removed the settings itself.
    virtual bool RemovePrefFiles() { return false; }
    virtual QString UninstallCompleteMessage() { return {}; }

private:
    // What this uninstall moved, so that a failed step can put it back.
    class Moves;

    // Puts back what the killed uninstall left in this holder; answers what the user is told,
    // empty when the holder is not one a killed uninstall left. Raises IOException when the
    // holder cannot be looked at.
    static QString putBackLeftIn(const QString& holderPath);
    void removeLogFiles();
    void removePreferencesFolder(Moves& moves);
    void removePublisherFolders();
    bool askOkCancel(const QString& title, const QString& message) const;
    void tell(const QString& message) const;

    Services m_services;
    QString m_trashedFolderName;
};
