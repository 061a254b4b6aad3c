/*
 * Horizontal slider bound to one model value; every move goes through VisibleValueChanged before
 * onValueChanged runs.
 */
#include "editors/OVSlider.h"

#include "editors/OVModelEditorGlobals.h"
#include "platform/ChangeEvents.h"
#include "platform/ControlLifecycle.h"

#include <cmath>

OVSlider::OVSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    m_life = attachLifecycle(*this, onOpen, onClose);
    platform::ChangeEvents::onSlider(*this, [this] {
        OVModelEditorGlobals::VisibleValueChanged(*this);
        if (onValueChanged)
            onValueChanged();
    });
}

OVSlider::~OVSlider()
{
    m_life->closeFromDestructor();
}

QVariant OVSlider::OVValue()
{
    // With reverseValues the value is the distance from the maximum: a maximum of 100 and a thumb
    // at 30 give 70, and setOVValue(70) puts the thumb back at 30.
    return reverseValues ? double(std::abs(maximum() - value())) : double(value());
}

void OVSlider::setOVValue(const QVariant& value)
{
    // Nil counts as 0; a stored text reads as its number; fractions go to the nearest whole.
    const double number = value.toDouble();
    // Clamping to ±2e9 before rounding keeps the result within int range; NaN and infinities give
    // 0.
    const int position = std::isfinite(number) ? int(std::lround(qBound(-2e9, number, 2e9))) : 0;
    setValue(reverseValues ? std::abs(maximum() - position) : position);
}
