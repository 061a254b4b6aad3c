#pragma once

#include "platform/BinaryStream.h"

#include <memory>

namespace platform {

// Writes text to a file as UTF-8, with the platform's line end.
class TextOutputStream final {
public:
    // Makes a new, empty file, replacing an existing one. Raises IOException when the file
    // cannot be made.
    static std::unique_ptr<TextOutputStream> create(const FolderItem& file);
    // Opens a file for adding at its end, making it when missing. Raises IOException.
    static std::unique_ptr<TextOutputStream> append(const FolderItem& file);

    static QString lineEnd() { return QStringLiteral("\n"); }

    void write(const QString& text) { m_bytes->write(text.toUtf8()); }
    void writeLine(const QString& text) { write(text + lineEnd()); }
    void flush() { m_bytes->flush(); }
    void close() { m_bytes->close(); }
    // 0 while every write went through; otherwise the QFileDevice::FileError of the first
    // failure.
    int lastErrorCode() const { return m_bytes->lastErrorCode(); }

private:
    explicit TextOutputStream(std::unique_ptr<BinaryStream> bytes) : m_bytes(std::move(bytes)) {}

    std::unique_ptr<BinaryStream> m_bytes;
};

} // namespace platform
