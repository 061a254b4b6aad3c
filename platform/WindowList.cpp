/*
 * Holds the window order in one function-local static list, built on first use. Only moveToFront
 * and remove change it; every other call reads it.
 */
#include "platform/WindowList.h"

#include "platform/RuntimeException.h"

#include <algorithm>

namespace platform::WindowList {

namespace {
QList<Window*>& windows()
{
    static QList<Window*> list;
    return list;
}
} // namespace

int count()
{
    return static_cast<int>(windows().size());
}

Window* at(int index)
{
    if (index < 0 || index >= count())
        throw OutOfBoundsException(QStringLiteral("window index %1 out of bounds").arg(index));
    return windows()[index];
}

Window* front()
{
    return windows().isEmpty() ? nullptr : windows().front();
}

QList<Window*> frontToBack()
{
    // Returned by value, so later moves and removals leave a list the caller already holds
    // unchanged.
    return windows();
}

bool contains(const Window* window)
{
    return std::any_of(windows().cbegin(), windows().cend(), [&](const Window* w) { return w == window; });
}

void moveToFront(Window& window)
{
    // Removing first means a window that is already listed moves instead of appearing twice.
    windows().removeAll(&window);
    windows().prepend(&window);
}

void remove(const Window& window)
{
    windows().removeIf([&](const Window* w) { return w == &window; });
}

} // namespace platform::WindowList
