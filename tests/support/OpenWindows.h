#pragma once

#include "platform/Window.h"
#include "platform/WindowList.h"

#include <QList>
#include <QPointer>

namespace testsupport {

// Deletes every window of the program, as a test ends: one that goes may take others with it
// (a sheet goes with its window), so each is looked at again before it is deleted.
inline void deleteEveryWindow()
{
    QList<QPointer<platform::Window>> windows;
    for (platform::Window* window : platform::WindowList::frontToBack())
        windows.append(window);
    for (const QPointer<platform::Window>& window : windows)
        delete window.data();
}

} // namespace testsupport
