/*
 * Vertical scroll bar that drives a record set rect: the user's moves call the set rect's
 * setScrollValue. The set rect's own settings go through setMaxValue and setScrollValue, which
 * raise dontupdate around the change so the resulting valueChanged is not passed back.
 */
#include "editors/OVRecordSetScrollBar.h"

#include "editors/OVRecordSetRect.h"
#include "platform/ControlLifecycle.h"
#include "platform/RuntimeException.h"
#include "platform/UnhandledException.h"

#include <cmath>

OVRecordSetScrollBar::OVRecordSetScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent)
{
    myLife = new platform::ControlLifecycle(
        *this, [] {},
        [this] {
            // Closing breaks the link first, so a later user move raises in valueChangedByUser
            // instead of scrolling a closed set rect.
            myRecordSetRect = nullptr;
            if (onClose)
                onClose();
        });
    connect(this, &QScrollBar::valueChanged, this, [this](int value) {
        platform::guardedCall([this, value] { valueChangedByUser(value); },
                              "OVRecordSetScrollBar.ValueChanged");
    });
}

void OVRecordSetScrollBar::valueChangedByUser(int value)
{
    if (dontupdate)
        return;
    platform::deref(myRecordSetRect.data(), "record set rect").setScrollValue(value);
}

void OVRecordSetScrollBar::setMaxValue(double value)
{
    dontupdate = true;
    setMaximum(static_cast<int>(std::lround(value)));
    dontupdate = false;
}

void OVRecordSetScrollBar::setScrollValue(double value)
{
    dontupdate = true;
    setValue(static_cast<int>(std::lround(value)));
    dontupdate = false;
}
