#pragma once

#include <QString>

// Texts that hold NUL bytes are stored without them: each NUL becomes an "x" and its byte
// position goes into a header that starts with a marker line. Records encode what is set
// into them and decode what they answer; the database only ever sees the encoded form.
// Lengths and positions count the bytes of the UTF-8 text.
namespace OVNullEncoder {

bool containsNull(const QString& text);
// Whether the text starts with the marker and a line feed, in any letter case.
bool isNullEncoded(const QString& text);
// Encodes a text that holds a NUL or already looks encoded; any other text is answered as is.
QString nullEncode(const QString& text);
QString nullDecode(const QString& text);
QString forceNullEncode(const QString& text);
// The plain text of an encoding; the input itself whenever it is not a consistent encoding.
QString forceNullDecode(const QString& text);

} // namespace OVNullEncoder
