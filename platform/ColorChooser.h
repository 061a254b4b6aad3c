#pragma once

#include <QColor>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class QWidget;

namespace platform {

// Colours as the settings keep them, and the system's colour chooser.
namespace ColorChooser {

// Shows the chooser (window-modal over the parent, titled with the prompt) starting from a
// colour; the chosen colour, or nothing when the user cancelled.
std::optional<QColor> choose(QWidget* parent, const QColor& start, const QString& prompt);
using Chooser =
    std::function<std::optional<QColor>(QWidget* parent, const QColor& start, const QString& prompt)>;
// Tests answer in place of the user; nullptr puts the system's chooser back.
void setChooser(Chooser chooser);

// The stored form of a colour: the whole number 0xRRGGBB.
QVariant toValue(const QColor& color);
// A colour from a whole number 0xRRGGBB (or its decimal text), "&hRRGGBB" or "#RRGGBB";
// nothing for anything else (negative or larger numbers, names, broken hex).
std::optional<QColor> fromValue(const QVariant& value);

} // namespace ColorChooser

} // namespace platform
