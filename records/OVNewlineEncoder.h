#pragma once

#include <QString>

// Lets a text that holds line ends travel as one line of a settings file. The encoded form
// is the marker "OVNEWLINEENCODER_START", "-", the byte position of each line end followed
// by "-", one more "-", then the text with every line end replaced by "x". Positions count
// the bytes of the UTF-8 form from 1; a line end is the single character '\n'.
namespace OVNewlineEncoder {

inline constexpr char kLineEnd = '\n';

bool containsNewline(const QString& text);
// True when the text begins with the marker and its "-", compared without regard to case.
bool isNewlineEncoded(const QString& text);
// Encodes only what needs it: a text with a line end, or one that would read as encoded.
QString newlineEncode(const QString& text);
// Decodes only a text that carries the marker.
QString newlineDecode(const QString& text);
QString forceNewlineEncode(const QString& text);
// Never fails: a text that is not a well-formed encoding comes back unchanged.
QString forceNewlineDecode(const QString& text);

} // namespace OVNewlineEncoder
