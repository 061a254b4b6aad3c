/*
 * Opens a tips folder, making the folder when it is missing, then opens its database and builds a
 * table and a model over it. The model is given the table as its io, and the table is added to the
 * database. Window_ finds the window already showing this folder, or makes an editor for it.
 * Destroy closes the database first, then detaches model and table.
 */
#include "appwindows/OVTipsFile.h"

#include "appwindows/OVTipsEditorWindow.h"
#include "appwindows/OVTipsModel.h"
#include "appwindows/OVTipsTable.h"
#include "appwindows/OVTipsWindowClass.h"
#include "platform/RuntimeException.h"
#include "platform/WindowList.h"
#include "records/OVSQLiteDatabase.h"

#include <cstring>

namespace {

// On failure the message carries the folder's path and the system's text for its last error code.
void makeFolder(const platform::FolderItem& folder)
{
    if (!folder.createAsFolder()) {
        throw platform::IOException(
            QStringLiteral("Could not create the folder %1: %2")
                .arg(folder.path(), QString::fromLocal8Bit(std::strerror(folder.lastErrorCode()))));
    }
}

} // namespace

std::shared_ptr<OVTipsFile> OVTipsFile::open(const QString& folder)
{
    return std::make_shared<OVTipsFile>(platform::FolderItem(folder));
}

OVTipsFile::OVTipsFile(const platform::FolderItem& folder) : myFile(folder)
{
    // Only the folder is made here; this constructor makes nothing else on disk.
    if (!exists())
        create();
    myDB = OVSQLiteDatabase::open(myDBFile().path());
    myTable = std::make_shared<OVTipsTable>();
    myModel = std::make_shared<OVTipsModel>();
    myModel->setIo(myTable);
    myDB->addTable(*myTable);
}

OVTipsFile::~OVTipsFile() = default;

QString OVTipsFile::Path() const
{
    return myFile.path();
}

bool OVTipsFile::exists() const
{
    return myFile.exists();
}

void OVTipsFile::create()
{
    makeFolder(myFile);
}

platform::FolderItem OVTipsFile::picFolder() const
{
    // Although the method is const, it can create the folder on disk, on any call that finds it
    // missing.
    const platform::FolderItem pictures = myFile.child(QStringLiteral("Pictures"));
    if (!pictures.exists())
        makeFolder(pictures);
    return pictures;
}

OVTipsWindowClass* OVTipsFile::Window_(bool create)
{
    const QList<platform::Window*> windows = platform::WindowList::frontToBack();
    // The frontmost match wins, and windows not yet bound to a file are skipped.
    for (platform::Window* window : windows) {
        auto* tipsWindow = qobject_cast<OVTipsWindowClass*>(window);
        if (tipsWindow && tipsWindow->File() &&
            tipsWindow->File()->Path().compare(Path(), Qt::CaseInsensitive) == 0)
            return tipsWindow;
    }
    if (!create)
        return nullptr;
    // Like every window, the editor deletes itself once it has closed.
    auto* editor = new OVTipsEditorWindow;
    editor->show();
    // The editor is shown before it is bound. shared_from_this needs this file to be owned by a
    // shared_ptr already, as open arranges.
    editor->setFile(shared_from_this());
    return editor;
}

// Nothing waits for a commit here: each change to the tips was stored by its own unit of work
// when it was made. A second call finds nothing left to close.
void OVTipsFile::Destroy()
{
    if (!myDB)
        return;
    const auto database = std::move(myDB);
    // The database closes before the model and table let go of it.
    database->dbClose();
    myModel->destroy();
    myTable->destroy();
}
