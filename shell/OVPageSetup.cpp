#include "shell/OVPageSetup.h"

#include "core/OVFileTypes.h"
#include "core/OVFolders.h"
#include "platform/RuntimeException.h"
#include "platform/SafeFile.h"

#include <QFile>

OVPageSetup::OVPageSetup()
{
    const platform::FolderItem saved = file();
    if (!saved.exists())
        return;
    QFile in(saved.path());
    if (!in.open(QIODevice::ReadOnly))
        throw platform::IOException(
            QStringLiteral("can't read the page setup %1: %2").arg(saved.path(), in.errorString()));
    const QByteArray text = in.readAll();
    // An empty file, or one that holds no page, leaves the printing system's defaults.
    if (!text.isEmpty())
        m_setup.setFromText(QString::fromUtf8(text));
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
