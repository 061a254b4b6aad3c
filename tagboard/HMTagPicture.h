#pragma once

#include "platform/Picture.h"

#include <QColor>
#include <QString>
#include <memory>

// Draws one tag as a pill: a rounded rectangle with a dark border, filled with the on or off
// colour of the application settings, with the label in black or white, and a mask that
// makes the corners transparent and a disabled pill faded. Every read of Picture builds a
// new picture from the settings as they are then; callers that draw a pill often keep it.
class HMTagPicture final {
public:
    // No pill is wider or higher than this; a longer label is cut off at the right edge.
    static constexpr int kMaxSide = 8192;

    QString text;
    bool showText = true;
    bool activated = false;
    bool enabled = true;
    bool selected = false;
    // The pill's size in pixels; any negative value fits the pill to its text.
    int HardWidth = -1;
    int HardHeight = -1;

    // A new pill picture of depth 32 with a mask, as large as the pill; a pill of width or
    // height 0 is an empty picture and draws nothing.
    std::shared_ptr<platform::Picture> Picture();
    // The same look: the pictures of equal pills drawn with the same style are alike.
    bool operator==(const HMTagPicture&) const = default;

    // What every pill takes from the settings: a pill drawn with other settings is out of date.
    struct Style {
        QColor on;
        QColor off;
        int textSize = 0;
        bool operator==(const Style&) const = default;
    };
    static Style currentStyle();

    static QString TextFont() { return QStringLiteral("SmallSystem"); }
    // The setting "TagTextSize", read now.
    static int TextSize();
};
