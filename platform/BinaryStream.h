#pragma once

#include "platform/FolderItem.h"

#include <QByteArray>
#include <QFile>
#include <memory>

namespace platform {

// Reads or writes a file's bytes as they are.
class BinaryStream final {
public:
    // Makes a new, empty file for writing, replacing an existing one. Raises IOException.
    static std::unique_ptr<BinaryStream> create(const FolderItem& file);
    // Opens a file for adding at its end, making it when missing. Raises IOException.
    static std::unique_ptr<BinaryStream> append(const FolderItem& file);
    // Opens an existing file for reading. Raises IOException.
    static std::unique_ptr<BinaryStream> open(const FolderItem& file);

    void write(const QByteArray& bytes);
    QByteArray readAll() { return m_file.readAll(); }
    qint64 length() const { return m_file.size(); }
    void flush();
    void close();
    // 0 while every write went through; otherwise the QFileDevice::FileError of the first
    // failure.
    int lastErrorCode() const { return m_error; }

private:
    BinaryStream(const FolderItem& file, QIODevice::OpenMode mode);
    void noteError();

    QFile m_file;
    int m_error = 0;
};

} // namespace platform
