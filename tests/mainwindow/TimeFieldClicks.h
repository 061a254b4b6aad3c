#pragma once

#include "editors/OVTimeField.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>

namespace timefieldtest {

// A click on the minutes of a time field, where the field itself tells them from the hours:
// as the user chooses them.
inline void clickMinutes(OVTimeField& field)
{
    QLineEdit& text = *field.timefield;
    const QFontMetrics metrics(text.font());
    const QString shown = text.text();
    const qsizetype colon = shown.indexOf(QLatin1Char(':'));
    const int left = text.width() - metrics.horizontalAdvance(shown);
    const int x = left + metrics.horizontalAdvance(shown.left(colon + 1)) +
                  metrics.horizontalAdvance(shown.mid(colon + 1, 2)) / 2;
    QTest::mouseClick(&text, Qt::LeftButton, Qt::NoModifier, QPoint(x, text.height() / 2));
}

} // namespace timefieldtest
