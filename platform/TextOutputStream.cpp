#include "platform/TextOutputStream.h"

namespace platform {

// Both factories open the file as a BinaryStream and wrap it, and each text call encodes UTF-8 and
// hands the bytes to that stream.
std::unique_ptr<TextOutputStream> TextOutputStream::create(const FolderItem& file)
{
    return std::unique_ptr<TextOutputStream>(new TextOutputStream(BinaryStream::create(file)));
}

std::unique_ptr<TextOutputStream> TextOutputStream::append(const FolderItem& file)
{
    return std::unique_ptr<TextOutputStream>(new TextOutputStream(BinaryStream::append(file)));
}

} // namespace platform
