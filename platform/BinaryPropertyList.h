#pragma once

#include <QByteArray>
#include <optional>

namespace platform {

// Property lists in the binary encoding ("bplist00"), which we only ever read: they are
// turned into the XML encoding, which is the one form the program edits and writes.
namespace BinaryPropertyList {

bool isBinary(const QByteArray& data);
// The same property list in the XML encoding; nil when the data are not a well-formed
// binary property list.
std::optional<QByteArray> toXml(const QByteArray& data);

} // namespace BinaryPropertyList

} // namespace platform
