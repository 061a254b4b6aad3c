#pragma once

#include "platform/FolderItem.h"

#include <QString>
#include <memory>

class OVSQLiteDatabase;
class OVTipsModel;
class OVTipsTable;
class OVTipsWindowClass;

// One open tips folder: the SQLite file "Tips.tipdb" with its table "Tips", and the folder
// "Pictures" beside it. The folder, the file and the table are made when missing. The file
// stays open until Destroy, which the tips editor calls when it closes.
class OVTipsFile final : public std::enable_shared_from_this<OVTipsFile> {
public:
    // Raises what the file system or the record layer raises when the folder, the file or
    // the table cannot be made.
    static std::shared_ptr<OVTipsFile> open(const QString& folder);
    explicit OVTipsFile(const platform::FolderItem& folder);
    ~OVTipsFile();
    OVTipsFile(const OVTipsFile&) = delete;
    OVTipsFile& operator=(const OVTipsFile&) = delete;

    // The open tips window or tips editor of this folder, front to back; with create and
    // none open, a new tips editor bound to it; otherwise null.
    OVTipsWindowClass* Window_(bool create);
    // Closes the database and detaches model and table.
    void Destroy();
    bool exists() const;
    // Makes the tips folder; raises IOException when it cannot be made.
    void create();

    // The folder's path, which identifies a tips file (compared without regard to case).
    QString Path() const;
    const platform::FolderItem& File() const { return myFile; }
    std::shared_ptr<OVTipsTable> Table() const { return myTable; }
    std::shared_ptr<OVTipsModel> Model() const { return myModel; }
    // "Pictures" inside the folder, made the first time it is asked for.
    platform::FolderItem picFolder() const;

private:
    platform::FolderItem myDBFile() const { return myFile.child(QStringLiteral("Tips.tipdb")); }

    platform::FolderItem myFile;
    std::shared_ptr<OVSQLiteDatabase> myDB;
    std::shared_ptr<OVTipsModel> myModel;
    std::shared_ptr<OVTipsTable> myTable;
};
