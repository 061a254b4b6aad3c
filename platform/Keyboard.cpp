/*
 * Answers which modifier keys are held by asking the window system on every call, unless a test
 * has pinned a set through setModifiersForTesting; every query then returns that set.
 */
#include "platform/Keyboard.h"

#include <QGuiApplication>

namespace platform::Keyboard {

namespace {
// A function-local static: one pinned set for the whole process, created on first use.
std::optional<Qt::KeyboardModifiers>& heldForTesting()
{
    static std::optional<Qt::KeyboardModifiers> held;
    return held;
}
} // namespace

Qt::KeyboardModifiers modifiers()
{
    if (heldForTesting())
        return *heldForTesting();
    return QGuiApplication::queryKeyboardModifiers();
}

bool optionKey()
{
    return modifiers().testFlag(Qt::AltModifier);
}

bool shiftKey()
{
    return modifiers().testFlag(Qt::ShiftModifier);
}

bool commandKey()
{
    return modifiers().testFlag(Qt::ControlModifier);
}

void setModifiersForTesting(std::optional<Qt::KeyboardModifiers> held)
{
    heldForTesting() = held;
}

} // namespace platform::Keyboard
