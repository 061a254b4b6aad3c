#pragma once

#include "platform/FolderItem.h"

#include <QFile>
#include <memory>

namespace platform {

// Reads a UTF-8 text file line by line or whole.
class TextInputStream final {
public:
    // Raises IOException when the file cannot be opened for reading.
    static std::unique_ptr<TextInputStream> open(const FolderItem& file);

    // The next line without its line end (a line feed, or a carriage return and a line
    // feed); empty at the end.
    QString readLine();
    // Everything not yet read.
    QString readAll();
    bool atEnd() const { return m_file.atEnd(); }
    void close() { m_file.close(); }

private:
    explicit TextInputStream(const FolderItem& file);

    QFile m_file;
};

} // namespace platform
