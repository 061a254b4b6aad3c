#pragma once

#include "platform/FolderItem.h"

#include <QString>
#include <optional>

class QWidget;

// The save dialog of a report export: the program's own file dialog (never the desktop's, so
// it behaves alike everywhere and tests can drive it), window-modal over the parent, starting
// in the folder last chosen in a file dialog, with the prompt as its label.
class ExportDialog final {
public:
    // The prompt, the remembered folder (or Documents) and "Untitled.txt" as the suggestion.
    ExportDialog();

    const QString& promptText() const { return myPrompt; }
    const std::optional<platform::FolderItem>& initialFolder() const { return myFolder; }
    const QString& suggestedFileName() const { return mySuggestedName; }
    void setSuggestedFileName(const QString& name) { mySuggestedName = name; }

    // Shows the dialog and answers the chosen file, or nil when the user cancels. A chosen
    // file's folder is remembered at once, before anything is written.
    std::optional<platform::FolderItem> GetFile(QWidget* parent);

    // The file name to suggest for a report of that name: the name and ".txt". A name cannot
    // hold "/" (it would name a folder) or NUL, and a tab or a line break in it would make a
    // file that the shell and most tools trip over, so those and every other control
    // character become "-"; a name too long for the file system is cut so that the suggestion
    // can exist.
    static QString fileNameFor(const QString& reportName);

    static QString kPromptText();

private:
    QString myPrompt;
    std::optional<platform::FolderItem> myFolder;
    QString mySuggestedName;
};
