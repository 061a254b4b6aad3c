#pragma once

#include <QString>
#include <QVariant>

// Whole numbers that controls keep in the display preferences (a grip's width, a radio bar's
// segment). Values come back from the settings file as text, perhaps damaged or edited by
// hand; reading never fails.
namespace StoredNumber {

// The value as a 32-bit number: a number's own value, or the number that text starts with
// ("12px" is 12), with the fraction dropped; beyond the 32-bit range it is held at the
// nearest end. Nil, empty or other text ("abc") reads as 0.
qint32 toInt32(const QVariant& value);

// The display preference under the key, converted as above.
qint32 read(const QString& key);
// Stores the number under the key; the display preferences save it at once.
void write(const QString& key, qint32 value);

} // namespace StoredNumber
