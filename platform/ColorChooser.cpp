/*
 * Runs the colour dialog, or a chooser installed in its place, and converts colours to and from
 * the stored whole number 0xRRGGBB. fromValue accepts a QColor, a decimal number or hex text, and
 * every number or text form is narrowed through fromNumber, so each colour it builds from them
 * lies within 24 bits.
 */
#include "platform/ColorChooser.h"

#include "platform/Dialogs.h"

#include <QColorDialog>

namespace platform::ColorChooser {

namespace {

Chooser& installed()
{
    // Empty until setChooser; an empty function tests false in choose, which then shows the system
    // dialog.
    static Chooser chooser;
    return chooser;
}

std::optional<QColor> fromNumber(qint64 number)
{
    // Only 24-bit values pass: 0x1000000 or -1 give nothing, and QColor(QRgb) makes the colour
    // opaque.
    if (number < 0 || number > 0xFFFFFF)
        return std::nullopt;
    return QColor(QRgb(number));
}

std::optional<QColor> fromHexDigits(const QString& digits)
{
    if (digits.isEmpty() || digits.size() > 6)
        return std::nullopt;
    bool ok = false;
    const qint64 number = digits.toLongLong(&ok, 16);
    return ok ? fromNumber(number) : std::nullopt;
}

} // namespace

std::optional<QColor> choose(QWidget* parent, const QColor& start, const QString& prompt)
{
    if (const Chooser& chooser = installed())
        return chooser(parent, start, prompt);
    // Over a window the chooser is that window's sheet; it answers only that window.
    QColorDialog dialog(start, parent);
    dialog.setWindowTitle(prompt);
    dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    Dialogs::runModal(dialog);
    if (dialog.result() != QDialog::Accepted || !dialog.selectedColor().isValid())
        return std::nullopt;
    return dialog.selectedColor();
}

void setChooser(Chooser chooser)
{
    installed() = std::move(chooser);
}

QVariant toValue(const QColor& color)
{
    // The mask drops alpha: an rgb() of 0xFF336699 is stored as 0x336699, which is 3368601.
    return qint64(color.rgb() & 0xFFFFFF);
}

std::optional<QColor> fromValue(const QVariant& value)
{
    if (!value.isValid())
        return std::nullopt;
    if (value.userType() == QMetaType::QColor)
        return value.value<QColor>();
    const QString text = value.toString().trimmed();
    if (text.startsWith(QLatin1String("&h"), Qt::CaseInsensitive))
        return fromHexDigits(text.mid(2));
    if (text.startsWith(QLatin1Char('#')))
        return fromHexDigits(text.mid(1));
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    return ok ? fromNumber(number) : std::nullopt;
}

} // namespace platform::ColorChooser
