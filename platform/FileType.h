#pragma once

#include <QString>

namespace platform {

// The framework's file-type record: a name, one extension with its leading ".", and the
// classic type and creator codes, which Linux ignores.
struct FileType {
    QString Name;
    QString Extensions;
    QString MacType;
    QString MacCreator;
};

} // namespace platform
