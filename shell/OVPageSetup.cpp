#include "shell/OVPageSetup.h"

#include "core/OVFileTypes.h"
#include "core/OVFolders.h"
#include "core/OVLog.h"
#include "platform/RuntimeException.h"
#include "platform/SafeFile.h"
#include "platform/SafeFileAside.h"

namespace {

// A page setup is four short lines; a file far longer is no setup of ours.
constexpr qint64 kMaxBytes = 64 * 1024;

} // namespace

OVPageSetup::OVPageSetup()
{
    const platform::FolderItem saved = file();
    if (!saved.exists())
        return;
    const platform::SafeFile::ReadBytes read = platform::SafeFile::read(saved.path(), kMaxBytes);
    const QString cause = read.whole ? read.cause : platform::SafeFile::tooLarge(kMaxBytes);
    if (!cause.isEmpty()) {
        // Kept out of the way, neither written over nor met again: the printing system's
        // defaults stand until the user confirms a setup, which writes a new file.
        OVLog::AddLogEntry(platform::SafeFileAside::moveAside(saved.path(), cause), OVLogLevel::Warning);
        return;
    }
    // An empty file, or one that holds no page, leaves the printing system's defaults.
    if (!read.bytes.isEmpty())
        m_setup.setFromText(QString::fromUtf8(read.bytes));
}

platform::FolderItem OVPageSetup::file()
{
    const auto& settingsType = platform::deref(OVFileTypes::OrvelleSettings().get(), "settings file type");
    return OVFolders::prefFolder().child(QStringLiteral("Printing") + settingsType.Extensions);
}

void OVPageSetup::showDialog(QWidget* parent)
{
    if (m_setup.showDialog(parent))
        save();
}

void OVPageSetup::save() const
{
    // Written whole through a temporary file like every other settings file, so that a
    // failed write never leaves a torn page setup behind.
    platform::SafeFile::write(file().path(), m_setup.toText().toUtf8());
}
