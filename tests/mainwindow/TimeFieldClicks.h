#pragma once

#include "editors/OVTimeField.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>

namespace timefieldtest {

// Where the field shows its minutes, in its text field.
inline QPoint minutesIn(OVTimeField& field)
{
    QLineEdit& text = *field.timefield;
    const QFontMetrics metrics(text.font());
    const QString shown = text.text();
    const qsizetype colon = shown.indexOf(QLatin1Char(':'));
    const int left = text.width() - metrics.horizontalAdvance(shown);
    const int x = left + metrics.horizontalAdvance(shown.left(colon + 1)) +
                  metrics.horizontalAdvance(shown.mid(colon + 1, 2)) / 2;
    return {x, text.height() / 2};
}

// A click on the minutes of a time field, where the field itself tells them from the hours:
// as the user chooses them.
inline void clickMinutes(OVTimeField& field)
{
    QTest::mouseClick(field.timefield, Qt::LeftButton, Qt::NoModifier, minutesIn(field));
}

// A click as the window system hands it on: to the window first, which gives the keyboard to
// the control under the pointer before that control hears the click.
inline void clickThroughTheWindow(QWidget& control, QPoint at)
{
    QWidget& window = *control.window();
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, control.mapTo(&window, at));
}

} // namespace timefieldtest
