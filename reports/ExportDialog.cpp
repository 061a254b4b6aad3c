/*
 * The constructor gathers the prompt, the folder last browsed and the suggested name. GetFile
 * shows a Qt save dialog built from them and, when a file is chosen, remembers its folder.
 * fileNameFor turns a report name into a suggestion that fits in one file-name component.
 */
#include "reports/ExportDialog.h"

#include "core/CommonStrings.h"
#include "core/OVFolders.h"
#include "core/OVLog.h"
#include "platform/Dialogs.h"
#include "platform/LocalizedText.h"

#include <QFileDialog>

namespace {

// Its size() counts UTF-16 units, which for the ASCII ".txt" equals its 4 bytes.
const QString kExtension = QStringLiteral(".txt");
// The longest file name Linux file systems take, in bytes.
constexpr qsizetype kMaxNameBytes = 255;

} // namespace

ExportDialog::ExportDialog()
    : myPrompt(kPromptText()), myFolder(OVFolders::BrowseFolder()),
      mySuggestedName(CommonStrings::kUntitled() + kExtension)
{
}

QString ExportDialog::fileNameFor(const QString& reportName)
{
    QString name = reportName;
    for (QChar& c : name) {
        if (c == QLatin1Char('/') || c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = QLatin1Char('-');
    }
    // With room at 251 bytes, a name of 300 ASCII characters loses 49 of them; one whose
    // characters take 3 bytes each in UTF-8 keeps 83.
    const qsizetype room = kMaxNameBytes - kExtension.size();
    // The name is re-encoded on each pass and one UTF-16 unit is chopped at a time; if a low
    // surrogate was removed, the high one before it goes too.
    while (name.toUtf8().size() > room) {
        name.chop(1);
        // Never leave half of a surrogate pair behind.
        if (!name.isEmpty() && name.back().isHighSurrogate())
            name.chop(1);
    }
    return name + kExtension;
}

std::optional<platform::FolderItem> ExportDialog::GetFile(QWidget* parent)
{
    // Any text that placeFileDialogSettings answers is logged as a warning, and the dialog opens
    // either way.
    if (const QString keptAside = platform::Dialogs::placeFileDialogSettings(); !keptAside.isEmpty())
        OVLog::AddLogEntry(keptAside, OVLogLevel::Warning);
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Without a parent there is no window to be modal over, so the whole application is blocked.
    dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    dialog.setWindowTitle(myPrompt);
    dialog.setLabelText(QFileDialog::LookIn, myPrompt);
    if (myFolder)
        dialog.setDirectory(myFolder->path());
    dialog.selectFile(mySuggestedName);
    platform::Dialogs::runModal(dialog);
    // A cancel or an empty selection answers nil and remembers no folder.
    if (dialog.result() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const platform::FolderItem file(dialog.selectedFiles().constFirst());
    // A file without a parent folder leaves the remembered folder as it was.
    if (const auto folder = file.parent())
        OVFolders::setBrowseFolder(*folder);
    return file;
}

QString ExportDialog::kPromptText()
{
    return platform::localized("ExportDialog.kPromptText", "Export time data to:");
}
