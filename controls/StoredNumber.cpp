/*
 * Converts display-preference values to 32-bit integers, and reads and writes them through the
 * display preferences model. Numeric variants give their own value; anything else gives the number
 * its text starts with. The result is then truncated and clamped.
 */
#include "controls/StoredNumber.h"

#include "records/OVModel.h"
#include "records/OVModelGlobals.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace StoredNumber {

namespace {

double leadingNumber(const QString& text)
{
    // An optional sign, digits with an optional fraction or a bare fraction, and an optional
    // exponent: " -3.7e1px" gives -37.
    static const QRegularExpression number(
        QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?)"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(1).toDouble() : 0.0;
}

} // namespace

qint32 toInt32(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    bool numeric = false;
    double number = 0;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        // Bool gives 1 or 0; other types fall through to the text reading below.
        number = value.toDouble(&numeric);
        break;
    default:
        break;
    }
    if (!numeric)
        number = leadingNumber(value.toString());
    // A NaN double reads as 0. An infinity is caught by the clamps below.
    if (std::isnan(number))
        return 0;
    number = std::trunc(number);
    // For example, 3e9 becomes 2147483647.
    if (number >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (number <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(number);
}

qint32 read(const QString& key)
{
    return toInt32(OVModelGlobals::displayPrefsModel()->OVValue(key));
}

void write(const QString& key, qint32 value)
{
    OVModelGlobals::displayPrefsModel()->setOVValue(key, value);
}

} // namespace StoredNumber
