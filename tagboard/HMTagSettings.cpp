/*
 * Reads the tag settings from the framework's settings model and turns their loose values
 * (colours, numbers or text) into colours and a bounded text size, with black and the first-run
 * size as fallbacks.
 */
#include "tagboard/HMTagSettings.h"

#include "records/OVModel.h"
#include "shell/App.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/OVFramework.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace HMTagSettings {

namespace {

QVariant setting(const char* key)
{
    const auto settings = DesktopAppGlobals::framework().settingsModel(true);
    return settings ? settings->OVValue(QString::fromLatin1(key)) : QVariant();
}

// The low 24 bits of a number, whatever its size or sign.
QColor fromNumber(double number)
{
    if (!std::isfinite(number))
        return QColor(Qt::black);
    // Clamping before the cast keeps a huge value from overflowing the conversion to qint64.
    constexpr double limit = 9.0e18; // inside qint64
    const auto whole = static_cast<qint64>(std::clamp(std::trunc(number), -limit, limit));
    // Masking keeps the low 24 bits: 0x1FF0000 gives 0xFF0000, and -1 gives 0xFFFFFF.
    return QColor::fromRgb(static_cast<QRgb>(whole & 0xFFFFFF));
}

} // namespace

double Val(const QString& text)
{
    static const QRegularExpression hex(QStringLiteral("^\\s*&[hH]([0-9A-Fa-f]{1,16})"));
    static const QRegularExpression decimal(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    if (const auto match = hex.match(text); match.hasMatch())
        return static_cast<double>(match.captured(1).toULongLong(nullptr, 16));
    const auto match = decimal.match(text);
    if (!match.hasMatch())
        return 0;
    bool ok = false;
    // Only the matched prefix is converted, so "12abc" reads as 12.
    const double value = match.captured(0).trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

QColor colour(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QColor:
        return value.value<QColor>();
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        // Only text that starts with '#' and is a valid colour name is taken as a colour; other
        // text, such as "255", goes through Val as a number.
        if (text.startsWith(QLatin1Char('#')) && QColor::isValidColorName(text))
            return QColor(text);
        return fromNumber(Val(text));
    }
    default:
        if (value.canConvert<double>())
            return fromNumber(value.toDouble());
        return QColor(Qt::black);
    }
}

double TagTextSizeValue()
{
    const QVariant value = setting("TagTextSize");
    const double number = value.typeId() == QMetaType::QString ? Val(value.toString()) : value.toDouble();
    // NaN, infinity and anything below 1, including the 0 of a missing setting, fall back to the
    // first-run size; larger values stop at 99, so 150 reads as 99.
    if (!std::isfinite(number) || number < kMinTextSize)
        return App::kFirstRunTagTextSize;
    return std::min(number, kMaxTextSize);
}

int TagTextSize()
{
    return static_cast<int>(std::trunc(TagTextSizeValue()));
}

QColor TagColorOn()
{
    return colour(setting("TagColorOn"));
}

QColor TagColorOff()
{
    return colour(setting("TagColorOff"));
}

} // namespace HMTagSettings
